// Who may do what: each user's role (Administrator, Clerk or Reader), kept in the table User_Role
// beside the User table (which stays as it was), the commands each role allows, and the role of the
// session, read when a user logs in. The screens ask here what to offer; the record operations and
// the entry points of backups, restores, moves, settings and exports ask here again, below the
// screens, so that no path around a menu exists.
#pragma once

#include "appdata/Operation.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reg {

// The roles, numbered as the User form's combo and the User_Role table store them.
enum class Role { Administrator = 1, Clerk = 2, Reader = 3 };

// The commands a role may lack.
enum class Command {
    EnterRecords,  // insert and change associates, activities and what later comes
    DeleteRecords, // delete or anonymise a record of any table
    ManageUsers,   // insert, change or delete a user, or a user's role
    ListOut,       // print or export a list (personal data leaving the screen)
    BackUp,        // back the register up to a place of one's choosing
    Restore,       // put a backup over the register
    MoveRegister,  // copy the register to a database server
    Settings,      // change the program's settings (the idle lock among them)
    Audit,         // read the audit trail
};

// The table of the roles: one row per user, the user's Login as key.
inline constexpr const char* kRoleTable = "User_Role";

// Whether the role allows the command. An Administrator may do everything; a Clerk enters and
// changes records and prints and exports lists; a Reader only reads.
bool roleAllows(Role role, Command command);

// The role stored under a number; Reader for any number that names none.
Role roleOfNumber(long long number);

// The session: the role read when `user` logged in (becomeCurrentUser). Until a user has logged in
// in this process there is no session.
void startRoleSession(const std::string& user, Role role);
// The role of the session; none when nobody has logged in, or when the current user is no longer
// the one who did.
std::optional<Role> sessionRole();
// The user of the session ("" for none), for resuming it on a register opened afresh (a restore).
std::string sessionUser();
// Ends the session: the register it was read from is closed (see resetMyDatabaseForTests).
void endRoleSession();

// Called once by the program before its login: from then on, without a session, nothing is
// allowed but the registration of the first user into an empty register. Tools and tests that
// never log in leave it off and act as the program did before roles.
void requireLoginForCommands();

// Whether the session may run the command (see requireLoginForCommands for no session).
bool mayDo(Command command);

// The plain refusal, as a message and a tooltip say it, in the program's language.
std::string notAllowedText();
// Shows the refusal as a stop message.
void tellNotAllowed();
// Shows the refusal (a stop message) unless the session may run the command; true when it may.
bool allowedOrTold(Command command);

// The command a record operation on a table is; none for an operation that only reads (Start,
// Read and the others). Any write of the audit trail is none of the commands: see mayWriteRecord.
std::optional<Command> commandOf(Operation operation, const std::string& table);
// Whether the session may run the record operation on the table: reads always; a write when the
// role allows its command; the first user of an empty User table without a session; never an
// Insert, Update or Delete of the audit trail's table (its entries are appended by the audit alone)
// nor a write of User_Role by itself (a role is written with its user's save).
bool mayWriteRecord(Operation operation, const std::string& table);

// The role stored for the user; Reader when the user has no row or it cannot be read (the migration
// gives every user of a register from before a row, so only a user added by other means lacks one).
Role storedRoleOf(const std::string& login);

// The role the User form offers a new user: Administrator while the User table is empty (the first
// user registered), Reader otherwise.
Role newUsersRole();

// For a register from before roles: when User_Role holds no row while User holds some, every user
// becomes an Administrator, in one statement, so that nobody loses what they could do. Run when the
// register is opened and at each login (users written by a program from before, on another
// workstation). False after a failed write (its message shown); true when there was nothing to do.
bool giveRolesToUsersFromBefore();

// The roles as the register holds them now, user by user; none after a failed query (its message
// shown). A restore keeps them, as it keeps the users, and puts them back (putRolesBack) into the
// register it has restored: a user's role is the access list's, not the backup's.
using StoredRoles = std::vector<std::pair<std::string, Role>>;
std::optional<StoredRoles> storedRoles();
// Replaces every row of User_Role with `roles`, in one transaction; false after a failed write.
bool putRolesBack(const StoredRoles& roles);

// Told whenever the session's role changes (a login, the current user's own role saved), so that
// a window built before the login offers what the role allows. One listener; a new one replaces it.
void setRoleListener(std::function<void()> listener);

} // namespace reg
