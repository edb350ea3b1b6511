// The user's hands for screen tests: keys go to whatever has the focus at that moment (the open
// list of a combo box when one is open), as on a real keyboard, and clicks are mouse events.
// What a test enters goes through these, never through setting a control's value.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace reg::test {

// The widget a key pressed now reaches: the focused widget of an open popup, else the focus.
inline QWidget* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = keyTarget();
    if (!target)
        qFatal("a key was pressed with nothing focused");
    QTest::keyClick(target, key, modifiers);
}

// The Menu key: the window system turns it into a request for the focused widget's context menu, at
// its current item (or its middle), which is what reaches the widget.
inline void pressMenuKey() {
    QWidget* target = keyTarget();
    if (!target)
        qFatal("the Menu key was pressed with nothing focused");
    QPoint at = target->rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(target); view && view->currentIndex().isValid())
        at = view->viewport()->mapTo(view, view->visualRect(view->currentIndex()).center());
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

// A key as an X server delivers it, with the time of the press; without its release when
// `released` is false, as when the press closed the window the release was meant for.
inline void pressAt(Qt::Key key, ulong time, bool released = true) {
    QWidget* target = keyTarget();
    if (!target)
        qFatal("a key was pressed with nothing focused");
    if (!qt_sendShortcutOverrideEvent(target, time, key, Qt::NoModifier)) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        down.setTimestamp(time);
        QApplication::sendEvent(target, &down);
    }
    if (released && (target = keyTarget())) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        up.setTimestamp(time + 80);
        QApplication::sendEvent(target, &up);
    }
}

// Types a text, one key press per character (an emoji is one), into whatever has the focus.
inline void typeText(const QString& text) {
    for (char32_t c : text.toUcs4()) {
        QWidget* target = keyTarget();
        if (!target)
            qFatal("typing with nothing focused");
        if (c < 0x80 && c != U' ') {
            QTest::keyClick(target, static_cast<char>(c));
        } else {
            const QString one = QString::fromUcs4(&c, 1);
            const int key = c == U' ' ? int(Qt::Key_Space) : 0;
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, one);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, one);
            QApplication::sendEvent(target, &up);
        }
    }
}

// The name of what has the focus, or of the named control it lies inside (a date box's text).
inline QString focusName() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return QString();
}

// Presses Enter until the named control has the focus (Enter moves on as on paper, from one tab
// page to the next); false when it never comes.
inline bool enterUntil(const char* name) {
    for (int i = 0; i < 60 && focusName() != QLatin1String(name); ++i)
        press(Qt::Key_Return);
    return focusName() == QLatin1String(name);
}

inline void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace reg::test
