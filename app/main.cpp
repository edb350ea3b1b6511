// The program's entry point: checks for a display, installs the error handler and the kit,
// and runs the start-up.
#include "app/ErrorLog.h"
#include "app/ORQ_KAVET.h"
#include "appdata/Settings.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool hasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Register of Associates needs a graphical display: none was found (DISPLAY is not set).\n");
        return 1;
    }
    reg::installErrorHandler();
    // Every window, text and picture at the size the user chose, from the first window on.
    if (const int size = reg::readSettings(reg::settingsFile()).interfaceSize; size != 100) {
        setenv("QT_SCALE_FACTOR", std::to_string(size / 100.0).c_str(), 1);
        reg::setInterfaceScale(size / 100.0);
    }
    reg::GuardedApplication app(argc, argv);
    reg::QtKit kit;
    reg::setKit(&kit);
    return reg::MAIN();
}
