// Login, first-user registration and the lock's password check.
#include "logic/LoginLogic.h"

#include "appdata/Passwords.h"
#include "appdata/UserRules.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "util/Rotinas.h"

#include <optional>

namespace reg {

namespace {

const char* const kLogin = "frm_Login";
const char* const kBlock = "Frm_Block";
const char* const kUsers = "User";
const char* const kNoMatch = REG_TR_NOOP("Messages", "Login name and password do not match");
const char* const kBadPassword = REG_TR_NOOP("Messages", "The password is not valid");

std::string textOf(const Value& v) {
    return v.isText() ? v.text() : std::string();
}

std::string loginCondition(const std::string& key) {
    return "Login = " + C2SQL(Value{key}, registerDialect());
}

// The key of the User row that the name and password open, exactly as stored; none when no row
// has that name, the password does not match, or a query failed. `exact` looks the name up as it
// is; otherwise it is looked up trimmed first, then as given.
std::optional<std::string> userOpenedBy(const std::string& name, const std::string& password, bool exact) {
    if (isBlankText(password))
        return std::nullopt;
    std::vector<std::string> keys{exact ? name : trim(name)};
    if (!exact && keys.front() != name)
        keys.push_back(name);
    for (const std::string& key : keys) {
        std::optional<RowList> rows = MYDB_SELECT(kUsers, "Password", loginCondition(key));
        if (!rows)
            return std::nullopt;
        if (rows->empty() || rows->columnCount() == 0)
            continue;
        const std::string stored = SQL2STRING(rows->value(0, 0));
        if (!verifyPassword(stored, password))
            return std::nullopt;
        if (!isPasswordHash(stored)) {
            // A file from before hashing: the password that just matched is stored as its hash.
            const std::string hash = hashPassword(password);
            if (!hash.empty())
                MYDB_WRITE(kUsers, "UPDATE " + sqlName("User", registerDialect()) + " SET Password=" +
                                       C2SQL(Value{hash}, registerDialect()) + " WHERE " + loginCondition(key) + ";");
        }
        return key;
    }
    // No such user: the same hash work as a wrong password, so that the time taken does not
    // tell which names are registered.
    verifyWithoutUser(password);
    return std::nullopt;
}

} // namespace

bool SEARCH_KEYWORD(const std::string& name, const std::string& password) {
    return name.empty() ? userOpenedBy(_CURRENTUSER_, password, true).has_value()
                        : userOpenedBy(name, password, false).has_value();
}

bool loginGate(const std::function<void()>& registerUser, const std::function<void()>& login) {
    std::optional<size_t> users = MYDB_COUNT(kUsers);
    if (!users)
        return false; // a file that cannot be read is no place to register anyone
    if (*users == 0) {
        if (msgYesNo(REG_TR_NOOP("Messages", "No registered users!\nWant to Register user name and password?"),
                     REG_TR_NOOP("Messages", "Attention")))
            registerUser();
        users = MYDB_COUNT(kUsers);
        if (!users || *users == 0)
            return false;
    }
    login();
    return !_CURRENTUSER_.empty();
}

void CONFIRM_LOGIN() {
    const std::string name = textOf(kit().controlValue(kLogin, "Txt_Login"));
    const std::string password = textOf(kit().controlValue(kLogin, "Txt_Pswd"));
    const char* message = nullptr;
    std::optional<std::string> user;
    if (isBlankText(name))
        message = REG_TR_NOOP("Messages", "This name is not valid");
    else if (isBlankText(password))
        message = kBadPassword;
    else if (!(user = userOpenedBy(name, password, false)))
        message = kNoMatch;
    if (message) {
        msgStop(message, REG_TR_NOOP("Messages", "Attention"));
        return;
    }
    // The row's own key, so that the lock asks for the password of the very row that let us in.
    becomeCurrentUser(*user);
    kit().releaseWindow(kLogin);
}

void CANCEL_LOGIN() {
    kit().releaseWindow(kLogin);
    kit().releaseWindow("Main_Win");
}

void UNBLOCK() {
    const std::string password = textOf(kit().controlValue(kBlock, "Txt_Pswd"));
    const char* message = nullptr;
    if (isBlankText(password))
        message = kBadPassword;
    else if (!SEARCH_KEYWORD("", password))
        message = kNoMatch;
    if (!message) {
        kit().releaseWindow(kBlock);
        return;
    }
    msgStop(message, REG_TR_NOOP("Messages", "Attention"));
    kit().setFocus(kBlock, "Txt_Pswd");
}

} // namespace reg
