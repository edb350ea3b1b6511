// The settings file: what it keeps, what a damaged one gives, and the idle lock's rule.
#include "appdata/Settings.h"

#include "appdata/CommandLine.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace reg {
namespace {

using test::TempDir;

// The same file is rewritten on each round, so a value carried over from the round before would
// show up as a mismatch.
TEST(Settings, WhatIsWrittenIsReadBackAndAMissingFileGivesTheDefaults) {
    TempDir dir;
    const auto file = dir.file("KAVET_Idosos.settings");
    // Must come before the first write: the fresh folder holds no such file yet, and that is what
    // makes these values the defaults.
    const ProgramSettings defaults = readSettings(file);
    EXPECT_EQ(defaults.idleLockMinutes, 10);
    EXPECT_EQ(defaults.interfaceSize, 100);
    for (const ProgramSettings& s :
         {ProgramSettings{0, 150, parseRegisterTarget(""), ""},
          ProgramSettings{45, 200, parseRegisterTarget("postgresql://register@db1/register"), "pt_BR"},
          ProgramSettings{1, 125, parseRegisterTarget("sqlite:/home/office/KAVET_Idosos.Sqlite"), "en"}}) {
        // An empty answer means the write succeeded. A failure ends the test here, since the read
        // below would otherwise meet the file of an earlier round.
        ASSERT_EQ(writeSettings(file, s), "");
        const ProgramSettings back = readSettings(file);
        EXPECT_EQ(back.idleLockMinutes, s.idleLockMinutes);
        EXPECT_EQ(back.interfaceSize, s.interfaceSize);
        EXPECT_EQ(back.registerTarget, s.registerTarget);
        EXPECT_EQ(back.language, s.language);
    }
    // Into a folder that is not there: a reason, and nothing left behind.
    EXPECT_NE(writeSettings(dir.file("none/KAVET_Idosos.settings"), ProgramSettings{}), "");
}

// Each line stands alone: one not understood leaves its setting at the default.
TEST(Settings, LinesNotUnderstoodLeaveTheirSettingAtItsDefault) {
    TempDir dir;
    const auto file = dir.file("s.settings");
    // Defaults are 10 minutes and size 100, so a row expecting them shows the line was refused.
    // Zero minutes is accepted, -1 and "5 minutes" are not; sizes 125 and 200 are taken, 130 and
    // "150%" are not.
    const struct {
        const char* text;
        int minutes;
        int size;
    } cases[] = {
        {"idle-lock-minutes = 3\ninterface-size = 125\n", 3, 125},
        {"  idle-lock-minutes=0  \r\n", 0, 100},
        {"idle-lock-minutes = -1\ninterface-size = 130\n", 10, 100},
        {"idle-lock-minutes = 5 minutes\ninterface-size = 150%\n", 10, 100},
        {"idle-lock-minutes = 99999999999\n", 10, 100},
        {"# a comment\n\ngarbage\ninterface-size = 200", 10, 200},
        {"\xFF\xFE\x00binary", 10, 100},
    };
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // the read. Binary mode keeps "\r\n" as given, and truncation removes the previous case.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const ProgramSettings s = readSettings(file);
        EXPECT_EQ(s.idleLockMinutes, c.minutes) << c.text;
        EXPECT_EQ(s.interfaceSize, c.size) << c.text;
    }
}

// The command line over the settings over the system's locale; a name the program does not speak is
// passed over, and the file keeps the language only when one was chosen.
TEST(Settings, TheLanguageIsTheCommandLinesElseTheSettingsElseTheSystems) {
    // Each source is asked only when those before it give no language the program speaks. With
    // "fr", "klingon" and "de_DE" all three are passed over and English remains, while a pt_PT
    // locale is served by pt_BR.
    const struct {
        const char* commandLine;
        const char* settings;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"en", "pt_BR", "pt_BR", "en"},
        {"pt_BR", "en", "en_US", "pt_BR"},
        {"", "pt_BR", "en_US", "pt_BR"},
        {"", "en", "pt_BR", "en"},
        {"", "", "pt_BR", "pt_BR"},
        {"", "", "pt_PT", "pt_BR"},
        {"", "", "en_US", "en"},
        {"", "", "C", "en"},
        {"", "", "", "en"},
        {"fr", "klingon", "de_DE", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseLanguage(c.commandLine, c.settings, c.locale), c.expected)
            << c.commandLine << " / " << c.settings << " / " << c.locale;

    TempDir dir;
    const auto file = dir.file("KAVET_Idosos.settings");
    // The empty choice comes last, after "en" was stored, so it also proves that writing no
    // language clears the earlier one.
    for (const char* language : {"pt_BR", "en", ""}) {
        ProgramSettings s;
        s.language = language;
        ASSERT_EQ(writeSettings(file, s), "");
        EXPECT_EQ(readSettings(file).language, language);
    }
    // Unlike the system's locale, a setting of pt_PT is not matched to pt_BR: it reads as no
    // choice.
    std::ofstream(file, std::ios::trunc) << "language = pt_PT\n";
    EXPECT_EQ(readSettings(file).language, "");

    const struct {
        std::vector<std::string> args;
        const char* language;
        bool error;
    } lines[] = {
        {{"--lang", "pt_BR"}, "pt_BR", false}, {{"--lang=en"}, "en", false}, {{}, "", false}, {{"--lang"}, "", true},
        {{"--lang", "pt"}, "", true},
    };
    for (const auto& l : lines) {
        const CommandLine line = parseCommandLine(l.args);
        EXPECT_EQ(!line.error.empty(), l.error) << line.error;
        // A refused command line is checked for its error alone; the language in those rows is
        // only a filler.
        if (!l.error) {
            EXPECT_EQ(line.language, l.language);
        }
    }
}

TEST(Settings, TheIdleLockComesAfterTheMinutesSetAndNeverWithNone) {
    using namespace std::chrono;
    // Both times are passed in, so the test needs no waiting, and any starting point serves
    // because only the difference counts.
    const steady_clock::time_point input{};
    // The limit itself counts: 9 minutes 59 seconds is too early, 10 minutes exactly is due.
    EXPECT_FALSE(idleLockDue(input, input + minutes(10) - seconds(1), 10));
    EXPECT_TRUE(idleLockDue(input, input + minutes(10), 10));
    EXPECT_TRUE(idleLockDue(input, input + minutes(1), 1));
    // Zero minutes turns the lock off, rather than making it due at once.
    EXPECT_FALSE(idleLockDue(input, input + hours(100), 0));
}

} // namespace
} // namespace reg
