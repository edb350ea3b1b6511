// Controls found by their names, as the kit finds them, for screen tests: in a window, or in a
// screen object that has one (a record form, a browse). A missing control ends the test, naming it.
#pragma once

#include <QString>
#include <QWidget>

namespace reg::test {

template <class T = QWidget> T* child(QWidget* window, const char* name) {
    T* w = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!w)
        qFatal("no control %s", name);
    return w;
}

template <class T = QWidget, class Screen>
requires requires(Screen& s) {
    s.window();
}
T* child(Screen& screen, const char* name) {
    return child<T>(static_cast<QWidget*>(screen.window()), name);
}

} // namespace reg::test
