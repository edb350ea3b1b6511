// The register's backups, checks and restores, on real files: another connection writing during
// a backup, a process killed in the middle of one, a year of daily backups under a test clock,
// restores, damaged backups and registers damaged on purpose.
#include "appdata/Backups.h"
#include "support/AppDb.h"
#include "support/Faults.h"
#include "support/RegisterDamage.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace reg {
namespace {

using test::fileBytes;

constexpr const char* kFile = "KAVET_Idosos.Sqlite";

bool insertAssociate(const std::string& name) {
    test::fillAssociate(name);
    return MYDB_OPERATION("Insert", "Associate");
}

// Many associates at once, with long addresses, so that the file spans many pages.
void insertMany(sqlite3* db, int from, int to) {
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(to) +
        ") INSERT INTO Associate (Name, Gender, Birth, RG, Cpf, Reg_Date, Res_Backyard, Res_Address, Res_District, "
        "Res_City, Res_UF, Res_Cep) SELECT 'MANY ' || i, 1, '1950-01-02', '1', '2', '2026-01-01', 1, "
        "printf('%.200c', 'R'), 'C', 'V', 1, '5' FROM n";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// Name → Phone of every associate in a file, read with a connection of its own.
std::map<std::string, std::string> associatesIn(const fs::path& file) {
    DbConnection db = CONNECT2DB(file.string());
    std::map<std::string, std::string> out;
    if (std::optional<RowList> rows = SQL(db.get(), "SELECT Name, Phone FROM Associate"))
        for (size_t r = 0; r < rows->size(); ++r)
            out[std::string(rows->textView(r, 0))] = std::string(rows->textView(r, 1));
    return out;
}

std::time_t at(int year, int month, int day, int hour = 9, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Every page from the fifth on overwritten at its start, as a crash without its journal leaves them.
void overwritePages(const fs::path& file) {
    std::string bytes = fileBytes(file.string());
    ASSERT_GT(bytes.size(), 12u * 4096);
    for (size_t i = 4 * 4096; i < bytes.size(); i += 4096)
        bytes.replace(i, 64, std::string(64, '\xA5'));
    test::writeFile(file.string(), bytes);
}

class Backups : public test::AppDbTest {
protected:
    Backups() {
        setBackupClock([this] { return now; });
    }
    ~Backups() override { setBackupClock(nullptr); }

    fs::path folder() const { return dir.path() / "Backups"; }
    sqlite3* db() { return sqliteHandle(MYDATABASE()->oDb_.get()); }

    std::time_t now = at(2026, 12, 16, 8, 15);
};

TEST_F(Backups, NamesCarryTheirMomentAndNothingElseIsTakenForABackup) {
    const Stamp s{2026, 12, 16, 8, 15, 2};
    EXPECT_EQ(backupName(s), "KAVET_Idosos_2026-12-16_08-15-02.Sqlite");
    EXPECT_EQ(backupName(s, 2), "KAVET_Idosos_2026-12-16_08-15-02_2.Sqlite");
    EXPECT_EQ(stampOfBackupName(backupName(s, 2)), s);
    EXPECT_EQ(stampText(s), "16/12/2026 08:15");
    for (const char* other : {"KAVET_Idosos_2026-12-16_08-15-02.Sqlite.part", "KAVET_Idosos.Sqlite",
                              "KAVET_Idosos_2026-13-16_08-15-02.Sqlite", "KAVET_Idosos_2026-12-16_08-15-02_.Sqlite",
                              "KAVET_Idosos_2026-12-16 08-15-02.Sqlite", "Other_2026-12-16_08-15-02.Sqlite"})
        EXPECT_FALSE(stampOfBackupName(other)) << other;
}

TEST_F(Backups, ABackupIsACheckedCopyWithEveryRecord) {
    ASSERT_TRUE(insertAssociate("ANA"));
    ASSERT_TRUE(insertAssociate("BIA"));
    const SafetyOutcome out = backupRegister();
    ASSERT_TRUE(out.ok()) << out.problem;
    EXPECT_EQ(out.file, folder() / "KAVET_Idosos_2026-12-16_08-15-00.Sqlite");
    EXPECT_EQ(associatesIn(out.file), associatesIn(dir.path() / kFile));
    const FileCheck check = checkRegisterFile(out.file, true);
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_EQ(check.associates, 2);
    EXPECT_EQ(check.users, 0);
    // A second one in the same second gets a name of its own; neither leaves a temporary file.
    const SafetyOutcome second = backupRegister();
    ASSERT_TRUE(second.ok()) << second.problem;
    EXPECT_EQ(second.file.filename(), "KAVET_Idosos_2026-12-16_08-15-00_2.Sqlite");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Backups, AFolderThatCannotBeWrittenIsReportedAndTheRegisterGoesOn) {
    ASSERT_TRUE(insertAssociate("ANA"));
    test::writeFile(folder().string(), "a file where the folder should be");
    const SafetyOutcome out = backupRegister();
    EXPECT_FALSE(out.ok());
    EXPECT_NE(out.problem.find("could not be made"), std::string::npos) << out.problem;
    EXPECT_TRUE(insertAssociate("BIA"));
}

TEST_F(Backups, AFullDiskLeavesNoBackupAndNoTemporaryFile) {
    insertMany(db(), 1, 2000);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SafetyOutcome out = backupRegister();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.problem.find("disk") != std::string::npos) << out.problem;
    EXPECT_TRUE(listBackups(folder()).empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 0);
    EXPECT_TRUE(insertAssociate("AFTER"));
    EXPECT_EQ(test::integrityOf(dir.file(kFile)), "ok");
}

// A year and a month of daily backups: at the end, the newest ten and the newest of each of the
// twelve months up to this one; never more along the way, and the newest always kept.
TEST_F(Backups, AYearOfDailyBackupsKeepsTheLastTenAndOnePerMonth) {
    ASSERT_TRUE(insertAssociate("ANA"));
    for (int i = 0; at(2025, 12, 1 + i) <= at(2026, 12, 31); ++i) {
        now = at(2025, 12, 1 + i);
        ASSERT_TRUE(dailyBackupDue());
        const SafetyOutcome out = backupRegister();
        ASSERT_TRUE(out.ok()) << out.problem;
        ASSERT_FALSE(dailyBackupDue());
        const std::vector<BackupFile> kept = listBackups(folder());
        ASSERT_LE(kept.size(), 22u);
        ASSERT_EQ(kept.front().path, out.file);
    }
    std::set<std::string> expected;
    for (int d = 22; d <= 31; ++d)
        expected.insert(backupName({2026, 12, d, 9, 0, 0}));
    const int lastDay[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    for (int m = 1; m <= 11; ++m)
        expected.insert(backupName({2026, m, lastDay[m - 1], 9, 0, 0}));
    std::set<std::string> kept;
    for (const BackupFile& b : listBackups(folder()))
        kept.insert(b.path.filename().string());
    EXPECT_EQ(kept, expected);
}

// Another program inserting all the time while the backup is made: the copy is one consistent
// state, holding every insert committed before it began.
TEST_F(Backups, ABackupOfARegisterBeingWrittenIsConsistent) {
    insertMany(db(), 1, 6000);
    resetMyDatabaseForTests();
    int fds[2], start[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe(start), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        char go = 0;
        if (read(start[0], &go, 1) != 1)
            _exit(1);
        sqlite3* w = nullptr;
        sqlite3_open_v2(kFile, &w, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(w, 60000);
        for (long long i = 1;; ++i) {
            const std::string sql =
                "INSERT INTO Associate (Name, Gender, Birth, RG, Cpf, Reg_Date, Res_Backyard, Res_Address, "
                "Res_District, Res_City, Res_UF, Res_Cep) VALUES ('W " +
                std::to_string(i) + "', 1, '1950-01-02', '1', '2', '2026-01-01', 1, 'R', 'C', 'V', 1, '5')";
            if (sqlite3_exec(w, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
            (void)!write(fds[1], &i, sizeof i);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    long long committed = 0, r = 0;
    auto drain = [&] {
        while (read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r))
            committed = r;
    };
    // The program opens the register first, as it would be open when another program starts writing.
    ASSERT_NE(MYDATABASE(), nullptr);
    ASSERT_EQ(write(start[1], "g", 1), 1);
    std::vector<std::pair<long long, fs::path>> backups;
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        drain();
        const long long before = committed;
        now += 60;
        const SafetyOutcome out = backupRegister();
        ASSERT_TRUE(out.ok()) << out.problem;
        backups.emplace_back(before, out.file);
    }
    drain();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_GT(committed, 20) << "the writer hardly wrote";
    for (const auto& [before, file] : backups) {
        EXPECT_EQ(test::integrityOf(file.string()), "ok");
        std::set<long long> written;
        for (const auto& [name, phone] : associatesIn(file))
            if (name.starts_with("W "))
                written.insert(std::stoll(name.substr(2)));
        // Every insert up to the last one in the copy, with no gap, and at least those committed before.
        const long long last = written.empty() ? 0 : *written.rbegin();
        EXPECT_GE(last, before) << file;
        EXPECT_EQ(static_cast<long long>(written.size()), last) << file;
    }
}

// A process ended in the middle of a backup: the register is intact, no half backup is listed,
// and the next backup works and clears what was left.
TEST_F(Backups, AProcessKilledDuringABackupLeavesTheRegisterIntactAndNoHalfBackup) {
    insertMany(db(), 1, 3000);
    const auto before = associatesIn(dir.path() / kFile);
    resetMyDatabaseForTests();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        if (!MYDATABASE())
            _exit(1);
        backupRegister([&](double) {
            char c = 'p';
            (void)!write(fds[1], &c, 1);
            pause(); // killed here, in the middle of the copy
        });
        _exit(2);
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    bool partial = false;
    for (const fs::directory_entry& e : fs::directory_iterator(folder()))
        partial = partial || e.path().extension() == ".part";
    EXPECT_TRUE(partial) << "the backup was not under way";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);

    EXPECT_TRUE(listBackups(folder()).empty());
    EXPECT_TRUE(checkRegisterAtStart().ok());
    EXPECT_EQ(associatesIn(dir.path() / kFile), before);
    ASSERT_NE(MYDATABASE(), nullptr);
    const SafetyOutcome out = backupRegister();
    ASSERT_TRUE(out.ok()) << out.problem;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
    EXPECT_EQ(associatesIn(out.file), before);
}

TEST_F(Backups, ARestoreBringsBackTheBackupAfterBackingUpTheRegisterAsItWas) {
    ASSERT_TRUE(insertAssociate("ANA"));
    ASSERT_TRUE(insertAssociate("BIA"));
    const SafetyOutcome backup = backupRegister();
    ASSERT_TRUE(backup.ok());
    const auto atBackup = associatesIn(backup.file);
    ASSERT_TRUE(insertAssociate("CAIO"));
    exec("UPDATE Associate SET Phone='999' WHERE Name='ANA'");
    exec("DELETE FROM Associate WHERE Name='BIA'");
    const auto changed = associatesIn(dir.path() / kFile);

    now += 3600;
    const SafetyOutcome out = restoreRegister(backup.file);
    ASSERT_TRUE(out.ok()) << out.problem;
    EXPECT_EQ(associatesIn(dir.path() / kFile), atBackup);
    EXPECT_EQ(test::integrityOf(dir.file(kFile)), "ok");
    // The register as it was before the restore is the newest backup: nothing is lost.
    const std::vector<BackupFile> all = listBackups(folder());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(associatesIn(all.front().path), changed);
    // The program goes on with the restored register.
    EXPECT_TRUE(insertAssociate("DORA"));
    EXPECT_EQ(associatesIn(dir.path() / kFile).size(), 3u);
    EXPECT_TRUE(sessionWrote());
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Backups, ADamagedOrForeignBackupIsRefusedAndNothingChanges) {
    insertMany(db(), 1, 600);
    const SafetyOutcome good = backupRegister();
    ASSERT_TRUE(good.ok());
    ASSERT_TRUE(insertAssociate("AFTER"));
    const fs::path bad = dir.path() / "bad.Sqlite";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"pages overwritten",
         [&] {
             fs::copy_file(good.file, bad);
             overwritePages(bad);
         },
         "damaged"},
        {"cut to half",
         [&] {
             std::string bytes = fileBytes(good.file.string());
             test::writeFile(bad.string(), bytes.substr(0, bytes.size() / 2));
         },
         "damaged"},
        {"not a database", [&] { test::writeFile(bad.string(), std::string(8192, 'x')); }, "not a database"},
        {"another program's database",
         [&] {
             DbConnection other = CONNECT2DB(bad.string(), true);
             MISCSQL(other.get(), "CREATE TABLE Associate (Name TEXT)");
         },
         "not a register of this program"},
    };
    const std::string registerBytes = fileBytes(dir.file(kFile));
    resetMyDatabaseForTests(); // so that the file's bytes can be compared
    ASSERT_NE(MYDATABASE(), nullptr);
    for (const auto& c : cases) {
        fs::remove(bad);
        c.make();
        const SafetyOutcome out = restoreRegister(bad);
        EXPECT_FALSE(out.ok()) << c.name;
        EXPECT_NE(out.problem.find(c.says), std::string::npos) << c.name << ": " << out.problem;
        EXPECT_EQ(fileBytes(dir.file(kFile)), registerBytes) << c.name;
        EXPECT_EQ(listBackups(folder()).size(), 1u) << c.name;
    }
}

// A register damaged on purpose, with its session not ended: the next start finds it before
// anything is written to it, and puts back the last good backup with every record committed
// before it; the damaged file is kept aside, unchanged.
TEST_F(Backups, ADamagedRegisterIsCaughtAtTheNextStartAndRestoredFromItsLastGoodBackup) {
    enum class Damage { PagesOverwritten, JournalLostAfterACrash };
    for (Damage damage : {Damage::PagesOverwritten, Damage::JournalLostAfterACrash}) {
        SCOPED_TRACE(damage == Damage::PagesOverwritten ? "pages overwritten" : "journal lost");
        resetMyDatabaseForTests();
        fs::remove_all(folder());
        fs::remove(kFile);
        ASSERT_NE(MYDATABASE(), nullptr);
        insertMany(db(), 1, 3000);
        markSessionOpen();
        now += 86400;
        const SafetyOutcome backup = backupRegister();
        ASSERT_TRUE(backup.ok());
        const auto atBackup = associatesIn(dir.path() / kFile);
        resetMyDatabaseForTests();

        if (damage == Damage::PagesOverwritten) {
            overwritePages(kFile);
        } else {
            // A writer whose changes spill into the file before it commits, killed there; then its
            // journal is lost (as a copy of the folder without it, or a tool that tidies up).
            ASSERT_TRUE(test::crashAWriterMidWrite(kFile));
            fs::remove(std::string(kFile) + "-journal");
        }
        const std::string damagedBytes = fileBytes(kFile);

        // The next start.
        EXPECT_FALSE(lastSessionEndedCleanly());
        const FileCheck check = checkRegisterAtStart();
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(fileBytes(kFile), damagedBytes) << "the check wrote to the damaged register";
        const std::optional<BackupFile> newest = newestGoodBackup();
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->path, backup.file);
        const SafetyOutcome out = replaceDamagedRegister(newest->path);
        ASSERT_TRUE(out.ok()) << out.problem;
        EXPECT_EQ(associatesIn(dir.path() / kFile), atBackup);
        EXPECT_EQ(test::integrityOf(dir.file(kFile)), "ok");
        std::vector<fs::path> aside;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("KAVET_Idosos.Sqlite.damaged-"))
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fileBytes(aside[0].string()), damagedBytes);
        ASSERT_NE(MYDATABASE(), nullptr);
        EXPECT_TRUE(insertAssociate("AFTER THE RESTORE"));
        fs::remove(aside[0]);
        markSessionClosed();
        EXPECT_TRUE(lastSessionEndedCleanly());
    }
}

} // namespace
} // namespace reg
