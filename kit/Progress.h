// A long step's progress on the screen: the small window "Win_Progress" with a bar, shown only
// once the step has lasted half a second. The windows stay painted meanwhile; input waits until
// the step is over, except for the window's own Cancel when the step can be cancelled.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;

namespace reg {

class ProgressWindow {
public:
    ProgressWindow(const QString& title, const QString& text, bool cancellable = false);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // The part done, from 0 to 1; a negative number when it is not known (the bar then moves to
    // and fro). False once the user has cancelled (Cancel, Esc).
    bool update(double done);
    bool cancelled() const { return cancelled_; }
    // `update` as a callable for the core's long steps (valid while this window lives).
    std::function<void(double)> callback() {
        return [this](double done) { update(done); };
    }

    static constexpr qint64 kShowAfterMs = 500;

private:
    QString title_, text_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer clock_;
    qint64 paintedAt_ = 0;
    bool cancellable_ = false;
    bool cancelled_ = false;
};

} // namespace reg
