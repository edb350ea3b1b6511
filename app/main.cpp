// The program's entry point: checks for a display, installs the error handler and the kit,
// and runs the start-up. What it says on the terminal instead (a command line not understood, the
// move of a register, no display) is said in the program's language too.
#include "app/EndingSignals.h"
#include "app/ErrorLog.h"
#include "app/Language.h"
#include "app/MoveCommand.h"
#include "app/ORQ_KAVET.h"
#include "appdata/CommandLine.h"
#include "appdata/MyDatabase.h"
#include "appdata/Settings.h"
#include "core/Kit.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool hasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return true;
    }
    return false;
}

// The language to speak: the command line's, else the settings', else the system's.
std::string chosenLanguage(const reg::CommandLine& line) {
    return reg::chooseLanguage(line.language, reg::readSettings(reg::settingsFile()).language, reg::systemLocaleName());
}

// A line of the terminal, translated under the command line's context.
void printTranslated(const std::string& text) {
    std::fprintf(stderr, "%s\n", QCoreApplication::translate("CommandLine", text.c_str()).toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    // Everything the program makes (the register and its journals, backups, settings, exports,
    // PDFs, the error log, and whatever Qt or SQLite make for it) holds or leads to personal data:
    // no other account on the computer gets any right to it, whatever umask the desktop gave.
    // Each writer also makes its own file so (util/OwnerOnly.h); this covers any it misses.
    ::umask(077);
    const reg::CommandLine line = reg::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty() || line.moveFrom || !hasDisplay()) {
        // No window: an application without one holds the translators while the terminal is told.
        // A --lang not understood is passed over in choosing, so its own error is told too.
        QCoreApplication console(argc, argv);
        reg::installLanguage(chosenLanguage(line));
        if (!line.error.empty()) {
            printTranslated(line.error);
            return 2;
        }
        if (line.moveFrom)
            return reg::moveRegisterFromCommandLine(*line.moveFrom, *line.moveTo);
        printTranslated(REG_TR_NOOP("CommandLine", "Register of Associates needs a graphical display: none was found "
                                                   "(DISPLAY is not set)."));
        return 1;
    }
    // The register named on the command line, else the one the settings name.
    reg::setRegisterTarget(line.registerTarget.value_or(reg::readSettings(reg::settingsFile()).registerTarget));
    reg::installErrorHandler();
    // Every window, text and picture at the size the user chose, from the first window on.
    if (const int size = reg::readSettings(reg::settingsFile()).interfaceSize; size != 100) {
        setenv("QT_SCALE_FACTOR", std::to_string(size / 100.0).c_str(), 1);
        reg::setInterfaceScale(size / 100.0);
    }
    reg::GuardedApplication app(argc, argv);
    // The language from the first window on: the command line's, else the settings', else the system's.
    reg::installLanguage(chosenLanguage(line));
    reg::prepareErrorLogWords();
    reg::QtKit kit;
    reg::setKit(&kit);
    reg::installEndingSignals();
    return reg::MAIN();
}
