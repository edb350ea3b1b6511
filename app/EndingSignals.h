// Ending on request from outside: SIGTERM and SIGHUP (a logout, a shutdown, `kill`) end the
// program as its Exit command does once the question is answered Yes, on the GUI thread, so that
// the end of the session (its last backup, the removal of the session mark) is not skipped.
#pragma once

namespace reg {

// Makes SIGTERM and SIGHUP end the program through the kit (kit().endProgram(): the windows are
// hidden, a form being typed is left unsaved, the end of the session runs, the process ends with
// code 0). Assumes a QCoreApplication exists; the ending starts the next time an event loop runs
// (a nested one included). When no pipe can be made the signals keep their default action.
void installEndingSignals();

} // namespace reg
