// The settings window: the minutes without use after which the program locks itself, the size of
// the text and windows, and the language the program speaks. All are kept in the settings file
// beside the register; a new size or language shows at the next start.
#pragma once

#include "appdata/Settings.h"

#include <QSize>

#include <optional>

namespace reg {

// Shows "Win_Settings" with the settings of the file; gives the settings saved, or none when the
// user left without saving (or the file could not be written, after saying so). Only the
// interface sizes at which a window of `largest` (its size at 100 %) fits the screen are offered.
// The language shown is the file's, else the one spoken now (spokenLanguage); it is written to the
// file when the file named one already or another is chosen.
std::optional<ProgramSettings> openSettings(QSize largest);

} // namespace reg
