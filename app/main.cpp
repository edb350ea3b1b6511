// The program's entry point: checks for a display, installs the error handler and the kit,
// and runs the start-up.
#include "app/ErrorLog.h"
#include "app/ORQ_KAVET.h"
#include "kit/QtKit.h"

#include <cstdio>
#include <cstdlib>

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
    reg::GuardedApplication app(argc, argv);
    reg::QtKit kit;
    reg::setKit(&kit);
    return reg::MAIN();
}
