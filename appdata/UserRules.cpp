// The User table's save and delete rules, kept to the current user.
#include "appdata/UserRules.h"

#include "appdata/Roles.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "util/Rotinas.h"

namespace reg {

namespace {

// The buffer's user name: the key of the record read into the form, or what is to be stored.
std::string loginIn(const std::vector<FieldDesc>& fields) {
    for (const FieldDesc& f : fields)
        if (f.cName == "Login")
            return f.xValue.isText() ? f.xValue.text() : std::string();
    return "";
}

bool isCurrentUsersRecord(const std::vector<FieldDesc>& fields) {
    return !_CURRENTUSER_.empty() && loginIn(fields) == _CURRENTUSER_;
}

RecordRules::AfterStore trimLoginBeforeSave(bool update, const std::vector<FieldDesc>& fields) {
    const bool currentUsersRecord = update && isCurrentUsersRecord(fields);
    const Value typed = kit().controlValue("Win_Edit", "Login");
    if (typed.isText() && trim(typed.text()) != typed.text())
        kit().setControlValue("Win_Edit", "Login", Value{trim(typed.text())});
    if (!currentUsersRecord)
        return {};
    return [](const std::vector<FieldDesc>& stored) { becomeCurrentUser(loginIn(stored)); };
}

bool refuseDeletingCurrentUser(const std::vector<FieldDesc>& fields) {
    if (!isCurrentUsersRecord(fields))
        return false;
    msgStop(REG_TR_NOOP("Messages", "You cannot delete the user you are logged in as."),
            REG_TR_NOOP("Messages", "Attention"));
    return true;
}

} // namespace

// The status bar's caption of the user, in the main window's context, where the window's other
// captions are.
constexpr const char* kUserCaption = REG_TR_NOOP("MainWindow", "User: ");

void becomeCurrentUser(const std::string& key) {
    _CURRENTUSER_ = key;
    // The role is read once here, at the login and when the user's own record was saved: what the
    // windows offer and what the record operations allow follow it from then on.
    // Users written by a program from before roles (another workstation's) count as a register
    // from before: they keep everything they could do.
    giveRolesToUsersFromBefore();
    startRoleSession(key, storedRoleOf(key));
    kit().setControlValue("Main_Win", "StatusBar_Item1",
                          Value{kit().translate("MainWindow", kUserCaption) + _CURRENTUSER_});
}

RecordRules userRecordRules() {
    return {.beforeSave = trimLoginBeforeSave, .refusesDelete = refuseDeletingCurrentUser};
}

} // namespace reg
