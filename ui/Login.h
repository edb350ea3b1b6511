// The login at start and the program lock: the windows "frm_Login" and "Frm_Block", the login
// gate that registers the first user and then asks for a login (and for a new password when the
// one that logged in is older than the rule, in "Win_NewPassword"), and the lock that covers every
// screen and waits for the current user's password. What their buttons decide is in
// logic/LoginLogic.
#pragma once

#include "kit/ModalWindow.h"

#include <QPointer>

namespace reg {

// A window of the login or the lock, built and not yet shown; discarded with this object.
class AccessWindow {
public:
    ~AccessWindow();
    AccessWindow(const AccessWindow&) = delete;
    AccessWindow& operator=(const AccessWindow&) = delete;

    ModalWindow* window() const { return window_; }
    // Centres the window and shows it modally, the focus in its first box; returns when the
    // window has been closed by one of its own buttons.
    void exec();

protected:
    // The window of the program's title and icon, without a close box, refusing Alt+F4 and
    // every close request of the window system.
    AccessWindow(const char* name, int width, int height);

    QPointer<ModalWindow> window_;
};

// The login window "frm_Login": Ok logs in, Cancel ends the program.
class LoginWindow : public AccessWindow {
public:
    LoginWindow();
};

// The lock window "Frm_Block": only the current user's password closes it.
class LockWindow : public AccessWindow {
public:
    LockWindow();
};

// The window "Win_NewPassword": the new password typed twice under the rule; Ok saves it,
// Cancel ends the program.
class NewPasswordWindow : public AccessWindow {
public:
    NewPasswordWindow();
};

// The login gate, run once when the main window has appeared: true when a user has logged in;
// false when no user is registered or the users cannot be read, and the program is to end.
bool GETUSER();
// Shows the login window until it is closed; then, when the password that logged in is older than
// the rule, the new password window until it is closed.
void ROT_LOGIN();
// Locks the program until the current user's password is typed again: the lock window over an
// opaque cover of every screen (ui/LockCover), every window of the program beneath left as it was
// and given back, with its focus, once the lock opens.
void BLOCK_PROGRAM();

} // namespace reg
