// Toolbar buttons and the desktop's size, as every screen of the program uses them.
#pragma once

#include <QSize>

#include <functional>

class QToolBar;
class QToolButton;

namespace reg {

// The interface size the program runs at, as a factor (1.5 for 150 %); set once at start, with the
// same factor given to the toolkit, which draws every window, text and picture that much larger.
void setInterfaceScale(double scale);
double interfaceScale();
// The desktop as the layouts measure it: the primary screen's size as it is at 100 %, so that the
// windows sized from it grow with the interface size as a whole.
QSize desktopSize();
// The primary screen's size in the units windows are placed in (smaller than desktopSize() by
// the interface size).
QSize screenSize();

// A flat button named `name`, its picture above its caption, of a fixed size, appended to the
// toolbar; a click runs the action. A picture that does not exist leaves the caption alone.
QToolButton* addPictureButton(QToolBar* bar, const char* name, const char* picture, const char* caption,
                              QSize buttonSize, QSize iconSize, std::function<void()> action);

} // namespace reg
