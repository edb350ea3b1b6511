// The program's users and its lock, apart from their windows: the password check against the
// User table, what the Ok and Cancel buttons of the login and the Ok button of the lock decide,
// and the login gate that runs once at start. What the User form's save and delete mean for the
// user who is logged in are the User table's own rules (appdata/UserRules). The windows are
// reached only through the kit, by their names ("frm_Login", "Frm_Block", "Main_Win").
#pragma once

#include "appdata/MyDatabase.h"

#include <functional>
#include <string>

namespace reg {

// True when the User table has a row for the name whose stored password matches the typed one
// (both trimmed, letter case distinct). The name is looked up with its surrounding blanks removed,
// as names are stored; only when no such row exists is it looked up as given, for a name stored
// with blanks before names were trimmed. Letter case counts. An empty name stands for the current
// user, looked up by the exact key of that user's own row. Whether the name is registered or not,
// a non-blank password costs one hash verification, so the time taken does not tell. A blank
// password gives false without a query, and so does a failed query (after the SQL layer's
// message). A password stored as typed is replaced by its hash once it has matched.
bool SEARCH_KEYWORD(const std::string& name, const std::string& password);

// The login gate with its two screens supplied: `registerUser` opens the record form for a new
// user and returns when it is closed; `login` shows the login window and returns when it is
// closed. With an empty User table it first offers the registration, and gives false when there
// is still no user. False too when the users cannot be counted (after the SQL layer's message).
// Otherwise true exactly when the login window left a current user.
bool loginGate(const std::function<void()>& registerUser, const std::function<void()>& login);

// The login window's Ok: checks the typed name and password; on success makes the key of the
// user's row (as stored) the current user, shows it in the main window's status bar and closes
// the login window. Otherwise a stop message, and the window stays as it is.
void CONFIRM_LOGIN();
// The login window's Cancel: closes it and releases the main window, which ends the program.
void CANCEL_LOGIN();
// The lock window's Ok and Enter: closes the window when the typed password is that of the
// current user's own row; otherwise a stop message, and the password box gets the focus with its
// text selected.
void UNBLOCK();

} // namespace reg
