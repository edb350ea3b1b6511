// The settings window: the minutes without use after which the program locks itself, and the size
// of the text and windows. Both are kept in the settings file beside the register.
#pragma once

#include "appdata/Settings.h"

#include <QSize>

#include <optional>

namespace reg {

// Shows "Win_Settings" with the settings of the file; gives the settings saved, or none when the
// user left without saving (or the file could not be written, after saying so). Only the
// interface sizes at which a window of `largest` (its size at 100 %) fits the screen are offered.
std::optional<ProgramSettings> openSettings(QSize largest);

} // namespace reg
