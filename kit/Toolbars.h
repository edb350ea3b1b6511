// Toolbar buttons and the desktop's size, as every screen of the program uses them.
#pragma once

#include <QSize>

#include <functional>

class QToolBar;
class QToolButton;

namespace reg {

// The primary screen's size in pixels.
QSize desktopSize();

// A flat button named `name`, its picture above its caption, of a fixed size, appended to the
// toolbar; a click runs the action. A picture that does not exist leaves the caption alone.
QToolButton* addPictureButton(QToolBar* bar, const char* name, const char* picture, const char* caption,
                              QSize buttonSize, QSize iconSize, std::function<void()> action);

} // namespace reg
