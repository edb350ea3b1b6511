// The program's users and its lock, apart from their windows: the password check against the
// User table, what the Ok and Cancel buttons of the login and the Ok button of the lock decide,
// and the login gate that runs once at start. The windows are reached only through the kit, by
// their names ("frm_Login", "Frm_Block", "Main_Win").
#pragma once

#include <functional>
#include <string>

namespace reg {

// True when the User table has a row for the name (the current user's when the name is empty)
// whose stored password matches the typed one: both trimmed, letter case distinct. The name is
// looked up as given, neither trimmed nor changed in case. A blank password gives false without a
// query, and so does a failed query (after the SQL layer's message). A password stored as typed
// is replaced by its hash once it has matched.
bool SEARCH_KEYWORD(const std::string& name, const std::string& password);

// The login gate with its two screens supplied: `registerUser` opens the record form for a new
// user and returns when it is closed; `login` shows the login window and returns when it is
// closed. With an empty User table it first offers the registration, and gives false when there
// is still no user. False too when the users cannot be counted (after the SQL layer's message).
// Otherwise true exactly when the login window left a current user.
bool loginGate(const std::function<void()>& registerUser, const std::function<void()>& login);

// The login window's Ok: checks the typed name and password; on success makes the name the
// current user, shows it in the main window's status bar and closes the login window. Otherwise
// a stop message, and the window stays as it is.
void CONFIRM_LOGIN();
// The login window's Cancel: closes it and releases the main window, which ends the program.
void CANCEL_LOGIN();
// The lock window's Ok and Enter: closes the window when the typed password is the current
// user's; otherwise a stop message, and the password box gets the focus with its text selected.
void UNBLOCK();

} // namespace reg
