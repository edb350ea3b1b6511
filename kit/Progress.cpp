/*
 * Shows a bar for a long step, driven by the step's own calls to update(). The constructor starts
 * a clock; the first update() past the delay builds the window, and later ones move the bar and
 * let Qt process events. Cancel only sets a flag, so the step itself must check for it and stop.
 */
#include "kit/Progress.h"

#include "kit/ModalWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace reg {

ProgressWindow::ProgressWindow(const QString& title, const QString& text, bool cancellable)
    : title_(title), text_(text), cancellable_(cancellable) {
    clock_.start();
}

ProgressWindow::~ProgressWindow() {
    delete dialog_.data();
}

bool ProgressWindow::update(double done) {
    const qint64 now = clock_.elapsed();
    // Repaints come at least 50 ms apart: after one at 500, a call at 530 returns early and one at
    // 550 paints.
    if (cancelled_ || now < kShowAfterMs || now - paintedAt_ < 50)
        return !cancelled_;
    if (!dialog_) {
        dialog_ = new QProgressDialog(text_, cancellable_ ? QCoreApplication::translate("Kit", "Cancel") : QString(), 0,
                                      1000, activeWindowForMessages());
        dialog_->setObjectName(QStringLiteral("Win_Progress"));
        dialog_->setWindowTitle(title_);
        // Otherwise reaching 1000 would reset the bar while the step may still be running.
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        if (cancellable_)
            QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { cancelled_ = true; });
        else
            dialog_->setCancelButton(nullptr);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(420);
        dialog_->setWindowFlag(Qt::WindowStaysOnTopHint); // above the splash at start-up
        dialog_->show();
    }
    if (done < 0)
        dialog_->setRange(0, 0);
    else {
        dialog_->setRange(0, 1000);
        dialog_->setValue(static_cast<int>(done * 1000));
    }
    paintedAt_ = now;
    // The window is modal: the only input it lets through is its own Cancel.
    QApplication::processEvents(cancellable_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !cancelled_;
}

} // namespace reg
