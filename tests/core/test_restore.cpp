// A backup put back into a register that was written to since: what the restore takes out of the
// register, counted table by table before it is confirmed, and the users, who are the register's
// access list and stay as they are now (passwords and all), even with a backup that holds none.
// Each file is read back with a connection of its own.
#include "appdata/Backups.h"
#include "support/AppDb.h"
#include "support/Faults.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <map>

namespace reg {
namespace {

using test::fileBytes;
using test::insertAssociate;

constexpr const char* kFile = "KAVET_Idosos.Sqlite";

bool insertUser(const std::string& login, const std::string& password) {
    MYDB_OPERATION("Start", "User");
    MYDB_FIELDVALUE("User", "Login", Value{login});
    MYDB_FIELDVALUE("User", "Password", Value{password});
    return MYDB_OPERATION("Insert", "User");
}

bool insertActivity(const std::string& description) {
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{description});
    return MYDB_OPERATION("Insert", "Activity_Table");
}

// Column 0 → column 1 of every row a query gives, read from the file with a connection of its own.
std::map<std::string, std::string> pairsIn(const fs::path& file, const std::string& sql) {
    DbConnection db = CONNECT2DB(file.string());
    std::map<std::string, std::string> out;
    if (std::optional<RowList> rows = SQL(db.get(), sql))
        for (size_t r = 0; r < rows->size(); ++r)
            out[std::string(rows->textView(r, 0))] = std::string(rows->textView(r, 1));
    return out;
}

std::map<std::string, std::string> usersIn(const fs::path& file) {
    return pairsIn(file, "SELECT Login, Password FROM User");
}

std::map<std::string, std::string> associatesIn(const fs::path& file) {
    return pairsIn(file, "SELECT Name, Phone FROM Associate");
}

// The first column of a query's first row, as a number, read with a connection of its own.
sqlite3_int64 firstNumber(const char* file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_int64 n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// Overwrites the page of a table's root in a file closed by the program, with bytes.
void overwriteRootPage(const char* table) {
    const std::string sql = std::string("SELECT rootpage FROM sqlite_master WHERE name='") + table + "'";
    const auto page = static_cast<size_t>(firstNumber(kFile, sql.c_str())) - 1;
    const auto size = static_cast<size_t>(firstNumber(kFile, "PRAGMA page_size"));
    std::string bytes = fileBytes(kFile);
    ASSERT_GE(bytes.size(), (page + 1) * size);
    bytes.replace(page * size, size, std::string(size, '\xA5'));
    test::writeFile(kFile, bytes);
}

class Restore : public test::AppDbTest {
protected:
    Restore() {
        setBackupClock([this] { return now; });
    }
    ~Restore() override { setBackupClock(nullptr); }

    fs::path folder() const { return dir.path() / "Backups"; }
    fs::path registerPath() const { return dir.path() / kFile; }

    // A backup of the register as it is, one minute after the last.
    fs::path backUp() {
        now += 60;
        const SafetyOutcome out = backupRegister();
        EXPECT_TRUE(out.ok()) << out.problem;
        return out.file;
    }

    std::time_t now = 1'800'000'000;
};

// The users after a restore are today's, whatever the backup held: none (the first start's backup),
// a user removed since, an old password.
TEST_F(Restore, TodaysUsersAndTheirPasswordsStayWhateverTheBackupHolds) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> atBackup;
    } cases[] = {
        {"the first start's backup, with no users", {}},
        {"a backup with a user removed since and an old password", {{"ADMIN", "old1"}, {"JOSE", "jose1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetMyDatabaseForTests();
        fs::remove_all(folder());
        fs::remove(kFile);
        ASSERT_NE(MYDATABASE(), nullptr);
        for (const auto& [login, password] : c.atBackup)
            ASSERT_TRUE(insertUser(login, password));
        ASSERT_TRUE(insertAssociate("ANA"));
        const fs::path backup = backUp();
        // Since the backup: an associate, a new user, another password, a user removed.
        ASSERT_TRUE(insertAssociate("BIA"));
        exec("DELETE FROM User");
        ASSERT_TRUE(insertUser("ADMIN", "new1"));
        ASSERT_TRUE(insertUser("MARIA", "maria1"));
        const auto todays = usersIn(registerPath());
        ASSERT_EQ(todays.size(), 2u);

        now += 60;
        const SafetyOutcome out = restoreRegister(backup);
        ASSERT_TRUE(out.ok()) << out.problem;
        EXPECT_EQ(usersIn(registerPath()), todays);
        EXPECT_EQ(associatesIn(registerPath()), associatesIn(backup));
        EXPECT_EQ(test::integrityOf(registerPath().string()), "ok");
        // The backup made first holds the register as it was; the copy with today's users is gone.
        EXPECT_EQ(associatesIn(listBackups(folder()).front().path).size(), 2u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
        EXPECT_TRUE(insertAssociate("AFTER"));
    }
}

// Today's users cannot be read (their table's page overwritten): a restore that keeps them changes
// nothing; one that takes the backup's, as after a damage, puts those in; one that would take the
// users of a backup that holds none is refused.
TEST_F(Restore, UsersThatCannotBeReadAreNeverReplacedByNobody) {
    ASSERT_TRUE(insertAssociate("ANA"));
    const fs::path noUsers = backUp();
    ASSERT_TRUE(insertUser("ADMIN", "secret1"));
    const fs::path withUsers = backUp();
    ASSERT_TRUE(insertAssociate("BIA"));
    resetMyDatabaseForTests();
    overwriteRootPage("User");
    const std::string bytes = fileBytes(kFile);
    ASSERT_NE(MYDATABASE(), nullptr);

    SafetyOutcome out = restoreIntoRegister(withUsers, {}, UsersOnRestore::Today);
    EXPECT_FALSE(out.ok());
    EXPECT_NE(out.problem.find("users of the register as it is now cannot be read"), std::string::npos) << out.problem;
    out = restoreIntoRegister(noUsers, {}, UsersOnRestore::OfBackup);
    EXPECT_FALSE(out.ok());
    EXPECT_NE(out.problem.find("holds no users"), std::string::npos) << out.problem;
    resetMyDatabaseForTests();
    EXPECT_EQ(fileBytes(kFile), bytes) << "a refused restore wrote to the register";
    ASSERT_NE(MYDATABASE(), nullptr);

    out = restoreIntoRegister(withUsers, {}, UsersOnRestore::OfBackup);
    ASSERT_TRUE(out.ok()) << out.problem;
    EXPECT_EQ(usersIn(registerPath()), usersIn(withUsers));
    EXPECT_EQ(test::integrityOf(registerPath().string()), "ok");
}

// A damaged register replaced at start-up by a backup with a user removed since: the damaged
// register's users are kept when they can still be read; when their own page is damaged, the
// backup's stay, and that is noted for the clerk.
TEST_F(Restore, AReplacedDamagedRegisterKeepsItsUsersWhenTheyCanBeRead) {
    const struct {
        const char* damaged;
        bool backupsUsers;
    } cases[] = {{"Associate", false}, {"User", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        resetMyDatabaseForTests();
        fs::remove_all(folder());
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with(kFile))
                fs::remove(e.path());
        ASSERT_NE(MYDATABASE(), nullptr);
        ASSERT_TRUE(insertUser("JOSE", "jose1"));
        ASSERT_TRUE(insertAssociate("ANA"));
        const fs::path backup = backUp();
        exec("DELETE FROM User");
        ASSERT_TRUE(insertUser("ADMIN", "new1"));
        const auto todays = usersIn(registerPath());
        resetMyDatabaseForTests();
        overwriteRootPage(c.damaged);

        now += 60;
        const SafetyOutcome out = replaceDamagedRegister(backup);
        ASSERT_TRUE(out.ok()) << out.problem;
        EXPECT_EQ(replacementHasBackupsUsers(), c.backupsUsers);
        EXPECT_EQ(usersIn(registerPath()), c.backupsUsers ? usersIn(backup) : todays);
        EXPECT_EQ(associatesIn(registerPath()), associatesIn(backup));
        EXPECT_EQ(test::integrityOf(registerPath().string()), "ok");
    }
}

// What a restore would take out, counted by key table by table; the register left as it was.
TEST_F(Restore, ChangesSinceTheBackupAreCountedByKey) {
    for (const char* name : {"ANA", "BIA", "CAIO"})
        ASSERT_TRUE(insertAssociate(name));
    ASSERT_TRUE(insertActivity("DANCE"));
    ASSERT_TRUE(insertUser("ADMIN", "secret1"));
    const fs::path backup = backUp();
    ChangesSinceBackup none = changesSinceBackup(backup);
    ASSERT_TRUE(none.ok()) << none.problem;
    EXPECT_FALSE(none.associates.any() || none.activities.any() || none.users.any());

    for (const char* name : {"DORA", "EVA"})
        ASSERT_TRUE(insertAssociate(name));
    exec("UPDATE Associate SET Phone='999' WHERE Name='ANA'");
    exec("DELETE FROM Associate WHERE Name='BIA'");
    ASSERT_TRUE(insertActivity("CHOIR"));
    ASSERT_TRUE(insertActivity("CHESS"));
    exec("DELETE FROM User");
    ASSERT_TRUE(insertUser("ADMIN", "other1"));
    const std::string before = fileBytes(kFile);

    const ChangesSinceBackup c = changesSinceBackup(backup);
    ASSERT_TRUE(c.ok()) << c.problem;
    const struct {
        const char* table;
        TableChanges got, expected;
    } tables[] = {
        {"associates", c.associates, {2, 1, 1}},
        {"activities", c.activities, {2, 0, 0}},
        {"users", c.users, {0, 1, 0}},
    };
    for (const auto& t : tables) {
        EXPECT_EQ(t.got.added, t.expected.added) << t.table;
        EXPECT_EQ(t.got.changed, t.expected.changed) << t.table;
        EXPECT_EQ(t.got.removed, t.expected.removed) << t.table;
    }
    struct stat st {};
    ASSERT_EQ(stat(kFile, &st), 0);
    EXPECT_EQ(c.lastWritten, st.st_mtime);
    EXPECT_EQ(fileBytes(kFile), before);
}

// A backup made by an earlier version, without the tables a register has gained since (the users'
// roles, the audit trail, the classes and what they hold): it passes its check, is put back, and
// the register has those tables again at once, empty but for what today keeps (the trail).
TEST_F(Restore, ABackupFromBeforeTheLaterTablesIsRestoredAndGetsThem) {
    ASSERT_TRUE(insertAssociate("ANA"));
    ASSERT_TRUE(insertUser("ADMIN", "Segredo-Forte-1"));
    const fs::path backup = backUp();
    const char* later[] = {"Attendance", "Class_Session", "Enrolment", "Activity_Class", "Audit_Trail", "User_Role"};
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(backup.c_str(), &db), SQLITE_OK);
        for (const char* table : later)
            ASSERT_EQ(sqlite3_exec(db, ("DROP TABLE " + std::string(table)).c_str(), nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << table;
        sqlite3_close(db);
    }
    ASSERT_TRUE(insertAssociate("BIA"));
    const FileCheck check = checkRegisterFile(backup, true);
    EXPECT_TRUE(check.ok()) << check.problem;
    const SafetyOutcome restored = restoreRegister(backup);
    ASSERT_TRUE(restored.ok()) << restored.problem;
    EXPECT_EQ(associatesIn(registerPath()).size(), 1u);
    for (const char* table : later) {
        const std::string sql = std::string("SELECT count(*) FROM sqlite_master WHERE name='") + table + "'";
        EXPECT_EQ(firstNumber(kFile, sql.c_str()), 1) << table;
    }
    EXPECT_EQ(test::integrityOf(registerPath().string()), "ok");
    // The register opened on it keeps its references, as any register does.
    const std::optional<RowList> on = query("PRAGMA foreign_keys");
    ASSERT_TRUE(on && !on->empty());
    EXPECT_EQ(countAt(*on, 0, 0), 1);
    EXPECT_FALSE(MISCSQL(MYDATABASE()->oDb_.get(), "INSERT INTO Enrolment (Matricula, Class_Cod, Since, State) VALUES "
                                                   "(1, 77, '2026-01-01', 1)"));
}

// A backup whose rows name records no longer there (written by another tool with its references off)
// does not pass its check, and is not put back.
TEST_F(Restore, ABackupWithRowsNamingRecordsNoLongerThereIsRefused) {
    ASSERT_TRUE(insertAssociate("ANA"));
    const fs::path backup = backUp();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(backup.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA foreign_keys=OFF; INSERT INTO Enrolment (Matricula, Class_Cod, Since, State) "
                               "VALUES (1, 77, '2026-01-01', 1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const FileCheck check = checkRegisterFile(backup, false);
    EXPECT_EQ(check.problem, "rows of its table Enrolment name records that are no longer there");
    EXPECT_FALSE(restoreRegister(backup).ok());
    EXPECT_EQ(firstNumber(kFile, "SELECT count(*) FROM Enrolment"), 0);
}

} // namespace
} // namespace reg
