// The lock's cover over every screen.
#include "ui/LockCover.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cassert>

namespace reg {

QColor LockCover::colour() {
    return QColor(71, 89, 135);
}

const char* LockCover::name() {
    return "Win_Cover";
}

LockCover::LockCover() : active_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
    for (QScreen* screen : QGuiApplication::screens()) {
        // Frameless, above every ordinary window, never taking the focus or a place in the task bar:
        // nothing the window manager offers (Alt+Tab among it) brings a window of the register over it.
        auto cover = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                            Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        cover->setObjectName(QString::fromLatin1(name()));
        cover->setAttribute(Qt::WA_ShowWithoutActivating);
        // Opaque: its own colour on every pixel, nothing drawn through it.
        QPalette palette = cover->palette();
        palette.setColor(QPalette::Window, colour());
        cover->setPalette(palette);
        cover->setAutoFillBackground(true);
        cover->setWindowOpacity(1.0);
        cover->setGeometry(screen->geometry());
        cover->show();
        cover->raise();
        covers_.push_back(std::move(cover));
    }
}

LockCover::~LockCover() {
    covers_.clear();
    if (!active_)
        return;
    active_->activateWindow();
    if (focus_ && focus_->window() == active_)
        focus_->setFocus(Qt::OtherFocusReason);
}

namespace {

// A window manager may still offer to minimise the lock (openbox puts the button in its title bar
// whatever the window asks): minimised, it would leave the clerk a plain cover and no way back. It
// comes back at once.
class StaysShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && event->type() == QEvent::WindowStateChange && window->isMinimized())
            QTimer::singleShot(0, window, [window] {
                window->showNormal();
                window->raise();
                window->activateWindow();
            });
        return false;
    }
};

} // namespace

void LockCover::keepAbove(QWidget* window, QWidget* focus) const {
    assert(window && window->isWindow() && focus && focus->window() == window);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->installEventFilter(new StaysShown(window));
    // Keys of a window that the lock blocks never reach it, but the focus would leave the lock's box:
    // it is brought back once the window system has finished its change.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, window, [window, focus](QWindow* now) {
        if (!now || !window->isVisible() || QApplication::activeModalWidget() != window ||
            now == window->windowHandle())
            return;
        QTimer::singleShot(0, window, [window, focus] {
            if (!window->isVisible() || QApplication::activeModalWidget() != window)
                return;
            window->activateWindow();
            focus->setFocus(Qt::OtherFocusReason);
        });
    });
}

} // namespace reg
