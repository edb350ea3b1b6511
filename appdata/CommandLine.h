// The program's command line: which register to open, or a register to move to a server.
#pragma once

#include "sql/ServerTarget.h"

#include <optional>
#include <string>
#include <vector>

namespace reg {

struct CommandLine {
    // --register TARGET (or --register=TARGET): "sqlite:PATH", a server's connection URI,
    // "key=value" string or service name, read. None when not given (the settings' entry applies).
    std::optional<RegisterTarget> registerTarget;
    // --move-register FILE TARGET: copy the SQLite register FILE into the empty database TARGET.
    std::optional<std::string> moveFrom, moveTo;
    // --lang pt_BR|en (or --lang=…): the language to speak, over the settings'. "" when not given.
    std::string language;
    // What was not understood, in words for the user, in English (marked under the context
    // "CommandLine", translated where it is printed); "" when all was.
    std::string error;
};

// Reads the arguments after the program's name. Arguments it does not know are left to Qt.
CommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace reg
