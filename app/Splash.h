// The splash shown while the data dictionary is built and the database opened: the frameless,
// always-on-top window "_FormSplash" of the picture's size, of which only the picture's own
// pixels reach the screen. The window is shaped to those pixels, so the effect needs no
// compositor; the class values of SETCLASSLONG are a small layer of our own over Qt's attributes.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QPixmap;
class QWidget;

namespace reg {

// SETCLASSLONG's index of the class background: 0 means the background is never erased.
constexpr int kClassBackground = -10;

// Shows the picture `pictureName` (the program's own, else a file; a PNG composed onto opaque
// black) centred in "_FormSplash", processes pending events until it has been painted, and runs
// `callback` meanwhile. When the callback returns true, waits until the hold (one second unless
// a test set another) has passed since it returned, processing no window events; when false,
// does not wait. Then hides the window, which stays defined, and releases the picture. Without
// the picture nothing is shown, but the callback still runs.
void SPLASH_SCREEN(const QString& pictureName, const std::function<bool()>& callback);

// Paints `bitmap` at the top-left of `splash` in its own size, leaving out the pixels of the
// colour of its top-left pixel, so that only the picture itself is drawn. Call it only from the
// window's paint event.
void SPLASH_ON_PAINT(QWidget* splash, const QPixmap& bitmap);

// Sets the class value `index` of `window` to `value` and returns the value it had. Only the
// background (kClassBackground) has an effect: 0 stops the window erasing its background, any
// other value lets it erase again; a window that erases counts as 1 until a value is set. Other
// indexes are only kept. Gives 0 and does nothing without a window.
int SETCLASSLONG(QWidget* window, int index, int value);

// The hold after a successful callback; returns the one it replaces. For tests.
std::chrono::milliseconds setSplashHold(std::chrono::milliseconds hold);

} // namespace reg
