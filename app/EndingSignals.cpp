// Ending on request from outside. A signal handler may do almost nothing safely, so it only
// writes a byte to a pipe of our own; a socket notifier on the other end of the pipe starts the
// orderly ending from the event loop, where the kit and the register may be used.
#include "app/EndingSignals.h"

#include "core/Kit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>

namespace reg {

namespace {

int gPipe[2] = {-1, -1};

void onEndingSignal(int) {
    const int saved = errno; // the interrupted code may be reading errno
    const char byte = 1;
    (void)!::write(gPipe[1], &byte, 1); // a full pipe already holds a request: nothing is lost
    errno = saved;
}

} // namespace

void installEndingSignals() {
    assert(QCoreApplication::instance());
    if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char bytes[64];
        while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Once: a second signal during the last backup must not cut it short.
        notifier->setEnabled(false);
        kit().endProgram();
    });
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

} // namespace reg
