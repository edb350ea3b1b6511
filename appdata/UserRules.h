// The User table's own rules for the record form, and the current user kept in step with them: a
// user name stored as the login looks it up, a renamed current user still logged in, and the
// current user's own record never deleted. The schema registers the rules on the User table; the
// form's logic runs them. The windows are reached only through the kit ("Win_Edit", "Main_Win").
#pragma once

#include "dictionary/DSQLite.h"

#include <string>

namespace reg {

// Makes the key of a User row (as stored) the current user, with the role stored for it (see
// appdata/Roles: Reader when it has none), and shows it in the main window's status bar.
void becomeCurrentUser(const std::string& key);

// The rules of the User table's record form:
// - before a save that writes, the name in the form's "Login" box loses its surrounding blanks, so
//   that it is checked for being taken, and stored, as the login looks it up; once an "Update" of
//   the current user's own record has been stored, the name now in the buffer becomes the current
//   user, in the status bar too, so that a renamed user stays logged in and the lock still opens;
// - a deletion of the current user's own record is refused after a stop message, since a deleted
//   current user could never open the lock again. Any other record is left alone.
RecordRules userRecordRules();

} // namespace reg
