// Login, first-user registration, the lock's password check, the waits after wrong passwords and
// the new password asked of a user whose password is older than the rule.
#include "logic/LoginLogic.h"

#include "appdata/Audit.h"
#include "appdata/Passwords.h"
#include "appdata/UserRules.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "logic/LoginThrottle.h"
#include "util/Rotinas.h"

#include <optional>

namespace reg {

namespace {

const char* const kLogin = "frm_Login";
const char* const kBlock = "Frm_Block";
const char* const kNewPassword = "Win_NewPassword";
const char* const kUsers = "User";
const char* const kNoMatch = REG_TR_NOOP("Messages", "Login name and password do not match");
const char* const kBadPassword = REG_TR_NOOP("Messages", "The password is not valid");

std::string textOf(const Value& v) {
    return v.isText() ? v.text() : std::string();
}

std::string loginCondition(const std::string& key) {
    return "Login = " + C2SQL(Value{key}, registerDialect());
}

// The row a name and password opened: its key exactly as stored, and the text of the typed
// password that matched (without its surrounding blanks when only that matched an older hash).
struct Opened {
    std::string key;
    std::string password;
};

// The User row that the name and password open; none when no row has that name, the password does
// not match, or a query failed. `exact` looks the name up as it is; otherwise it is looked up
// trimmed first, then as given.
std::optional<Opened> userOpenedBy(const std::string& name, const std::string& password, bool exact) {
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
        std::optional<std::string> matched = matchingPassword(stored, password);
        if (!matched)
            return std::nullopt;
        if (!isPasswordHash(stored)) {
            // A file from before hashing: the password that just matched is stored as its hash.
            const std::string hash = hashPassword(*matched);
            if (!hash.empty())
                MYDB_WRITE(kUsers, "UPDATE " + sqlName("User", registerDialect()) + " SET Password=" +
                                       C2SQL(Value{hash}, registerDialect()) + " WHERE " + loginCondition(key) + ";");
        }
        return Opened{key, std::move(*matched)};
    }
    // No such user: the same hash work as a wrong password, so that the time taken does not
    // tell which names are registered.
    verifyWithoutUser(password);
    return std::nullopt;
}

// Whether the user who logged in last still has to choose a password that keeps the rule.
bool gNewPasswordDue = false;

// The refusal of an attempt made before the name's wait is over; "" when it may be made.
std::string waitRefusal(const std::string& name) {
    const std::chrono::seconds wait = loginWait(name);
    return wait.count() > 0 ? loginWaitText(wait) : std::string();
}

} // namespace

bool SEARCH_KEYWORD(const std::string& name, const std::string& password) {
    return name.empty() ? userOpenedBy(_CURRENTUSER_, password, true).has_value()
                        : userOpenedBy(name, password, false).has_value();
}

bool newPasswordDue() {
    return gNewPasswordDue && !_CURRENTUSER_.empty();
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
    std::string message;
    std::optional<Opened> user;
    if (isBlankText(name))
        message = REG_TR_NOOP("Messages", "This name is not valid");
    else if (isBlankText(password))
        message = kBadPassword;
    else
        message = waitRefusal(name); // the password is not even looked at until the wait is over
    if (message.empty() && !(user = userOpenedBy(name, password, false))) {
        noteLoginFailure(name);
        appendAudit(AuditAction::FailedLogin, kUsers, trim(name));
        message = kNoMatch;
    }
    if (!message.empty()) {
        msgStop(message, REG_TR_NOOP("Messages", "Attention"));
        return;
    }
    noteLoginSuccess(name);
    // The row's own key, so that the lock asks for the password of the very row that let us in.
    becomeCurrentUser(user->key);
    appendAudit(AuditAction::Login, kUsers, user->key);
    gNewPasswordDue = passwordPredatesRule(user->password);
    kit().releaseWindow(kLogin);
}

void CANCEL_LOGIN() {
    kit().releaseWindow(kLogin);
    kit().releaseWindow("Main_Win");
}

void UNBLOCK() {
    const std::string password = textOf(kit().controlValue(kBlock, "Txt_Pswd"));
    // Counted as the login counts, under the same name: the wait comes before any look at the password.
    std::string message = isBlankText(password) ? std::string(kBadPassword) : waitRefusal(_CURRENTUSER_);
    if (message.empty() && !SEARCH_KEYWORD("", password)) {
        noteLoginFailure(_CURRENTUSER_);
        appendAudit(AuditAction::FailedLogin, kUsers, _CURRENTUSER_);
        message = kNoMatch;
    }
    if (message.empty()) {
        noteLoginSuccess(_CURRENTUSER_);
        appendAudit(AuditAction::Unlock, kUsers, _CURRENTUSER_);
        kit().releaseWindow(kBlock);
        return;
    }
    msgStop(message, REG_TR_NOOP("Messages", "Attention"));
    kit().setFocus(kBlock, "Txt_Pswd");
}

void CONFIRM_NEW_PASSWORD() {
    const std::string typed = textOf(kit().controlValue(kNewPassword, "Txt_New"));
    const std::string confirmed = textOf(kit().controlValue(kNewPassword, "Txt_Confirm"));
    const char* const attention = REG_TR_NOOP("Messages", "Attention");
    if (const std::string why = passwordRuleProblem(typed); !why.empty()) {
        msgStop(why, attention);
        kit().setFocus(kNewPassword, "Txt_New");
        return;
    }
    if (typed != confirmed) {
        msgStop(REG_TR_NOOP("Messages", "The two passwords differ."), attention);
        kit().setFocus(kNewPassword, "Txt_Confirm");
        return;
    }
    // Through the record operations, as the User form saves it: read, changed, written (hashed
    // on its way out), only while the row still holds what was read.
    const std::string condition = loginCondition(_CURRENTUSER_);
    if (!MYDB_OPERATION("Read", kUsers, condition)) {
        msgStop(REG_TR_NOOP("Messages", "The new password could not be saved. Try again, or ask whoever looks "
                                        "after the program."),
                attention);
        return;
    }
    MYDB_FIELDVALUE(kUsers, "Password", Value{typed});
    if (!MYDB_OPERATION("Update", kUsers, condition)) {
        kit().setFocus(kNewPassword, "Txt_New");
        return; // the record operation has said why
    }
    gNewPasswordDue = false;
    kit().releaseWindow(kNewPassword);
}

void CANCEL_NEW_PASSWORD() {
    gNewPasswordDue = false;
    _CURRENTUSER_.clear();
    kit().releaseWindow(kNewPassword);
    kit().releaseWindow("Main_Win");
}

} // namespace reg
