/*
 * Reads the arguments in one pass from left to right, each option filling its own field, so a
 * repeated option keeps its last value. The first option that is incomplete or names an unknown
 * language ends the pass: what was read before it stays filled in, so `error` has to be looked at
 * first.
 */
#include "appdata/CommandLine.h"

#include "appdata/Settings.h"
#include "core/Kit.h"

namespace reg {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    const std::string kRegister = "--register", kMove = "--move-register", kLang = "--lang";
    // Marked for translation only: the program's entry point translates them once it knows the language.
    const std::string langError = REG_TR_NOOP("CommandLine", "--lang needs the language after it: pt_BR or en.");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == kRegister) {
            if (i + 1 >= args.size()) {
                line.error = REG_TR_NOOP("CommandLine", "--register needs the register after it: sqlite:FILE, a "
                                                        "postgresql:// address or a service name.");
                return line;
            }
            line.registerTarget = parseRegisterTarget(args[++i]);
        } else if (a.starts_with(kRegister + "=")) {
            // The + 1 skips the "=": "--register=sqlite:a" is cut at 11 and leaves "sqlite:a".
            line.registerTarget = parseRegisterTarget(a.substr(kRegister.size() + 1));
        } else if (a == kLang || a.starts_with(kLang + "=")) {
            const bool joined = a != kLang;
            if (!joined && i + 1 >= args.size()) {
                line.error = langError;
                return line;
            }
            // Only the separate form steps `i`, so that the language is not read again as an
            // argument.
            line.language = joined ? a.substr(kLang.size() + 1) : args[++i];
            // A refused language stays in `line.language` beside the error.
            if (!knownLanguage(line.language)) {
                line.error = langError;
                return line;
            }
        } else if (a == kMove) {
            // Both values must be there: with three arguments, the option fits only at index 0.
            if (i + 2 >= args.size()) {
                line.error = REG_TR_NOOP("CommandLine",
                                         "--move-register needs the register file and the database server after it.");
                return line;
            }
            line.moveFrom = args[i + 1];
            line.moveTo = args[i + 2];
            i += 2;
        }
    }
    return line;
}

} // namespace reg
