// SQLite files opened apart from the register: what each open mode does with a file that is not
// there, and what a check tells of files made sound, made of garbage, or left with the journal of
// a write that did not finish; a file opened read-only is never changed, a journal included.
#include "sql/SqliteFile.h"

#include "support/Faults.h"
#include "support/TempDir.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace reg {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;

// Runs statements on a connection of the test's own; fails the test on an error.
void run(sqlite3* db, const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// A file of 2,000 rows of 500 bytes each, spread over many pages.
void makeSound(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    run(db, "CREATE TABLE T (Id INTEGER PRIMARY KEY, Body TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
            "SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO T (Body) SELECT printf('%.500c', 'A') FROM n;");
    sqlite3_close(db);
}

// The file and its journal as a process that died in the middle of a write leaves them: its
// changes already spilled into the file, the pages they replaced in the journal, the transaction
// never ended. Taken as a copy of both while another connection holds that write open.
void makeWithJournal(const fs::path& file) {
    const fs::path writing = file.string() + ".writing";
    makeSound(writing);
    sqlite3* db = nullptr;
    sqlite3_open(writing.c_str(), &db);
    run(db, "PRAGMA cache_size=10; BEGIN; UPDATE T SET Body = printf('%.500c', 'B');");
    fs::copy_file(writing, file);
    fs::copy_file(writing.string() + "-journal", file.string() + "-journal");
    run(db, "ROLLBACK;");
    sqlite3_close(db);
}

TEST(SqliteFileOpen, AFileThatIsNotThereIsMadeOnlyByCreate) {
    const struct {
        const char* name;
        OpenMode mode;
        FileFault fault;
    } cases[] = {
        {"read-only", OpenMode::ReadOnly, FileFault::CannotWrite},
        {"read-write", OpenMode::ReadWrite, FileFault::CannotWrite},
        {"create", OpenMode::Create, FileFault::None},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const fs::path file = dir.path() / "missing.Sqlite";
        FileStatus status;
        const SqliteFilePtr opened = openSqliteFile(file, c.mode, status);
        const bool opens = c.fault == FileFault::None;
        EXPECT_EQ(status.fault, c.fault) << c.name << ": " << status.sqliteText;
        EXPECT_EQ(opened != nullptr, opens) << c.name;
        EXPECT_EQ(fs::exists(file), opens) << c.name;
    }
}

TEST(SqliteFileCheck, EachFileIsToldForWhatItIsAndAReadOnlyCheckChangesNothing) {
    const struct {
        const char* name;
        void (*make)(const fs::path&);
        std::optional<std::string> finding; // none: the check cannot run
        FileFault fault;
    } cases[] = {
        {"a sound file", makeSound, "ok", FileFault::None},
        {"garbage", [](const fs::path& f) { test::writeFile(f.string(), std::string(8192, '\x5A')); }, std::nullopt,
         FileFault::NotADatabase},
        // Read-only, the journal cannot be rolled back into the file, and the file is not read as
        // if the unfinished write were in it.
        {"a journal of a write that did not finish", makeWithJournal, std::nullopt, FileFault::CannotWrite},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const fs::path file = dir.path() / "checked.Sqlite";
        const fs::path journal = file.string() + "-journal";
        c.make(file);
        const std::string bytes = fileBytes(file.string());
        const std::string journalBytes = fileBytes(journal.string());
        FileStatus status;
        SqliteFilePtr opened = openSqliteFile(file, OpenMode::ReadOnly, status);
        ASSERT_TRUE(opened) << c.name << ": " << status.sqliteText;
        EXPECT_EQ(checkIntegrity(*opened, true, {}, status), c.finding) << c.name;
        EXPECT_EQ(status.fault, c.fault) << c.name << ": " << status.sqliteText;
        opened.reset();
        // Compared whole, not printed: a file of pages says nothing read as text.
        EXPECT_TRUE(fileBytes(file.string()) == bytes) << c.name << ": the file was changed";
        EXPECT_TRUE(fileBytes(journal.string()) == journalBytes) << c.name << ": the journal was changed";
        EXPECT_EQ(fs::exists(journal), !journalBytes.empty()) << c.name;
    }
}

TEST(SqliteFileCheck, AFileOpenedToBeWrittenIsPutBackAsItsLastFinishedWriteLeftIt) {
    test::TempDir dir;
    const fs::path file = dir.path() / "recovered.Sqlite";
    makeWithJournal(file);
    FileStatus status;
    SqliteFilePtr opened = openSqliteFile(file, OpenMode::ReadWrite, status);
    ASSERT_TRUE(opened) << status.sqliteText;
    EXPECT_TRUE(readSchema(*opened).ok());
    EXPECT_EQ(checkIntegrity(*opened, true, {}, status), "ok");
    EXPECT_EQ(rowCount(*opened, "T"), 2000);
    EXPECT_EQ(tableColumns(*opened, "T"), (std::vector<std::string>{"Id", "Body"}));
    opened.reset();
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM T WHERE Body LIKE 'B%'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0) << "the unfinished write is still in the file";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace
} // namespace reg
