// The language the program speaks: the translators installed at start, before the first window.
// Which language to speak is decided without Qt (appdata/Settings.h: chooseLanguage); this file only
// puts the chosen translation into the application.
#pragma once

#include <string>

namespace reg {

// The system's locale as Qt names it ("pt_BR", "en_US"), for chooseLanguage.
std::string systemLocaleName();

// Installs the translators of `language` (kPortuguese or kEnglish) into the running application:
// for Portuguese the program's own translation, embedded at build time, and Qt's catalogue for its
// dialogs (qtbase_pt_BR.qm from Qt's translations folder), Qt's default locale becomes pt_BR and
// spokenLanguage() says so; for English none, the program's texts being the English ones. Assumes
// a QCoreApplication exists; the translators live until the process ends. Gives false when a
// translation could not be loaded (the program then shows the English text where it is missing),
// true otherwise.
bool installLanguage(const std::string& language);

} // namespace reg
