// The register's files are their owner's alone: each writer of the core makes its file 0600 (its
// folder 0700) under a umask that would leave it open to everyone (umask 0, as no desktop should
// have, so that only the writer's own mode can keep it closed), read back with stat; and the
// start-up's narrowing takes back what an older version left open, the register file only when the
// register is a file.
#include "appdata/Backups.h"
#include "appdata/PrivateFiles.h"
#include "appdata/Settings.h"
#include "logic/BrowseLogic.h"
#include "logic/ListExport.h"
#include "sql/SqliteFile.h"
#include "sql/Statements.h"

#include "support/AppDb.h"
#include "support/FileModes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace reg {
namespace {

namespace fs = std::filesystem;

using test::modeOf;
using test::Umask;

using FileModes = test::AppDbTest;

// Each writer, run under umask 0, gives the files it made; each must come back 0600 (a folder
// 0700). The register is made first in each case, by the program's own opening, as at a first start.
TEST_F(FileModes, EveryWriterMakesItsFilesForItsOwnerOnly) {
    const Umask open(0);
    const struct {
        const char* name;
        std::function<std::vector<fs::path>()> write;
        int mode;
    } cases[] = {
        {"the register made at the first start", [] { return std::vector<fs::path>{registerFile()}; }, 0600},
        {"the journal of a write under way",
         [this] {
             exec("BEGIN IMMEDIATE");
             exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('DANCE')");
             const std::vector<fs::path> made{registerFile().string() + "-journal"};
             EXPECT_TRUE(fs::exists(made[0]));
             return made;
         },
         0600},
        {"the WAL and shared memory of a write under way",
         [this] {
             exec("ROLLBACK");
             EXPECT_TRUE(query("PRAGMA journal_mode=WAL"));
             exec("BEGIN IMMEDIATE");
             exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('DANCE')");
             return std::vector<fs::path>{registerFile().string() + "-wal", registerFile().string() + "-shm"};
         },
         0600},
        {"a backup into the Backups folder",
         [this] {
             exec("COMMIT");
             const SafetyOutcome out = backupRegister();
             EXPECT_TRUE(out.ok()) << out.problem;
             return std::vector<fs::path>{out.file};
         },
         0600},
        {"the Backups folder", [] { return std::vector<fs::path>{backupFolder()}; }, 0700},
        {"SQLite's online backup into a new file (every copy of the register is one)",
         [this] {
             const fs::path chosen = dir.path() / "stick" / "copy.Sqlite";
             fs::create_directory(chosen.parent_path());
             EXPECT_TRUE(copyDatabase(*MYDATABASE()->oDb_, chosen, {}).ok());
             return std::vector<fs::path>{chosen};
         },
         0600},
        {"the settings file",
         [] {
             ProgramSettings settings;
             settings.idleLockMinutes = 5;
             EXPECT_EQ(writeSettings(settingsFile(), settings), "");
             EXPECT_EQ(readSettings(settingsFile()).idleLockMinutes, 5);
             return std::vector<fs::path>{settingsFile()};
         },
         0600},
        {"a list exported to a CSV file",
         [this] {
             EXPECT_TRUE(test::insertAssociate("ANA"));
             BrowseState s;
             EXPECT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, {}, 1920, 1080));
             s._ARETURN_SQL = queryRows(s);
             const fs::path csv = dir.path() / "list.csv";
             EXPECT_EQ(exportList(s, csv.string(), {}), ExportResult::Done);
             return std::vector<fs::path>{csv};
         },
         0600},
        {"the marks of a session and of damage found",
         [] {
             markSessionOpen();
             noteDamageFound();
             std::vector<fs::path> marks;
             for (const fs::directory_entry& e : fs::directory_iterator(registerFile().parent_path()))
                 if (e.path().filename().string().starts_with("."))
                     marks.push_back(e.path());
             EXPECT_EQ(marks.size(), 2u);
             return marks;
         },
         0600},
    };
    ASSERT_TRUE(MYDATABASE());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& made : c.write())
            EXPECT_EQ(modeOf(made), c.mode) << made;
    }
}

// A register, a backup, the Backups folder and the settings file made open to everyone (as an
// older version made them under the usual umask) are narrowed, and counted once: a second pass
// finds nothing. On a server the register's file is no part of the register and is left alone,
// while the Backups folder still is.
TEST_F(FileModes, TheStartTakesBackWhatWasOpenToOthersOnce) {
    const struct {
        const char* name;
        bool registerIsFile;
        int registerFiles, backups;
        int registerMode;
    } cases[] = {
        {"a register file", true, 2, 3, 0600},
        {"a register on a server", false, 0, 3, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MYDATABASE());
        const SafetyOutcome backup = backupRegister();
        ASSERT_TRUE(backup.ok()) << backup.problem;
        resetMyDatabaseForTests();
        ASSERT_EQ(writeSettings(settingsFile(), {}), "");
        const fs::path aside = registerFile().string() + ".damaged-2026-12-01_10-00-00";
        fs::copy_file(registerFile(), aside, fs::copy_options::overwrite_existing);
        const fs::path part = backupFolder() / "left.part";
        std::ofstream(part) << "x";
        for (const fs::path& p : {registerFile(), aside, backup.file, part, settingsFile()})
            ASSERT_EQ(::chmod(p.c_str(), 0644), 0) << p;
        ASSERT_EQ(::chmod(backupFolder().c_str(), 0755), 0);

        const NarrowedFiles first = keepRegisterFilesPrivate(c.registerIsFile);
        EXPECT_EQ(first.registerFiles, c.registerFiles);
        EXPECT_EQ(first.backups, c.backups);
        EXPECT_TRUE(first.settings);
        EXPECT_TRUE(first.worthTelling());
        EXPECT_EQ(modeOf(registerFile()), c.registerMode);
        EXPECT_EQ(modeOf(aside), c.registerMode);
        for (const fs::path& p : {backup.file, part, settingsFile()})
            EXPECT_EQ(modeOf(p), 0600) << p;
        EXPECT_EQ(modeOf(backupFolder()), 0700);

        const NarrowedFiles again = keepRegisterFilesPrivate(c.registerIsFile);
        EXPECT_EQ(again.registerFiles, 0);
        EXPECT_EQ(again.backups, 0);
        EXPECT_FALSE(again.settings);
        EXPECT_FALSE(again.worthTelling());
        fs::remove_all(backupFolder());
        fs::remove(aside);
    }
}

// The settings file alone open to others is narrowed without troubling the clerk: it holds no
// associate's data.
TEST_F(FileModes, TheSettingsFileAloneIsNarrowedWithoutAWord) {
    ASSERT_EQ(writeSettings(settingsFile(), {}), "");
    ASSERT_EQ(::chmod(settingsFile().c_str(), 0666), 0);
    const NarrowedFiles narrowed = keepRegisterFilesPrivate(true);
    EXPECT_TRUE(narrowed.settings);
    EXPECT_FALSE(narrowed.worthTelling());
    EXPECT_EQ(modeOf(settingsFile()), 0600);
}

} // namespace
} // namespace reg
