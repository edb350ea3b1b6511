// Login, first-user registration and the lock's password check.
#include "ui/logic/LoginLogic.h"

#include "appdata/MyDatabase.h"
#include "appdata/Passwords.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "util/Rotinas.h"

#include <optional>

namespace reg {

namespace {

const char* const kLogin = "frm_Login";
const char* const kBlock = "Frm_Block";
const char* const kNoMatch = "Login name and password do not match";
const char* const kBadPassword = "The password is not valid";

// A control value that is not text becomes "", which the callers then report as a blank name or
// password.
std::string textOf(const Value& v) {
    return v.isText() ? v.text() : std::string();
}

} // namespace

bool SEARCH_KEYWORD(const std::string& name, const std::string& password) {
    const std::string login = name.empty() ? _CURRENTUSER_ : name;
    if (isBlankText(password))
        return false;
    // The same condition serves the query and the update below, so the hash goes to the rows the
    // password was looked up in. C2SQL turns the name into an SQL literal.
    const std::string condition = "Login = " + C2SQL(Value{login});
    std::optional<RowList> rows = MYDB_SELECT("User", "Password", condition);
    if (!rows || rows->empty() || rows->columnCount() == 0)
        return false;
    const std::string stored = SQL2STRING(rows->value(0, 0));
    if (!verifyPassword(stored, password))
        return false;
    if (!isPasswordHash(stored)) {
        // A file from before hashing: the password that just matched is stored as its hash.
        const std::string hash = hashPassword(password);
        // An empty hash means hashing failed, and the stored password is then left alone. Neither
        // that nor a failed write changes the answer, since the password has already matched.
        if (!hash.empty())
            MYDB_WRITE("User", "UPDATE User SET Password=" + C2SQL(Value{hash}) + " WHERE " + condition + ";");
    }
    return true;
}

bool loginGate(const std::function<void()>& registerUser, const std::function<void()>& login) {
    std::optional<size_t> users = MYDB_COUNT("User");
    if (!users)
        return false; // a file that cannot be read is no place to register anyone
    if (*users == 0) {
        if (msgYesNo("No registered users!\nWant to Register user name and password?", "Attention"))
            registerUser();
        // Counted again because the form can be closed without saving anyone, and because the
        // offer may have been declined; both leave the count at 0.
        users = MYDB_COUNT("User");
        if (!users || *users == 0)
            return false;
    }
    login();
    // login returns nothing, so the outcome is read from _CURRENTUSER_, which CONFIRM_LOGIN sets
    // on success and CANCEL_LOGIN leaves alone.
    return !_CURRENTUSER_.empty();
}

void CONFIRM_LOGIN() {
    const std::string name = textOf(kit().controlValue(kLogin, "Txt_Login"));
    const std::string password = textOf(kit().controlValue(kLogin, "Txt_Pswd"));
    const char* message = nullptr;
    // Blank fields are caught first, each with its own message. A blank name must not reach
    // SEARCH_KEYWORD, where an empty one stands for the current user.
    if (isBlankText(name))
        message = "This name is not valid";
    else if (isBlankText(password))
        message = kBadPassword;
    else if (!SEARCH_KEYWORD(name, password))
        message = kNoMatch;
    if (message) {
        msgStop(message, "Attention");
        return;
    }
    _CURRENTUSER_ = trim(name);
    kit().setControlValue("Main_Win", "StatusBar_Item1", Value{"User: " + _CURRENTUSER_});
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
    else if (!SEARCH_KEYWORD(_CURRENTUSER_, password))
        message = kNoMatch;
    // The lock window is released only here, so a blank or wrong password leaves it up for another
    // try, with no limit on the number of tries.
    if (!message) {
        kit().releaseWindow(kBlock);
        return;
    }
    msgStop(message, "Attention");
    kit().setFocus(kBlock, "Txt_Pswd");
}

} // namespace reg
