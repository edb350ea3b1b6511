// The command-line mode that moves a register file to a database server, without a display.
#pragma once

#include <string>

namespace reg {

// Copies the SQLite register `file` into the empty database `target`, telling its progress and
// outcome on the terminal (a password the server asks for is asked there, unseen). The process's
// exit code: 0 when the register was moved and its counts agree, 1 otherwise.
int moveRegisterFromCommandLine(const std::string& file, const std::string& target);

} // namespace reg
