#include "kit/Progress.h"

#include "kit/ModalWindow.h"

#include <QApplication>
#include <QProgressDialog>

namespace reg {

ProgressWindow::ProgressWindow(const QString& title, const QString& text) : title_(title), text_(text) {
    clock_.start();
}

ProgressWindow::~ProgressWindow() {
    delete dialog_.data();
}

void ProgressWindow::update(double done) {
    const qint64 now = clock_.elapsed();
    if (now < kShowAfterMs || now - paintedAt_ < 50)
        return;
    if (!dialog_) {
        dialog_ = new QProgressDialog(text_, QString(), 0, 1000, activeWindowForMessages());
        dialog_->setObjectName(QStringLiteral("Win_Progress"));
        dialog_->setWindowTitle(title_);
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
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace reg
