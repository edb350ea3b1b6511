// The program's settings: a small text file beside the register, one "name = value" a line, read
// at start and written whole by the settings window.
#pragma once

#include "sql/ServerTarget.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

namespace reg {

// The most minutes the idle lock can be set to (a day), and the interface sizes offered.
inline constexpr int kMaxIdleMinutes = 24 * 60;
inline constexpr std::array<int, 4> kInterfaceSizes = {100, 125, 150, 200};

struct ProgramSettings {
    // Minutes without keyboard or mouse input after which the program locks itself; 0 never.
    int idleLockMinutes = 10;
    // The size of every window, text and picture, in percent: 100, 125, 150 or 200.
    int interfaceSize = 100;
    // Where the register is: "" for the file in the current folder, "sqlite:PATH" for another
    // file, or a PostgreSQL server (a connection URI, "key=value" string or service name) without
    // any password; its text is what the file keeps.
    RegisterTarget registerTarget;
    // The language the program speaks: "pt_BR", "en", or "" when the settings do not say (the
    // system's language then decides, see chooseLanguage).
    std::string language;
};

// The languages the program speaks, by the names the settings and the command line give them.
inline constexpr const char* kPortuguese = "pt_BR";
inline constexpr const char* kEnglish = "en";

// Whether `name` is one of the languages above.
bool knownLanguage(const std::string& name);
// The language to speak: the command line's when given, else the settings', else Portuguese when
// the system's locale (as "pt_BR", "pt_PT.UTF-8"…) is a Portuguese one, else English. Gives
// kPortuguese or kEnglish; an unknown name in the first two is passed over.
std::string chooseLanguage(const std::string& commandLine, const std::string& settings,
                           const std::string& systemLocale);

// The language the program speaks in this run: kEnglish until the start-up installs Portuguese
// (setSpokenLanguage), whatever the settings file says for the next start.
const std::string& spokenLanguage();
void setSpokenLanguage(const std::string& language);

// The settings file beside the register in the current folder.
std::filesystem::path settingsFile();

// The settings in the file; a missing file, a line not understood or a value out of range leaves
// that setting at its default (a settings file never stops the program).
ProgramSettings readSettings(const std::filesystem::path& file);
// Writes the settings whole (to a new file renamed over the old, so a crash leaves one or the
// other); "" or why not, in words for the user.
std::string writeSettings(const std::filesystem::path& file, const ProgramSettings& settings);

// Whether a program that last saw input at `lastInput` is to lock itself at `now`.
bool idleLockDue(std::chrono::steady_clock::time_point lastInput, std::chrono::steady_clock::time_point now,
                 int minutes);

} // namespace reg
