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
// (matchingPassword: the whole typed text, blanks included; a hash made before blanks counted also
// by the text without them; letter case distinct). The name is looked up with its surrounding
// blanks removed, as names are stored; only when no such row exists is it looked up as given, for a
// name stored with blanks before names were trimmed. Letter case counts. An empty name stands for
// the current user, looked up by the exact key of that user's own row. Whether the name is
// registered or not, a non-blank password costs the same hash work, so the time taken does not
// tell. A blank password gives false without a query, and so does a failed query (after the SQL
// layer's message). A password stored as typed is replaced by its hash once it has matched. It
// counts no attempt: the login's and the lock's Ok count theirs (logic/LoginThrottle).
bool SEARCH_KEYWORD(const std::string& name, const std::string& password);

// The login gate with its two screens supplied: `registerUser` opens the record form for a new
// user and returns when it is closed; `login` shows the login window and returns when it is
// closed. With an empty User table it first offers the registration, and gives false when there
// is still no user. False too when the users cannot be counted (after the SQL layer's message).
// Otherwise true exactly when the login window left a current user.
bool loginGate(const std::function<void()>& registerUser, const std::function<void()>& login);

// The login window's Ok: checks the typed name and password; on success makes the key of the
// user's row (as stored) the current user, shows it in the main window's status bar, starts the
// name's count of wrong passwords again and closes the login window; a password shorter than the
// rule then makes newPasswordDue true. Otherwise a stop message, and the window stays as it is: a
// wrong password counts against the name, and while the name must wait (logic/LoginThrottle) the
// message says how long and the password is not looked at.
void CONFIRM_LOGIN();
// The login window's Cancel: closes it and releases the main window, which ends the program.
void CANCEL_LOGIN();
// The lock window's Ok and Enter: closes the window when the typed password is that of the
// current user's own row; otherwise a stop message, and the password box gets the focus with its
// text selected. Wrong passwords count and waits hold as at the login, under the current user's name.
void UNBLOCK();

// Whether the user who has just logged in did so with a password made before the rule (shorter
// than it allows), and is to choose a new one in the window "Win_NewPassword".
bool newPasswordDue();
// That window's Ok: the new password in "Txt_New", typed again in "Txt_Confirm", both as typed
// (nothing trimmed). A password the rule refuses, or two that differ, are told in a stop message and
// the box to mend gets the focus. Otherwise it becomes the current user's password through the
// record operations (read, then updated; hashed on its way out) and the window closes; a failed
// read or write is told (the operation's own message) and the window stays.
void CONFIRM_NEW_PASSWORD();
// That window's Cancel: no session without a new password: the current user is logged out, the
// window closed and the main window released, which ends the program.
void CANCEL_NEW_PASSWORD();

} // namespace reg
