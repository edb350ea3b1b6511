// The roles' table of commands, the session's role and the reading of roles from User_Role.
#include "appdata/Roles.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "util/Rotinas.h"

#include <cassert>

namespace reg {

namespace {

const char* const kNotAllowed = REG_TR_NOOP("Messages", "Your profile does not allow this. Ask an administrator.");

// The tables the record operations treat apart: the users, and the audit trail, whose entries the
// audit alone appends.
const char* const kUsers = "User";
const char* const kTrail = "Audit_Trail";

// An empty name means there is no session; gSessionRole counts only while this is filled and
// equals _CURRENTUSER_, so read the pair through sessionRole().
std::string gSessionUser;
Role gSessionRole = Role::Reader;
// Nothing here lowers it again: once raised, it holds until the process ends.
bool gRequireLogin = false;
std::function<void()> gListener;

} // namespace

bool roleAllows(Role role, Command command) {
    switch (role) {
    case Role::Administrator:
        return true;
    case Role::Clerk:
        return command == Command::EnterRecords || command == Command::ListOut;
    case Role::Reader:
        return false;
    }
    // Reached only by a number outside the enum, which is refused like a Reader.
    return false;
}

Role roleOfNumber(long long number) {
    switch (number) {
    case 1:
        return Role::Administrator;
    case 2:
        return Role::Clerk;
    default:
        return Role::Reader;
    }
}

void startRoleSession(const std::string& user, Role role) {
    assert(!user.empty() && "a session is a user's");
    gSessionUser = user;
    gSessionRole = role;
    // The listener comes after both values are stored, so that it finds the new session.
    // sessionRole() also compares with _CURRENTUSER_, so the current user has to be set before
    // this call for the listener to see a role.
    if (gListener)
        gListener();
}

std::optional<Role> sessionRole() {
    if (gSessionUser.empty() || gSessionUser != _CURRENTUSER_)
        return std::nullopt;
    return gSessionRole;
}

std::string sessionUser() {
    return sessionRole() ? gSessionUser : std::string();
}

void endRoleSession() {
    // Remembered before the clearing, so that ending a session twice calls the listener once.
    // gSessionRole keeps its old value, which the empty name hides.
    const bool had = !gSessionUser.empty();
    gSessionUser.clear();
    if (had && gListener)
        gListener();
}

void requireLoginForCommands() {
    gRequireLogin = true;
}

bool mayDo(Command command) {
    if (const std::optional<Role> role = sessionRole())
        return roleAllows(*role, command);
    // The flag is asked only without a session: a Reader who has logged in is refused whether or
    // not a login is required.
    return !gRequireLogin;
}

std::string notAllowedText() {
    return kit().translate(kMessageContext, kNotAllowed);
}

void tellNotAllowed() {
    msgStop(kNotAllowed, REG_TR_NOOP("Messages", "Attention"));
}

bool allowedOrTold(Command command) {
    if (mayDo(command))
        return true;
    tellNotAllowed();
    return false;
}

std::optional<Command> commandOf(Operation operation, const std::string& table) {
    if (operation != Operation::Insert && operation != Operation::Update && operation != Operation::Delete &&
        operation != Operation::Anonymise)
        return std::nullopt;
    if (table == kUsers || table == kRoleTable)
        return Command::ManageUsers;
    // Anonymising takes a person out of the register as surely as a deletion does.
    return operation == Operation::Delete || operation == Operation::Anonymise ? Command::DeleteRecords
                                                                               : Command::EnterRecords;
}

bool mayWriteRecord(Operation operation, const std::string& table) {
    const std::optional<Command> command = commandOf(operation, table);
    // An operation that maps to no command returns before the table is looked at, so this check
    // lets any role read the trail and User_Role.
    if (!command)
        return true;
    // Stands before mayDo(), where an Administrator would pass.
    if (table == kTrail || table == kRoleTable)
        return false;
    // Nobody can log in to a register without users: its first user is registered before any login.
    if (table == kUsers && operation == Operation::Insert && !sessionRole()) {
        const std::optional<size_t> users = MYDB_COUNT(kUsers);
        // Only a count known to be zero opens this way; a failed count falls through to mayDo(),
        // which refuses it once a login is required.
        if (users && *users == 0)
            return true;
    }
    return mayDo(*command);
}

Role storedRoleOf(const std::string& login) {
    const std::optional<RowList> rows =
        MYDB_SELECT(kRoleTable, "Role", "Login = " + C2SQL(Value{login}, registerDialect()));
    if (!rows || rows->empty())
        return Role::Reader;
    const Value v = rows->value(0, 0);
    // The number is cut to a whole one first: 2.9 reads as 2, a Clerk, while 7, or a text, gives
    // Reader.
    return v.isNumber() ? roleOfNumber(static_cast<long long>(v.num())) : Role::Reader;
}

Role newUsersRole() {
    const std::optional<size_t> users = MYDB_COUNT(kUsers);
    return users && *users == 0 ? Role::Administrator : Role::Reader;
}

bool giveRolesToUsersFromBefore() {
    const std::optional<size_t> roles = MYDB_COUNT(kRoleTable);
    // A failed count ends here too, with nothing written.
    if (!roles || *roles > 0)
        return true;
    const std::optional<size_t> users = MYDB_COUNT(kUsers);
    if (!users || *users == 0)
        return true;
    const Dialect dialect = registerDialect();
    // One INSERT from a SELECT: with three users it writes three rows, each with role 1.
    return MYDB_WRITE(kRoleTable, "INSERT INTO " + sqlName(kRoleTable, dialect) + " (Login, Role) SELECT Login, " +
                                      std::to_string(static_cast<int>(Role::Administrator)) + " FROM " +
                                      sqlName(kUsers, dialect) + ";");
}

std::optional<StoredRoles> storedRoles() {
    const std::optional<RowList> rows = MYDB_SELECT(kRoleTable, "Login, Role");
    if (!rows)
        return std::nullopt;
    StoredRoles roles;
    for (size_t r = 0; r < rows->size(); ++r) {
        const Value role = rows->value(r, 1);
        roles.emplace_back(SQL2STRING(rows->value(r, 0)),
                           role.isNumber() ? roleOfNumber(static_cast<long long>(role.num())) : Role::Reader);
    }
    return roles;
}

bool putRolesBack(const StoredRoles& roles) {
    const Dialect dialect = registerDialect();
    // With two roles the text holds three statements, one DELETE and two INSERTs. They must go
    // together: a DELETE that stood alone would leave users without a row, who are then read as
    // Readers.
    std::string statement = "DELETE FROM " + sqlName(kRoleTable, dialect) + ";";
    for (const auto& [login, role] : roles)
        statement += "INSERT INTO " + sqlName(kRoleTable, dialect) + " (Login, Role) VALUES (" +
                     C2SQL(Value{login}, dialect) + "," + std::to_string(static_cast<int>(role)) + ");";
    return writeInOneTransaction(kRoleTable, statement);
}

void setRoleListener(std::function<void()> listener) {
    gListener = std::move(listener);
}

} // namespace reg
