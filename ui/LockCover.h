// What stands between the register and anyone at the screen while the program is locked: one
// opaque window per screen, of the program's own plain background and nothing else, over every
// window of the program, and under the lock window alone. The windows beneath are left exactly as
// they are (a record form keeps what was typed, a list its place), only covered, and the window
// that was active gets its focus back once the cover is lifted.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace reg {

class LockCover {
public:
    // The cover's colour: the main window's own background, which carries no register text.
    static QColor colour();
    // The name every cover window carries (objectName), so that tests and the kit can tell them.
    static const char* name();

    // Covers every screen at once (QGuiApplication::screens()), remembering the window that was
    // active and the control that had its focus.
    LockCover();
    // Lifts the cover: the windows go, and the window that was active (if it is still there) is
    // active again with the focus where it was.
    ~LockCover();
    LockCover(const LockCover&) = delete;
    LockCover& operator=(const LockCover&) = delete;

    // Puts `window` over the covers: kept on top as they are, and shown after them. While it is the
    // modal window on top (no message of its own over it), any other window of the program that the
    // window system makes active (a click, Alt+Tab) gives the activation straight back to it, with
    // the focus in `focus`, one of its controls.
    void keepAbove(QWidget* window, QWidget* focus) const;

    // The cover windows, one per screen, in the order of QGuiApplication::screens().
    const std::vector<std::unique_ptr<QWidget>>& windows() const { return covers_; }

private:
    std::vector<std::unique_ptr<QWidget>> covers_;
    QPointer<QWidget> active_;
    QPointer<QWidget> focus_;
};

} // namespace reg
