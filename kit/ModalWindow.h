// A modal window of the program: a named dialog of fixed size, with or without a close box,
// with hot keys bound to it, an opening action run once right after it is first shown, and a
// guard on close requests; and the two ways every dialog is left and entered: a Cancel button that
// Escape stands for, and a Tab chain that opens on its first control. Building a screen is apart
// from running it, so a test can build a window, drive it and read it back without a nested event
// loop.
#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QKeySequence;

namespace reg {

// The window a message box or a new window belongs to: the active modal window, else the active
// window (nullptr when there is none).
QWidget* activeWindowForMessages();

// Tab runs through `chain` in the order given, and the first of them has the focus (where the window
// opens, when it is not yet shown). Assumes at least one control, all of one window.
void setTabChain(std::initializer_list<QWidget*> chain);

class ModalWindow : public QDialog {
    Q_OBJECT
public:
    // A window named `name` (its objectName), owned by the active window when there is one.
    explicit ModalWindow(const QString& name, QWidget* parent = nullptr);

    // The title bar keeps a close box (and system menu) only when asked.
    void setCloseBox(bool closeBox);
    void setFixedClientSize(int width, int height);
    // A window of its own, not of the register's layout: at most width × height, and never more than
    // nine tenths of the screen's width and 85 % of its height, at any interface size. Gives the size set.
    QSize setFixedSizeWithinScreen(int width, int height);
    // Runs once, right after the window has first been shown.
    void setOpeningAction(std::function<void()> action) { opening_ = std::move(action); }
    // A key bound to this window; Escape does nothing unless it is bound.
    void addHotKey(const QKeySequence& key, std::function<void()> action);
    // The button that leaves the window without doing anything: a click on it, or Escape, releases
    // the window. Bound once per window, since it binds Escape.
    void setCancelButton(QAbstractButton* button);
    // Decides on a close request from the window system (close box, Alt+F4): true lets it close.
    void setCloseGuard(std::function<bool()> guard) { guard_ = std::move(guard); }

    void centreOnScreen();
    // Shows the window modally and returns when it has been closed or released.
    int run();
    // Closes the window from the program (never refused by the close guard).
    void release();

    // Closes the window with its result, then asks for the keyboard for the window it was opened
    // over: a window manager left to do it alone gives it to none, at times, when a question and its
    // window close in one go (the keys typed next would reach nothing).
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> opening_;
    std::function<bool()> guard_;
    bool opened_ = false;
};

} // namespace reg
