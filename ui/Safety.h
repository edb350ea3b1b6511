// The register's safety on the screen: the check at start-up and its offer to restore, the daily
// and the end-of-session backups, and the three commands of the main window's Backups menu (back
// up now to a chosen place, restore a backup, check the register). The work itself is in
// appdata/Backups; here it gets its progress window and its messages.
#pragma once

#include <string>

namespace reg {

// Before the register is opened, at every start: first takes back from other accounts the
// register's files and backups open to them (keepRegisterFilesPrivate), with one message when it
// did; then checks it (quickly; in full when the last full
// check found it damaged), after a replacement stopped half-way is finished; a damaged register,
// or none where a damaged one was set aside, gets one message offering to restore the newest good
// backup, or to end. False when the program is to end.
bool checkRegisterAtStartUp();
// Once the register is open: marks the session and makes the day's first backup when due.
void startSession();
// Once the login is shown: the register's full check on a thread of its own (the clerk works
// meanwhile). Damage found stops every write at once and is told at once; the newest good backup
// is offered as soon as no other window than the main one is open, and put in place of the
// register when the clerk agrees. Once per register opened.
void checkRegisterInBackground();
// When the program ends: backs the register up when the session wrote to it, and clears the
// session's mark. A failed backup is told in one message and ends nothing. Once per session.
void endSession();

// The commands.
void backUpNow();
void restoreBackup();
void checkRegisterNow();
// Copies the register file into an empty database on a server the user names, and offers to keep
// the register there from the next start on.
void moveToServer();

} // namespace reg
