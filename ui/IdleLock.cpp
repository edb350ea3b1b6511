#include "ui/IdleLock.h"

#include "appdata/Settings.h"

#include <QEvent>

namespace reg {

IdleLock::IdleLock(int minutes, std::function<void()> lock, Clock clock)
    : minutes_(minutes), lock_(std::move(lock)), clock_(std::move(clock)), lastInput_(clock_()) {
    if (minutes_ <= 0)
        return;
    connect(&timer_, &QTimer::timeout, this, &IdleLock::check);
    timer_.start(5000);
}

void IdleLock::check() {
    // While the lock window is up its own event loop runs this timer too: one lock at a time.
    if (locked_ || !idleLockDue(lastInput_, clock_(), minutes_))
        return;
    locked_ = true;
    lock_();
    locked_ = false;
    lastInput_ = clock_();
}

bool IdleLock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        lastInput_ = clock_();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace reg
