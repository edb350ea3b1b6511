// The register's full check in the background and the resumable replacement of a damaged
// register, on files damaged for real: the Name index changed where the quick check does not look,
// a crashed writer's journal lost or cut short, a process killed between the steps of a
// replacement. Each file is read back with a connection of its own.
#include "appdata/BackgroundCheck.h"
#include "appdata/Backups.h"
#include "support/AppDb.h"
#include "support/RegisterDamage.h"

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace reg {
namespace {

using test::fileBytes;

constexpr const char* kFile = "KAVET_Idosos.Sqlite";

// The names of the associates of a file, read with a connection of its own.
std::int64_t associatesIn(const fs::path& file) {
    return countRecords(file).associates.value_or(-1);
}

FileCheck waitFor(const BackgroundCheck& check) {
    for (int i = 0; i < 3000; ++i) {
        if (const std::optional<FileCheck> r = check.result())
            return *r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the background check never ended";
    return {};
}

// Runs replaceDamagedRegister in a child process that ends itself (_exit) right after `step`;
// true when it ended there.
bool replacementStoppedAt(const fs::path& backup, const std::string& step) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        setReplaceStepHookForTests([step](const char* done) {
            if (step == done)
                _exit(7);
        });
        replaceDamagedRegister(backup);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 7;
}

class RegisterRepair : public test::AppDbTest {
protected:
    fs::path file() const { return dir.path() / kFile; }
    // A register of `n` associates (MANY 1 … MANY n) and a backup of it, the register closed.
    fs::path registerWithBackup(int n, int addressLength) {
        EXPECT_NE(MYDATABASE(), nullptr);
        EXPECT_TRUE(test::insertAssociatesInBulk(file().string(), 1, n, addressLength));
        const SafetyOutcome backup = backupRegister();
        EXPECT_TRUE(backup.ok()) << backup.problem;
        resetMyDatabaseForTests();
        return backup.file;
    }
};

// Only the Name index is damaged: the quick check at start-up passes it, the full check in the
// background finds it and at once stops the register's connection writing, before the result
// is read.
TEST_F(RegisterRepair, TheBackgroundCheckFindsADamagedIndexAndStopsEveryWrite) {
    const fs::path backup = registerWithBackup(40, 10);
    ASSERT_TRUE(test::damageNameIndex(file().string(), "MANY 9"));
    EXPECT_TRUE(checkRegisterAtStart().ok()) << "the quick check was to miss it";
    ASSERT_NE(MYDATABASE(), nullptr);

    const BackgroundCheck check(file(), MYDATABASE()->oDb_->damageMark());
    const FileCheck found = waitFor(check);
    EXPECT_FALSE(found.ok());
    EXPECT_NE(found.problem.find("damaged"), std::string::npos) << found.problem;
    // The clerk's words hold none of SQLite's; those go behind the message's details, whole.
    EXPECT_EQ(found.problem.find("SQLite"), std::string::npos) << found.problem;
    EXPECT_EQ(found.problem.find("index"), std::string::npos) << found.problem;
    EXPECT_NE(found.details.find("index"), std::string::npos) << found.details;
    EXPECT_TRUE(registerDamaged());

    const std::string bytes = fileBytes(file().string());
    test::fillAssociate("AFTER THE CHECK");
    EXPECT_FALSE(MYDB_OPERATION("Insert", "Associate"));
    EXPECT_EQ(fileBytes(file().string()), bytes) << "a write reached the damaged register";

    // A copy of that register passes the quick check of the backups, not the full one: the offer
    // takes the backup of before.
    ASSERT_TRUE(fs::copy_file(file(), backupFolder() / backupName(stampOf(backupNow() + 3600))));
    const std::optional<BackupFile> good = newestGoodBackup({}, true);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->path, backup);
}

TEST_F(RegisterRepair, TheBackgroundCheckOfAGoodRegisterLeavesItsWritesAlone) {
    registerWithBackup(40, 10);
    ASSERT_NE(MYDATABASE(), nullptr);
    const BackgroundCheck check(file(), MYDATABASE()->oDb_->damageMark());
    EXPECT_TRUE(waitFor(check).ok());
    EXPECT_FALSE(registerDamaged());
    test::fillAssociate("AFTER THE CHECK");
    EXPECT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    EXPECT_EQ(associatesIn(file()), 41);
}

// Another program crashed in the middle of a write, and its journal was then lost (deleted, or
// the file copied without it) or cut short; the last session of this program ended cleanly. The
// file mixes old and half-written pages: the full check finds it.
TEST_F(RegisterRepair, AFileMixedByALostOrCutJournalIsFoundByTheFullCheck) {
    enum class Journal { Deleted, CutShort };
    for (const Journal journal : {Journal::Deleted, Journal::CutShort}) {
        SCOPED_TRACE(journal == Journal::Deleted ? "journal deleted" : "journal cut short");
        resetMyDatabaseForTests();
        fs::remove(file());
        fs::remove_all(backupFolder());
        registerWithBackup(3000, 200);
        markSessionClosed();
        ASSERT_TRUE(test::crashAWriterMidWrite(file().string()));
        const fs::path hot = file().string() + "-journal";
        if (journal == Journal::Deleted)
            fs::remove(hot);
        else
            test::cutFile(hot.string(), 50);
        checkRegisterAtStart(); // as the start does: SQLite rolls back what the journal still holds
        const FileCheck full = checkRegisterIntegrity(file());
        EXPECT_FALSE(full.ok()) << "the full check took a mixed file for a sound one";
    }
}

// The program is killed (for real: _exit in a child process) between setting the damaged register
// aside and putting the good copy in its place. The next start finishes the replacement; no
// empty register is made beside the good copy.
TEST_F(RegisterRepair, AReplacementKilledHalfWayIsFinishedAtTheNextStart) {
    const fs::path backup = registerWithBackup(600, 200);
    test::zeroMiddlePage(file().string());
    ASSERT_FALSE(checkRegisterAtStart().ok());

    ASSERT_TRUE(replacementStoppedAt(backup, "set aside")) << "the replacement did not stop between its steps";
    ASSERT_FALSE(fs::exists(file())) << "the register was not set aside";
    ASSERT_TRUE(fs::exists(file().string() + ".restoring"));

    // The next start.
    const FileCheck check = checkRegisterAtStart();
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_FALSE(fs::exists(file().string() + ".restoring"));
    EXPECT_EQ(associatesIn(file()), 600);
    EXPECT_EQ(test::integrityOf(file().string()), "ok");
    ASSERT_NE(MYDATABASE(), nullptr);
    EXPECT_EQ(*MYDB_COUNT("Associate"), size_t(600));
}

// Killed (for real) just after the damaged register was renamed aside, before its hot journal
// followed it: the next start moves the journal beside it too, so that SQLite never applies it
// to the good copy put in the register's place.
TEST_F(RegisterRepair, AJournalLeftByAReplacementKilledHalfWayNeverReachesTheGoodCopy) {
    const fs::path backup = registerWithBackup(3000, 200);
    ASSERT_TRUE(test::crashAWriterMidWrite(file().string()));
    const fs::path journal = file().string() + "-journal";
    const std::string journalBytes = fileBytes(journal.string());

    ASSERT_TRUE(replacementStoppedAt(backup, "register set aside"));
    ASSERT_TRUE(fs::exists(journal)) << "the journal was to be left behind";

    const FileCheck check = checkRegisterAtStart();
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(test::integrityOf(file().string()), "ok");
    EXPECT_EQ(associatesIn(file()), 3000);
    EXPECT_TRUE(fileBytes(file().string()) == fileBytes(backup.string())) << "the journal reached the good copy";
    bool kept = false;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        kept = kept ||
               (e.path().filename().string().starts_with(std::string(kFile) + ".damaged-") &&
                e.path().filename().string().ends_with("-journal") && fileBytes(e.path().string()) == journalBytes);
    EXPECT_TRUE(kept) << "the journal was not kept beside the damaged register";
}

// The register removed while a damaged one set aside is beside its place: the start says so
// instead of letting an empty register be made, and the offer of a backup puts one in its place.
TEST_F(RegisterRepair, NoEmptyRegisterIsMadeBesideADamagedOneSetAside) {
    const fs::path backup = registerWithBackup(600, 200);
    test::zeroMiddlePage(file().string());
    fs::rename(file(), file().string() + ".damaged-2026-12-16_08-15-00");
    const FileCheck check = checkRegisterAtStart();
    EXPECT_FALSE(check.ok());
    EXPECT_FALSE(fs::exists(file()));
    const SafetyOutcome out = replaceDamagedRegister(backup);
    ASSERT_TRUE(out.ok()) << out.problem;
    EXPECT_EQ(associatesIn(file()), 600);
    EXPECT_TRUE(checkRegisterAtStart().ok());
}

} // namespace
} // namespace reg
