/*
 * Turns the settings file into a ProgramSettings and back, and holds the language of the running
 * program. Reading starts from the defaults and takes over only what it understands, while writing
 * checks the user's right, replaces the file by way of a ".part" file and then records the
 * differences in the audit trail. The names and the "name = value" form are spelled out in both
 * readSettings and writeSettings, so a change to one needs the same change in the other. The
 * spoken language is separate process-wide state that neither of them touches.
 */
#include "appdata/Settings.h"

#include "appdata/Audit.h"
#include "appdata/Backups.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "util/OwnerOnly.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace reg {

namespace {

// The result is a view into the caller's text and must not outlive it. A carriage return is
// dropped only at the end, where std::getline leaves it from a file with CRLF line ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Why the file could not be written, in words for the user; the system's own reason stays as it
// gives it.
std::string notWritten(const std::filesystem::path& file, const std::string& reason) {
    return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The settings could not be written to %1: %2."),
                          {file.string(), reason});
}

// The whole text must be the number: "15" passes, while "15m", "+15", an empty text and a number
// too large for int fail. A minus sign is accepted, so the range is the caller's to check.
bool wholeNumber(std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

} // namespace

std::filesystem::path settingsFile() {
    std::filesystem::path file = registerFile();
    file.replace_extension(".settings");
    return file;
}

// A file that cannot be opened yields no lines, so the defaults come back. When a name is
// repeated, the last acceptable line wins.
ProgramSettings readSettings(const std::filesystem::path& file) {
    ProgramSettings settings;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Only the first "=" separates, so "register = host=db port=5432" keeps "host=db
        // port=5432" as its value. The heading writeSettings puts in the file has no "=" and is
        // passed over here.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view name = trimmed(std::string_view(line).substr(0, eq));
        // The text settings are handled before the number check below, which would discard their
        // lines.
        if (name == "register") {
            settings.registerTarget = parseRegisterTarget(trimmed(std::string_view(line).substr(eq + 1)));
            continue;
        }
        if (name == "language") {
            if (const std::string value(trimmed(std::string_view(line).substr(eq + 1))); knownLanguage(value))
                settings.language = value;
            continue;
        }
        int value = 0;
        if (!wholeNumber(trimmed(std::string_view(line).substr(eq + 1)), value))
            continue;
        // 1440 minutes is taken and 1441 ignored; a size must be one of those offered, so 110 is
        // ignored too.
        if (name == "idle-lock-minutes" && value >= 0 && value <= kMaxIdleMinutes)
            settings.idleLockMinutes = value;
        else if (name == "interface-size" &&
                 std::find(kInterfaceSizes.begin(), kInterfaceSizes.end(), value) != kInterfaceSizes.end())
            settings.interfaceSize = value;
    }
    return settings;
}

std::string writeSettings(const std::filesystem::path& file, const ProgramSettings& settings) {
    // The idle lock and the register's place are the Administrator's: refused below the window too.
    if (!mayDo(Command::Settings))
        return notAllowedText();
    std::ostringstream text;
    text << "# Settings of the register's program, changed through its Settings window.\n"
         << "idle-lock-minutes = " << settings.idleLockMinutes << "\n"
         << "interface-size = " << settings.interfaceSize << "\n";
    // An empty text leaves its line out, and the next read then keeps the default.
    if (!settings.registerTarget.text.empty())
        text << "register = " << settings.registerTarget.text << "\n";
    if (!settings.language.empty())
        text << "language = " << settings.language << "\n";
    // The name is extended, not replaced, so the part lies in the same folder and the rename stays
    // within one file system.
    std::filesystem::path part = file;
    part += ".part";
    {
        // The part takes the settings file's place, mode and all: its owner's alone, whatever the
        // umask (the register's address is no one else's business). One left by a program stopped
        // here goes first, so that its mode is not the one kept.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        const int fd = createOwnerOnly(part, O_WRONLY | O_TRUNC);
        if (fd < 0)
            return notWritten(file, std::strerror(errno));
        int error = writeWhole(fd, text.str());
        // The descriptor is closed even after a failed write, and the first error is the one
        // reported. A failing close counts as well, since some file systems report a lost write
        // only there.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            std::filesystem::remove(part, ignored);
            return notWritten(file, std::strerror(error));
        }
    }
    // The old values must be read before the rename, after which the file holds the new ones.
    const ProgramSettings before = readSettings(file);
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return notWritten(file, ec.message());
    }
    // Each setting changed, by its name in the file, in the audit trail.
    std::string changes;
    // Idle minutes from 10 to 5 and a size from 100 to 125 give "idle-lock-minutes: 10 → 5;
    // interface-size: 100 → 125".
    const auto changed = [&](const char* name, const std::string& was, const std::string& now) {
        if (was != now)
            changes += (changes.empty() ? "" : "; ") + std::string(name) + ": " + was + " → " + now;
    };
    changed("idle-lock-minutes", std::to_string(before.idleLockMinutes), std::to_string(settings.idleLockMinutes));
    changed("interface-size", std::to_string(before.interfaceSize), std::to_string(settings.interfaceSize));
    changed("register", before.registerTarget.text, settings.registerTarget.text);
    changed("language", before.language, settings.language);
    appendAudit(AuditAction::Settings, "", "", changes);
    return "";
}

namespace {
std::string gSpokenLanguage = kEnglish;
} // namespace

const std::string& spokenLanguage() {
    return gSpokenLanguage;
}

void setSpokenLanguage(const std::string& language) {
    // The assert vanishes in a build with NDEBUG, so callers must pass a known name themselves.
    assert(knownLanguage(language));
    gSpokenLanguage = language;
}

bool knownLanguage(const std::string& name) {
    return name == kPortuguese || name == kEnglish;
}

std::string chooseLanguage(const std::string& commandLine, const std::string& settings,
                           const std::string& systemLocale) {
    if (knownLanguage(commandLine))
        return commandLine;
    if (knownLanguage(settings))
        return settings;
    // With "fr" on the command line, nothing in the settings and the locale "pt_PT.UTF-8", both
    // names are passed over and the prefix selects Portuguese. An empty locale gives English.
    return systemLocale.starts_with("pt") ? kPortuguese : kEnglish;
}

bool idleLockDue(std::chrono::steady_clock::time_point lastInput, std::chrono::steady_clock::time_point now,
                 int minutes) {
    // Zero minutes is tested first, as any elapsed time would otherwise count as due. With 10
    // minutes the lock is due at exactly 10:00 of silence, not at 9:59.
    return minutes > 0 && now - lastInput >= std::chrono::minutes(minutes);
}

} // namespace reg
