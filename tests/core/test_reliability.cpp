// Faults created for real against the program's data: a file that is read-only or not a database,
// a second process holding a write lock, a full disk, a process killed in the middle of writing,
// a file deleted or replaced under the running program, input at and past its limits, and
// expression texts written to hang. Each outcome is checked in the file afterwards.
#include "appdata/MyDatabase.h"
#include "core/Expr.h"
#include "logic/FormLogic.h"

#include "support/AppDb.h"
#include "support/Faults.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace reg::test {
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << static_cast<int>(s.kind) << ", \"" << s.text << "\", \"" << s.title << "\"}";
}
} // namespace reg::test

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

const char* const kFile = "KAVET_Idosos.Sqlite";

using test::fillAssociate;

bool insertAssociate(const std::string& name) {
    fillAssociate(name);
    return MYDB_OPERATION("Insert", "Associate");
}

// The names of the associates in the file, read with a connection of its own.
std::multiset<std::string> namesInFile(const std::string& path) {
    DbConnection db = CONNECT2DB(path);
    std::multiset<std::string> names;
    if (std::optional<RowList> rows = SQL(db.get(), "SELECT Name FROM Associate"))
        for (size_t r = 0; r < rows->size(); ++r)
            names.insert(std::string(rows->textView(r, 0)));
    return names;
}

// The record form's logic on a fake window: every input control of the table's form holds the
// buffer's value, except those given. Gives the layout SAVEDATA works on.
Layout formWithInput(test::FakeKit& kit, const std::string& table, const std::map<std::string, Value>& typed) {
    int pages = 0;
    Layout layout = layoutForm(*MYDB_TABSTRUCT(table), Operation::Insert, 890, 380, pages);
    for (const LayoutEntry& e : layout) {
        if (!isExaminedEntry(e))
            continue;
        auto it = typed.find(e.cName);
        kit.controls[{"Win_Edit", e.cControlName}] = it != typed.end() ? it->second : e.xValue;
    }
    return layout;
}

bool isWriteFailure(const Shown& s, const std::string& table) {
    return s.kind == MessageKind::Stop && s.text == "Failed Recording Registry:\nTable " + table;
}

// --- The file deleted or replaced while the program runs ------------------------------------------

using Moved = AppDbTest;

TEST_F(Moved, ADeletedOrReplacedFileIsToldOnTheNextOperationAndNothingIsWritten) {
    enum class Fault { Deleted, ReplacedByAnotherDatabase, ReplacedByACopyOfItself };
    for (Fault fault : {Fault::Deleted, Fault::ReplacedByAnotherDatabase, Fault::ReplacedByACopyOfItself}) {
        SCOPED_TRACE(static_cast<int>(fault));
        resetMyDatabaseForTests();
        std::filesystem::remove(kFile);
        ASSERT_TRUE(insertAssociate("ANA"));
        const std::string path = std::filesystem::absolute(kFile).string();

        switch (fault) {
        case Fault::Deleted:
            std::filesystem::remove(path);
            break;
        case Fault::ReplacedByAnotherDatabase: {
            DbConnection other = CONNECT2DB(dir.file("other.Sqlite"), true);
            ASSERT_TRUE(MISCSQL(other.get(), "CREATE TABLE Associate (Name char(40)); INSERT INTO Associate "
                                             "VALUES ('SOMEONE ELSE');"));
            other.reset();
            std::filesystem::rename(dir.file("other.Sqlite"), path);
            break;
        }
        case Fault::ReplacedByACopyOfItself:
            std::filesystem::copy_file(path, dir.file("copy.Sqlite"));
            std::filesystem::rename(dir.file("copy.Sqlite"), path);
            break;
        }
        const std::string after = test::fileBytes(path);
        kit.shown.clear();

        const std::string told = "The database file " + path +
                                 " was removed or replaced while the program was running. Nothing was read or "
                                 "written; restart the program.";
        // A read: one message, no rows (not the rows of the file that is gone).
        EXPECT_FALSE(MYDB_SELECT("Associate", "Name"));
        ASSERT_EQ(kit.shown, (std::vector<Shown>{{MessageKind::Stop, told, ""}}));

        // A write: the same message, then the write failure; the statement never ran.
        kit.shown.clear();
        fillAssociate("BIA");
        EXPECT_FALSE(MYDB_OPERATION("Insert", "Associate"));
        ASSERT_EQ(kit.shown.size(), 2u);
        EXPECT_EQ(kit.shown[0], (Shown{MessageKind::Stop, told, ""}));
        EXPECT_TRUE(isWriteFailure(kit.shown[1], "Associate")) << kit.shown[1].text;

        // Whatever now stands at the path is as the fault left it, and no file was made there.
        if (fault == Fault::Deleted)
            EXPECT_FALSE(std::filesystem::exists(path));
        else
            EXPECT_EQ(test::fileBytes(path), after);
        resetMyDatabaseForTests();
        if (fault != Fault::Deleted) {
            EXPECT_EQ(test::integrityOf(path), "ok");
        }
    }
}

// --- A read-only file or folder -------------------------------------------------------------------

using ReadOnly = AppDbTest;

TEST_F(ReadOnly, StartUpAndReadingWorkAndASaveFailsWithBothMessagesLeavingTheFileAlone) {
    ASSERT_TRUE(insertAssociate("ANA"));
    resetMyDatabaseForTests();
    const std::string path = dir.file(kFile);
    const std::string before = test::fileBytes(path);

    // Root passes any file mode, so the program runs as nobody here; only the owner changes.
    struct Case {
        const char* name;
        uid_t fileOwner;
        uid_t folderOwner;
        const char* sqliteSays;
    } cases[] = {
        {"file read-only", 0, test::kNobody, "attempt to write a readonly database"},
        {"folder read-only", test::kNobody, 0, "attempt to write a readonly database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(chown(dir.path().c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        kit.shown.clear();
        kit.released.clear();
        {
            test::Unprivileged nobody;
            if (!nobody.active())
                GTEST_SKIP() << "the test must run as root to act as another user";
            ASSERT_NE(MYDATABASE(), nullptr);
            EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
            std::optional<RowList> rows = MYDB_SELECT("Associate", "Name");
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->size(), 1u);
            EXPECT_EQ(rows->value(0, 0), Value{"ANA"});

            MYDB_OPERATION("Start", "Associate");
            FieldList& fields = *MYDB_TABSTRUCT("Associate");
            const std::vector<Value> buffer = [&] {
                std::vector<Value> v;
                for (const FieldDesc& f : fields)
                    v.push_back(f.xValue);
                return v;
            }();
            Layout form = formWithInput(kit, "Associate",
                                        {{"Name", Value{"BIA"}},
                                         {"Gender", Value{2}},
                                         {"Birth", Value{Date::fromYmd(1948, 2, 29)}},
                                         {"RG", Value{"77"}},
                                         {"Cpf", Value{"11144477735"}},
                                         {"Res_Address", Value{"RUA"}},
                                         {"Res_District", Value{"SUL"}}});
            EXPECT_EQ(SAVEDATA(form, fields, "Associate", "Insert"), "");
            ASSERT_EQ(kit.shown.size(), 2u);
            EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
            EXPECT_TRUE(
                kit.detailsOf(kit.shown[0]).starts_with(std::string(c.sqliteSays) + " Query : INSERT INTO Associate"))
                << kit.shown[0].text;
            EXPECT_TRUE(isWriteFailure(kit.shown[1], "Associate")) << kit.shown[1].text;
            // The form stays open, and its buffer is as before, ready for another Save.
            EXPECT_TRUE(kit.released.empty());
            for (size_t i = 0; i < fields.size(); ++i)
                EXPECT_EQ(fields[i].xValue, buffer[i]) << fields[i].cName;
            resetMyDatabaseForTests();
        }
        EXPECT_EQ(test::fileBytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    }
    EXPECT_EQ(test::integrityOf(path), "ok");
}

// --- A write lock held by another process ---------------------------------------------------------

using Locked = AppDbTest;

TEST_F(Locked, AWriteWaitsABoundedTimeThenFailsClearlyAndTheProgramGoesOn) {
    ASSERT_TRUE(insertAssociate("ANA"));
    const std::string path = dir.file(kFile);
    // No connection may cross the fork: SQLite's locks belong to the process.
    resetMyDatabaseForTests();
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* other = nullptr;
        char byte = 'L';
        if (sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO Activity_Table(Actv_Description) VALUES ('HALF');",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            byte = 'F';
        (void)!write(locked[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'L');

    // Reading goes on under another's write lock.
    ASSERT_NE(MYDATABASE(), nullptr);
    EXPECT_EQ(MYDB_COUNT("Associate"), 1u);
    EXPECT_TRUE(kit.shown.empty());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(insertAssociate("BIA"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // It waited for the lock, but not for long.
    EXPECT_GE(waited, std::chrono::seconds(2));
    EXPECT_LE(waited, std::chrono::seconds(30));
    ASSERT_EQ(kit.shown.size(), 2u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    // The save's transaction takes the write lock as it starts (with the entry of the audit trail it
    // writes), so the wait and the failure are its start's.
    EXPECT_TRUE(kit.detailsOf(kit.shown[0]).starts_with("database is locked Query : begin immediate transaction"))
        << kit.shown[0].text;
    EXPECT_TRUE(isWriteFailure(kit.shown[1], "Associate")) << kit.shown[1].text;

    (void)!write(release[1], "R", 1);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        close(fd);

    // Once the lock is gone the same write goes through; nothing of either attempt was left behind.
    kit.shown.clear();
    EXPECT_TRUE(insertAssociate("BIA"));
    EXPECT_TRUE(kit.shown.empty());
    resetMyDatabaseForTests();
    EXPECT_EQ(namesInFile(path), (std::multiset<std::string>{"ANA", "BIA"}));
    EXPECT_EQ(MYDB_COUNT("Activity_Table"), 0u);
    EXPECT_EQ(test::integrityOf(path), "ok");
}

// --- Another program holds the register at start-up -----------------------------------------------

// A read or an exclusive lock held by another connection to the file until released.
class HeldLock {
public:
    HeldLock(const std::string& path, const char* take) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(db_, take, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~HeldLock() { sqlite3_close(db_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

const char* const kInUse = "The register is in use by another program, which keeps it locked.\nClose that program, "
                           "or wait until it is done, and press Retry; Cancel ends this program.";

using InUse = AppDbTest;

TEST_F(InUse, AtStartUpTheUserIsAskedToRetryOrCancelAndNothingIsLeftHalfDone) {
    ASSERT_TRUE(insertAssociate("ANA"));
    const std::string path = dir.file(kFile);
    {
        // Another program's exclusive lock: Cancel ends the program without a further message.
        resetMyDatabaseForTests();
        HeldLock lock(path, "BEGIN EXCLUSIVE");
        kit.answers = {false};
        EXPECT_EQ(MYDATABASE(), nullptr);
        ASSERT_EQ(kit.questions.size(), 1u);
        EXPECT_EQ(kit.questions[0].text, kInUse);
        EXPECT_EQ(kit.questions[0].title, "Register in Use");
        EXPECT_TRUE(kit.shown.empty());
        EXPECT_EQ(kit.endings, 1);
    }
    // An index to be made at start-up while another program reads: the commit waits for the
    // reader; Retry, once it is done, makes the index, and no transaction is left open to swallow
    // the writes after it.
    resetMyDatabaseForTests();
    {
        DbConnection db = CONNECT2DB(path);
        ASSERT_TRUE(MISCSQL(db.get(), "DROP INDEX Associate_Name"));
    }
    kit.questions.clear();
    kit.endings = 0;
    HeldLock reader(path, "BEGIN; SELECT count(*) FROM Associate;");
    kit.whileAsked = [&] { reader.release(); };
    kit.answers = {true};
    ASSERT_NE(MYDATABASE(), nullptr);
    kit.whileAsked = nullptr;
    ASSERT_EQ(kit.questions.size(), 1u);
    EXPECT_EQ(kit.questions[0].text, kInUse);
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(kit.endings, 0);
    EXPECT_FALSE(inTransaction(MYDATABASE()->oDb_.get()));
    for (const char* name : {"BIA", "CAIO", "DORA"}) {
        ASSERT_TRUE(insertAssociate(name));
        EXPECT_EQ(namesInFile(path).count(name), 1u) << name << " is not in the file for another reader";
    }
    DbConnection other = CONNECT2DB(path);
    EXPECT_EQ(SQL(other.get(), "SELECT name FROM sqlite_master WHERE name='Associate_Name'")->size(), 1u);
}

// --- A file that is not a database ----------------------------------------------------------------

using NotADatabase = AppDbTest;

TEST_F(NotADatabase, CountsAsAFileThatCannotBeOpenedAndIsNeverWritten) {
    // A real database of a few pages, to be cut short.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(insertAssociate("ASSOCIATE NUMBER " + std::to_string(i) + std::string(30, 'X')));
    resetMyDatabaseForTests();
    const std::string database = test::fileBytes(dir.file(kFile));
    ASSERT_GT(database.size(), 4u * 4096);

    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"random bytes", noise},
        {"a text file", "Name;Birth\nANA;02/01/1950\nBIA;29/02/1948\n"},
        {"a database cut to half", database.substr(0, database.size() / 2)},
        {"a database cut inside its header", database.substr(0, 60)},
        {"a database cut inside its first page", database.substr(0, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetMyDatabaseForTests();
        kit.shown.clear();
        kit.endings = 0;
        test::writeFile(kFile, c.bytes);
        const test::FileIdentity identity = test::identityOf(kFile);

        EXPECT_EQ(MYDATABASE(), nullptr);
        EXPECT_EQ(kit.shown, (std::vector<Shown>{
                                 {MessageKind::Information, "Database can not be connected!", ""},
                                 {MessageKind::Stop, "Database could not Connected!", "Unable to Proceed"},
                             }));
        EXPECT_EQ(kit.endings, 1);
        EXPECT_EQ(test::fileBytes(kFile), c.bytes);
        EXPECT_EQ(test::identityOf(kFile), identity);
        EXPECT_FALSE(std::filesystem::exists(std::string(kFile) + "-journal"));
    }
}

// --- The disk fills up during a write -------------------------------------------------------------

// Inserts associates until a write fails (at most `limit` of them). Gives the names that went in.
std::multiset<std::string> fillUntilAWriteFails(int limit) {
    std::multiset<std::string> stored;
    const std::string padding(200, 'P');
    for (int i = 0; i < limit; ++i) {
        const std::string name = "FILLER " + std::to_string(i);
        fillAssociate(name);
        MYDB_FIELDVALUE("Associate", "Res_Complement", Value{padding});
        if (!MYDB_OPERATION("Insert", "Associate"))
            break;
        stored.insert(name);
    }
    return stored;
}

// After a write failed for want of space: SQLite's message and the write failure, a sound file
// holding every record that went in, and, once `makeRoom` has made room, writing goes on.
void expectFullDiskOutcome(test::FakeKit& kit, const std::string& path, const std::multiset<std::string>& stored,
                           const std::function<void()>& makeRoom) {
    ASSERT_GT(stored.size(), 10u);
    ASSERT_LT(stored.size(), 5000u) << "the space never ran out";
    ASSERT_EQ(kit.shown.size(), 2u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    // The record and its entry in the audit trail are one transaction: the space runs out in one of
    // its statements, or at its commit.
    const std::string details = kit.detailsOf(kit.shown[0]);
    EXPECT_TRUE(details.find(" Query : INSERT INTO Associate") != std::string::npos ||
                details.find(" Query : INSERT INTO Audit_Trail") != std::string::npos ||
                details.find(" Query : commit transaction") != std::string::npos)
        << details;
    EXPECT_TRUE(isWriteFailure(kit.shown[1], "Associate")) << kit.shown[1].text;
    EXPECT_EQ(test::integrityOf(path), "ok");
    EXPECT_EQ(namesInFile(path), stored);

    makeRoom();
    kit.shown.clear();
    EXPECT_TRUE(insertAssociate("AFTER"));
    EXPECT_TRUE(kit.shown.empty());
    resetMyDatabaseForTests();
    EXPECT_EQ(test::integrityOf(path), "ok");
    EXPECT_EQ(namesInFile(path).count("AFTER"), 1u);
}

using DiskFull = AppDbTest;

// A real full disk: a small file system of its own, in a mount namespace of this process only.
TEST_F(DiskFull, OnASmallFileSystemTheWriteFailsAndTheFileKeepsEveryEarlierRecord) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "mounting a file system is not permitted here; the file-size limit test covers a full disk";
    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here; the file-size limit test covers a full disk";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); } // lazily, whatever is still open there
    } unmount{disk};
    std::filesystem::current_path(disk);
    // Ballast, to free again once the disk is full.
    test::writeFile("ballast", std::string(64 * 1024, 'B'));

    const std::multiset<std::string> stored = fillUntilAWriteFails(5000);
    EXPECT_TRUE(kit.shown.empty() || kit.detailsOf(kit.shown[0]).starts_with("database or disk is full Query : "))
        << kit.shown[0].text;
    expectFullDiskOutcome(kit, disk + "/" + kFile, stored, [] { std::filesystem::remove("ballast"); });
    resetMyDatabaseForTests();
    std::filesystem::current_path(dir.path());
}

// The operating system's file-size limit: every write past it fails as on a full disk. Available
// to every process, so this runs wherever mounting is not permitted.
TEST_F(DiskFull, AtTheFileSizeLimitTheWriteFailsAndTheFileKeepsEveryEarlierRecord) {
    // The system's default ends a process that writes past the limit; the program must keep it
    // from doing so (the write then fails with EFBIG).
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(insertAssociate("FIRST"));
    const std::string path = dir.file(kFile);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = std::filesystem::file_size(path) + 48 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::multiset<std::string> stored = fillUntilAWriteFails(5000);
    stored.insert("FIRST");
    auto lift = [&] { setrlimit(RLIMIT_FSIZE, &old); };
    expectFullDiskOutcome(kit, path, stored, lift);
    lift(); // also when the outcome stopped short of making room
}

// A full disk when the register is first made: one message, the end, no half-made file.
TEST_F(DiskFull, AtStartUpOneMessageSaysSoAndTheProgramEnds) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    tiny.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    DSQLite* d = MYDATABASE();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(d, nullptr);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].title, "Unable to Proceed");
    EXPECT_TRUE(kit.shown[0].text.starts_with("The register KAVET_Idosos.Sqlite could not be made ready for use: "))
        << kit.shown[0].text;
    EXPECT_EQ(kit.endings, 1);
    EXPECT_EQ(test::integrityOf(dir.file(kFile)), "ok");
    DbConnection db = CONNECT2DB(dir.file(kFile));
    EXPECT_EQ(SQL(db.get(), "SELECT name FROM sqlite_master")->size(), 0u);
}

// --- A file damaged by a crash --------------------------------------------------------------------

using Damaged = AppDbTest;

// Once SQLite has found the file malformed, nothing more is written to it, and the user is told.
TEST_F(Damaged, AfterAMalformedErrorWritesAreRefusedWithAMessage) {
    ASSERT_TRUE(insertAssociate("ANA"));
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO Associate (Name, Gender, Birth, RG, Cpf, Reg_Date, Res_Backyard, Res_Address, Res_District, "
         "Res_City, Res_UF, Res_Cep) SELECT 'ASSOCIATE NUMBER ' || i || printf('%.30c', 'X'), 1, '1950-01-02', '1', "
         "'2', '2026-01-01', 1, 'R', 'C', 'V', 1, '5' FROM n");
    // The schema and every table's and index's first page come before the rows' pages.
    const std::optional<RowList> roots = query("SELECT max(rootpage) FROM sqlite_master");
    ASSERT_TRUE(roots && !roots->empty());
    const size_t firstRows = static_cast<size_t>(countAt(*roots, 0, 0)) + 2;
    resetMyDatabaseForTests();
    // The table's pages past the first few overwritten, as a crash without its journal leaves them.
    std::string bytes = test::fileBytes(dir.file(kFile));
    ASSERT_GT(bytes.size(), (firstRows + 8) * 4096);
    for (size_t i = firstRows * 4096; i < bytes.size(); i += 4096)
        bytes.replace(i, 64, std::string(64, '\x55'));
    test::writeFile(kFile, bytes);
    ASSERT_NE(test::integrityOf(dir.file(kFile)), "ok");

    ASSERT_NE(MYDATABASE(), nullptr);
    kit.shown.clear();
    EXPECT_FALSE(MYDB_SELECT("Associate", "Name,Phone", "", "Phone"));
    ASSERT_FALSE(kit.shown.empty());
    EXPECT_NE(kit.detailsOf(kit.shown[0]).find("malformed"), std::string::npos) << kit.shown[0].text;
    const std::string before = test::fileBytes(kFile);
    kit.shown.clear();
    EXPECT_FALSE(insertAssociate("NEW ONE"));
    // One message: the refusal says what happened; no "Failed Recording Registry" box after it.
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_TRUE(kit.shown[0].text.starts_with("The register file is damaged")) << kit.shown[0].text;
    EXPECT_EQ(test::fileBytes(kFile), before);
}

// --- The process killed in the middle of writing --------------------------------------------------

// What a writer reports after each write that returned success.
struct Report {
    char op; // 'I' inserted an associate named after seq, 'U' set the first one's Phone to seq, 'F' failed
    long long seq;
};

// The writer: inserts associates and changes the first one, through the record operations,
// reporting each success; runs until it is killed.
[[noreturn]] void writeUntilKilled(int out, long long seq) {
    if (!MYDATABASE()) {
        Report r{'F', 0};
        (void)!write(out, &r, sizeof r);
        _exit(1);
    }
    for (;; ++seq) {
        Report r{'I', seq};
        if (seq % 2 == 0) {
            r.op = MYDB_OPERATION("Read", "Associate", "Matricula=1") ? 'U' : 'F';
            MYDB_FIELDVALUE("Associate", "Phone", Value{std::to_string(seq)});
            if (r.op == 'U' && !MYDB_OPERATION("Update", "Associate", "Matricula=1"))
                r.op = 'F';
        } else if (!insertAssociate(std::string("W") + std::to_string(seq))) {
            r.op = 'F';
        }
        (void)!write(out, &r, sizeof r);
        if (r.op == 'F')
            _exit(1);
    }
}

using Killed = AppDbTest;

TEST_F(Killed, AtEveryRestartTheFileIsSoundAndHoldsEveryWriteThatSucceeded) {
    ASSERT_TRUE(insertAssociate("W0"));
    resetMyDatabaseForTests();
    const std::string path = dir.file(kFile);
    std::mt19937 random(20261215);
    std::set<long long> inserted{0};
    long long lastUpdate = -1;
    long long seq = 1;
    std::size_t writes = 0; // inserts and updates reported
    int rounds = 0;
    for (; rounds < 24; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(fds[1], seq);
        }
        close(fds[1]);
        Report r{};
        auto take = [&] {
            if (r.op == 'I')
                inserted.insert(r.seq);
            else if (r.op == 'U')
                lastUpdate = r.seq;
            writes += r.op == 'I' || r.op == 'U';
            seq = r.seq + 1;
            return r.op != 'F';
        };
        // Half the rounds kill the writer at any moment from its start (opening the file among
        // them), half only once it has written, so that every round of those kills it mid-loop.
        if (rounds % 2 == 1 && read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
            ASSERT_TRUE(take()) << "a write failed in round " << rounds;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 60000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        while (read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r))
            ASSERT_TRUE(take()) << "a write failed in round " << rounds;
        close(fds[0]);
        seq += 1; // the write in flight may have landed: never reuse its name

        // The restart: the program opens the file again.
        ASSERT_NE(MYDATABASE(), nullptr);
        ASSERT_EQ(test::integrityOf(path), "ok") << "round " << rounds;
        std::optional<RowList> rows = MYDB_SELECT("Associate", "Name,Phone", "", "Matricula");
        ASSERT_TRUE(rows);
        std::set<long long> found;
        for (size_t i = 0; i < rows->size(); ++i)
            found.insert(std::stoll(std::string(rows->textView(i, 0)).substr(1)));
        for (long long s : inserted)
            ASSERT_TRUE(found.count(s)) << "the reported insert W" << s << " is missing after round " << rounds;
        // The first associate's phone is the last reported change, or one made just before the kill.
        if (lastUpdate >= 0) {
            ASSERT_FALSE(rows->textView(0, 1).empty());
            EXPECT_GE(std::stoll(std::string(rows->textView(0, 1))), lastUpdate) << "round " << rounds;
        }
        resetMyDatabaseForTests();
    }
    // Each round that waits for a write before the kill has one, whatever the machine's load.
    EXPECT_GE(writes, static_cast<size_t>(rounds / 2)) << "too few writes to say anything";
    EXPECT_TRUE(kit.shown.empty());
}

// --- Input at and beyond its limits ---------------------------------------------------------------

using Input = AppDbTest;

TEST_F(Input, NumbersComeBackAsStoredToFifteenSignificantDigits) {
    ASSERT_NE(MYDATABASE(), nullptr);
    exec("CREATE TABLE Numbers (k integer, n decimal)");
    const struct {
        double stored;
        double read; // a double holds 15 significant decimal digits for sure, and SQLite writes no more
    } cases[] = {
        {0, 0},
        {2.5, 2.5},
        {-0.125, -0.125},
        {0.1, 0.1},
        {0.00001, 0.00001},
        {-1.5e-7, -1.5e-7},
        {12345678901234.5, 12345678901234.5},
        {1e300, 1e300},
        {-4.9e-324, -4.9e-324},
        {1e20, 1e20},
        {-9.87654321e25, -9.87654321e25},
        {4.9e-300, 4.9e-300},
        {9007199254740992.0, 9007199254740992.0},
        {1.7976931348623157e308, 1.7976931348623157e308},
        {-1.7976931348623157e308, -1.7976931348623157e308},
        {1.0 / 3, 0.333333333333333},
        {2.0 / 3 * 1e-10, 6.66666666666667e-11},
    };
    int k = 0;
    for (const auto& c : cases) {
        exec("INSERT INTO Numbers VALUES (" + std::to_string(++k) + ", " + C2SQL(Value{c.stored}, Dialect::Sqlite) +
             ")");
        std::optional<RowList> rows = query("SELECT n FROM Numbers WHERE k=" + std::to_string(k));
        ASSERT_TRUE(rows && rows->size() == 1);
        EXPECT_EQ(rows->value(0, 0).num(), c.read) << C2SQL(Value{c.stored}, Dialect::Sqlite);
    }
    EXPECT_TRUE(kit.shown.empty());
}

// Keys written into conditions: each record is found, changed and deleted as itself, and a key
// that reads as SQL matches no other row.
TEST_F(Input, TextsAndDatesGoThroughTheRecordOperationsUnchanged) {
    // A table keyed by a text, like the users', without the password hashing that is not tested here.
    DSQLite* d = MYDATABASE();
    d->_Table("Keyed", "Keyed by a text");
    d->_Field("Keyed", {.cName = "Code", .cType = "C", .nLen = 40, .lNotNull = true, .lPrimaryKey = true});
    d->_Field("Keyed", {.cName = "Note", .cType = "C", .nLen = 40});
    TABLE_CHECK(*d->_GetTable("Keyed"));
    TABLE_CREATE(d->oDb_.get(), *d->_GetTable("Keyed"));
    const std::vector<std::string> keys = {
        "O'NEIL",
        "' OR '1'='1",
        "A;DELETE FROM Keyed",
        "%",
        "_",
        "\"Q\"",
        "ação",
        "Кириллица",
        "漢字",
        "😀👩‍⚕️",
        "X' --",
        std::string(40, 'K'),
        std::string(41, 'L'),
        " lead",
        "trail ",
    };
    for (const std::string& key : keys) {
        MYDB_FIELDVALUE("Keyed", "Code", Value{key});
        MYDB_FIELDVALUE("Keyed", "Note", Value{key});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Keyed")) << key;
    }
    for (const std::string& key : keys) {
        MYDB_FIELDVALUE("Keyed", "Code", Value{key});
        const std::string where = MYDB_MOUNTWHERE("Keyed");
        EXPECT_EQ(query("SELECT Code FROM Keyed WHERE " + where)->size(), 1u) << where;
        MYDB_FIELDVALUE("Keyed", "Note", Value{""});
        ASSERT_TRUE(MYDB_OPERATION("Read", "Keyed", where)) << where;
        EXPECT_EQ(MYDB_FIELDVALUE("Keyed", "Code"), Value{key});
        EXPECT_EQ(MYDB_FIELDVALUE("Keyed", "Note"), Value{key});
        MYDB_FIELDVALUE("Keyed", "Note", Value{"changed " + key});
        ASSERT_TRUE(MYDB_OPERATION("Update", "Keyed", where)) << where;
    }
    std::optional<RowList> rows = query("SELECT Code, Note FROM Keyed");
    ASSERT_EQ(rows->size(), keys.size());
    for (size_t r = 0; r < rows->size(); ++r)
        EXPECT_EQ("changed " + std::string(rows->textView(r, 0)), rows->textView(r, 1));
    for (size_t i = 0; i < keys.size(); ++i) {
        MYDB_FIELDVALUE("Keyed", "Code", Value{keys[i]});
        ASSERT_TRUE(MYDB_OPERATION("Delete", "Keyed")) << keys[i];
        EXPECT_EQ(MYDB_COUNT("Keyed"), keys.size() - 1 - i) << keys[i];
    }

    int n = 0;
    for (Date birth : {Date::fromYmd(2024, 2, 29), Date::fromYmd(1900, 1, 1), Date::fromYmd(1900, 2, 28),
                       Date::fromYmd(1, 1, 1), Date::fromYmd(9999, 12, 31)}) {
        fillAssociate("BORN " + std::to_string(++n));
        MYDB_FIELDVALUE("Associate", "Birth", Value{birth});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
        MYDB_OPERATION("Start", "Associate");
        ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=" + std::to_string(n)));
        EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Birth"), Value{birth}) << dateToText(birth);
    }
    EXPECT_TRUE(kit.shown.empty());
}

// --- Expression texts written to hang -------------------------------------------------------------

class Hostile : public ::testing::Test {
protected:
    // Runs an action text that must compile; gives its answer and the error it showed ("" for none).
    std::pair<Value, std::string> run(const std::string& text) {
        std::string error;
        auto fn = exprCompileAction(text, error);
        EXPECT_TRUE(fn) << text << ": " << error;
        kit.shown.clear();
        Value answer = fn ? (*fn)({}) : Value{};
        EXPECT_LE(kit.shown.size(), 1u);
        return {answer, kit.shown.empty() ? "" : kit.shown[0].text};
    }
    test::FakeKit kit;
};

TEST_F(Hostile, PatternsThatWouldBacktrackForHoursAreRefusedAtOnce) {
    // Each of these runs for hours without a bound: backtracking in C, out of the hook's reach.
    const char* cases[] = {
        R"(string.find(("a"):rep(30), ".-.-.-.-.-b"))",
        R"((("a"):rep(30)):match(".-.-.-.-.-b"))",
        R"(for w in (("a"):rep(40)):gmatch("a*a*a*a*a*b") do end)",
        R"(string.gsub(("a"):rep(40), "a*a*a*a*a*a*a*b", "x"))",
        R"(string.find(("a"):rep(60), "a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?b"))",
        R"(string.find(("("):rep(3000), "%b()%b()%b()%b()x"))",
        R"(local s = ("a"):rep(5000000) return string.find(s, s:sub(2) .. "b", 1, true))",
        // Many small matches add up: each is charged to the same budget.
        R"(local s = ("a"):rep(200) for i = 1, 1e6 do s:find("a-b") end)",
    };
    for (const char* text : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto [answer, error] = run(text);
        EXPECT_EQ(answer, Value{}) << text;
        EXPECT_NE(error.find("pattern too complex for this text"), std::string::npos) << text << ": " << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << text;
    }
    // The patterns a rule really uses still work, on texts as long as a field's.
    const struct {
        const char* text;
        Value answer;
    } fine[] = {
        {R"(not string.find(ALLTRIM("  ANA "), ' ', 1, true))", Value{true}},
        {R"(("12/03/2024"):match("^(%d%d)/(%d%d)/(%d%d%d%d)$"))", Value{"12"}},
        {R"((("  a  b   c "):gsub("%s+", " ")))", Value{" a b c "}},
        {R"(select(2, ("maria@example.org"):gsub("[%w%.]+@[%w%.]+", "")))", Value{1}},
        {R"((function() local n = 0 for w in ("um dois tres"):gmatch("%a+") do n = n + 1 end return n end)())",
         Value{3}},
        {R"lua(string.find(("x"):rep(40) .. "(ok)", "%b()"))lua", Value{41}},
    };
    for (const auto& c : fine) {
        auto [answer, error] = run(c.text);
        EXPECT_EQ(answer, c.answer) << c.text;
        EXPECT_EQ(error, "") << c.text;
    }
}

TEST_F(Hostile, LoopsInsideLibraryFunctionsAndSlowInstructionsEndInTime) {
    const struct {
        const char* text;
        const char* error; // "" when the text is answered at once
        Value answer;
    } cases[] = {
        {"string.rep('', math.maxinteger)", "", Value{""}},
        {"('').rep('', 1e15, '')", "", Value{""}},
        {"table.move({}, 1, 1e12, 1)", "too many elements to move", Value{}},
        {"table.move({}, -math.maxinteger, math.maxinteger, 1, {})", "too many elements to move", Value{}},
        // Each comparison of two texts of many megabytes is one instruction.
        {"local a, b = ('x'):rep(7e6), ('x'):rep(7e6 - 1) .. 'x' while a == b do end", "time limit reached", Value{}},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto [answer, error] = run(c.text);
        EXPECT_EQ(answer, c.answer) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(error.empty(), std::string(c.error).empty()) << c.text << ": " << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.text;
    }
    // Moving a few elements still works.
    const Value moved = run("table.move({1, 2, 3}, 1, 3, 2)").first;
    EXPECT_EQ(moved, Value(List{Value{1}, Value{1}, Value{2}, Value{3}}));
}

TEST_F(Hostile, AResultHoldingTheSameTableOrTextManyTimesIsCutShort) {
    // Small in the state, but 2^64 values, or a hundred gigabytes, once written out in full.
    const char* cases[] = {
        "local t = {} t[1] = t t[2] = t return t",
        "local s, t = ('x'):rep(1e6), {} for i = 1, 1e5 do t[i] = s end return t",
        "local t = {} t[1] = t t[2] = t return ALLTRIM(t, t, t)",
    };
    for (const char* text : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto [answer, error] = run(text);
        EXPECT_TRUE(answer.isList()) << text;
        EXPECT_EQ(error, "") << text;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << text;
    }
    // A list of sensible size crosses whole.
    const Value whole = run("local t = {} for i = 1, 1000 do t[i] = {i, tostring(i)} end return t").first;
    ASSERT_TRUE(whole.isList());
    ASSERT_EQ(whole.list().size(), 1000u);
    EXPECT_EQ(whole.list()[999], Value(List{Value{1000}, Value{"1000"}}));
}

} // namespace
} // namespace reg
