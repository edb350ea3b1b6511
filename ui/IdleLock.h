// The program locks itself, as the Block Program command does, after the minutes set without
// keyboard or mouse input in any of its windows.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace reg {

class IdleLock : public QObject {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `lock` shows the lock window and returns once the user is back; `minutes` 0 never locks.
    IdleLock(int minutes, std::function<void()> lock, Clock clock = &std::chrono::steady_clock::now);

    // Locks when the time has come (its timer asks every few seconds).
    void check();
    // The minutes from now on (0 never locks), counted from the last input.
    void setMinutes(int minutes) { minutes_ = minutes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int minutes_;
    std::function<void()> lock_;
    Clock clock_;
    std::chrono::steady_clock::time_point lastInput_;
    bool locked_ = false;
    QTimer timer_;
};

} // namespace reg
