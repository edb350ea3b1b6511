// Modal windows of the program.
#include "kit/ModalWindow.h"

#include "kit/Navigation.h"
#include "kit/Toolbars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

#include <QTimer>
#include <algorithm>

#include <cassert>

namespace reg {

QWidget* activeWindowForMessages() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void setTabChain(std::initializer_list<QWidget*> chain) {
    assert(chain.size() > 0);
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        // Qt links two controls in Tab order only within one window, so debug builds stop on a
        // chain that crosses windows.
        assert(w && (!previous || previous->window() == w->window()));
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    (*chain.begin())->setFocus();
}

ModalWindow::ModalWindow(const QString& name, QWidget* parent) : QDialog(parent ? parent : activeWindowForMessages()) {
    setObjectName(name);
    setModal(true);
    // The object outlives its closing, so a caller can still read its controls after run()
    // returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCloseBox(false);
}

void ModalWindow::setCloseBox(bool closeBox) {
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // This replaces the whole set of flags and hides a window already shown, so choose the close
    // box before showing it.
    setWindowFlags(f);
}

QSize ModalWindow::setFixedSizeWithinScreen(int width, int height) {
    const QSize desktop = screenSize();
    // Integer division rounds down: on a 1366 × 768 screen the limits are 1229 and 652, so a
    // request for 1300 × 600 gives 1229 × 600.
    const QSize size(std::min(width, desktop.width() * 9 / 10), std::min(height, desktop.height() * 85 / 100));
    setFixedClientSize(size.width(), size.height());
    return size;
}

void ModalWindow::setFixedClientSize(int width, int height) {
    setFixedSize(width, height);
}

void ModalWindow::addHotKey(const QKeySequence& key, std::function<void()> action) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [action = std::move(action)] {
        // A key pressed while a list is open is meant for the list: Escape closes it, never the
        // window with everything typed in it. (The list has closed by the time we are called.)
        if (keyWasForAPopup())
            return;
        action();
    });
}

void ModalWindow::setCancelButton(QAbstractButton* button) {
    assert(button && button->window() == this);
    connect(button, &QAbstractButton::clicked, this, [this] { release(); });
    // Qt treats a key bound to two shortcuts of one window as ambiguous and activates neither, so
    // a second binding of Escape would leave the key dead.
    addHotKey(QKeySequence(Qt::Key_Escape), [this] { release(); });
}

void ModalWindow::centreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

int ModalWindow::run() {
    // Centring uses the current size, so the size must be set before run().
    centreOnScreen();
    return exec();
}

void ModalWindow::release() {
    // Goes straight to done() instead of close(), so the guard in closeEvent() is not asked.
    done(QDialog::Rejected);
}

void ModalWindow::done(int result) {
    // Taken before closing, since code reacting to the close may destroy either window; the
    // QPointer then turns null.
    const QPointer<QWidget> under = parentWidget() ? parentWidget()->window() : nullptr;
    QDialog::done(result);
    if (under && under->isVisible() && !QApplication::activePopupWidget())
        under->activateWindow();
}

void ModalWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // While no action is set, opened_ stays false, so one given later still runs at the next
    // showing.
    if (opened_ || !opening_)
        return;
    opened_ = true;
    // After the window is on the screen, as the opening action expects.
    QPointer<ModalWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->opening_)
            self->opening_();
    });
}

void ModalWindow::closeEvent(QCloseEvent* event) {
    // A refusal leaves the window open; otherwise QDialog rejects the dialog, which ends in done()
    // as release() does.
    if (guard_ && !guard_()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    // A dialog would close itself on Escape; here only a hot key bound to Escape may.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace reg
