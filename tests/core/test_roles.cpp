// Who may do what, below the screens: each role's commands through the record operations and the
// entry points of exports, backups, restores, moves and settings, called directly, on the SQLite file
// and on a PostgreSQL database; what a refused command leaves (nothing), read back with a connection
// of its own; the user's role written with the user; the migration of a register from before roles.
#include "appdata/Backups.h"
#include "appdata/MoveRegister.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "appdata/Settings.h"
#include "appdata/UserRules.h"
#include "core/ProgramValues.h"
#include "logic/BrowseLogic.h"
#include "logic/ListExport.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/EitherRegister.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace reg {
namespace {

const char* const kNotAllowed = "Your profile does not allow this. Ask an administrator.";
const char* const kLastAdministrator = "The register must keep at least one administrator.";

// One record operation as a screen would run it: Insert from a fresh buffer, Update and Delete on
// the record read. True when the operation reported success.
struct RecordCase {
    const char* name;
    const char* table;
    const char* operation;
    const char* condition; // the record read first (Update, Delete)
    const char* field;     // changed before an Insert or an Update
    Value value;
    bool administrator, clerk, reader; // whether each role may
};

const RecordCase kRecordCases[] = {
    {"insert an associate", "Associate", "Insert", "", "Name", Value{"JOANA NOVA"}, true, true, false},
    {"change an associate", "Associate", "Update", "Matricula=1", "Name", Value{"MARIA SOUZA"}, true, true, false},
    {"anonymise an associate", "Associate", "Anonymise", "Matricula=1", "", Value{}, true, false, false},
    {"delete an associate", "Associate", "Delete", "Matricula=1", "", Value{}, true, false, false},
    {"insert an activity", "Activity_Table", "Insert", "", "Actv_Description", Value{"DANCA"}, true, true, false},
    {"change an activity", "Activity_Table", "Update", "Actv_Cod=1", "Actv_Description", Value{"CANTO"}, true, true,
     false},
    {"delete an activity", "Activity_Table", "Delete", "Actv_Cod=1", "", Value{}, true, false, false},
    {"insert a user", "User", "Insert", "", "Login", Value{"NOVO"}, true, false, false},
    {"change a user's role", "User", "Update", "Login='READER'", "Role", Value{1}, true, false, false},
    {"delete a user", "User", "Delete", "Login='READER'", "", Value{}, true, false, false},
    {"write a role by itself", "User_Role", "Insert", "", "Login", Value{"READER"}, false, false, false},
};

bool runCase(const RecordCase& c) {
    const std::string op = c.operation;
    if (op == "Insert") {
        if (std::string(c.table) == "Associate")
            test::fillAssociate("JOANA NOVA");
        else
            MYDB_OPERATION("Start", c.table);
        if (std::string(c.table) == "User") {
            MYDB_FIELDVALUE("User", "Password", Value{"Segredo-2"});
            MYDB_FIELDVALUE("User", "Confirm_Password", Value{"Segredo-2"});
        }
    } else if (!MYDB_OPERATION("Read", c.table, c.condition)) {
        ADD_FAILURE() << c.name << ": the record could not be read";
        return false;
    }
    if (*c.field)
        MYDB_FIELDVALUE(c.table, c.field, c.value);
    return MYDB_OPERATION(op, c.table, op == "Insert" ? "" : MYDB_MOUNTWHERE(c.table));
}

class Roles : public test::EitherRegister {
protected:
    // Every row of the tables a command could change, as the other connection reads them.
    std::string everything() {
        std::string all;
        const Dialect d = GetParam();
        for (const char* table : {"Associate", "Activity_Table", "User", "User_Role"}) {
            std::optional<RowList> rows = SQL(other(), "SELECT * FROM " + sqlName(table, d) + " ORDER BY 1");
            if (!rows)
                return "(unreadable)";
            all += std::string(table) + ":";
            for (size_t r = 0; r < rows->size(); ++r) {
                for (size_t c = 0; c < rows->columnCount(); ++c)
                    all += SQL2STRING(rows->value(r, c)) + "|";
                all += ";";
            }
        }
        return all;
    }
    int storedRole(const std::string& login) {
        std::optional<RowList> rows = SQL(other(), "SELECT Role FROM " + sqlName("User_Role", GetParam()) +
                                                       " WHERE Login = " + C2SQL(Value{login}, GetParam()));
        return rows && !rows->empty() ? static_cast<int>(rows->value(0, 0).num()) : 0;
    }

    static bool addUser(const std::string& login, Role role) {
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{login});
        MYDB_FIELDVALUE("User", "Password", Value{"Segredo-1"});
        MYDB_FIELDVALUE("User", "Confirm_Password", Value{"Segredo-1"});
        MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(role)});
        return MYDB_OPERATION("Insert", "User");
    }
    // The three users, an associate and an activity, stored before anyone logs in.
    void registerOffice() {
        ASSERT_TRUE(addUser("ADMIN", Role::Administrator));
        ASSERT_TRUE(addUser("CLERK", Role::Clerk));
        ASSERT_TRUE(addUser("READER", Role::Reader));
        ASSERT_TRUE(test::insertAssociate("MARIA DA SILVA"));
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CORAL"});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
        kit.shown.clear();
    }

    // Each role in turn: every record operation it lacks is refused with the plain message and stores
    // nothing; every one it has is stored.
    void checkRole(const std::string& login, bool RecordCase::*allowed) {
        for (const RecordCase& c : kRecordCases) {
            SCOPED_TRACE(login + ": " + c.name);
            becomeCurrentUser(login);
            const std::string before = everything();
            kit.shown.clear();
            const bool stored = runCase(c);
            if (c.*allowed) {
                EXPECT_TRUE(stored);
                EXPECT_NE(everything(), before);
                continue;
            }
            EXPECT_FALSE(stored);
            ASSERT_EQ(kit.shown.size(), 1u);
            EXPECT_EQ(kit.shown[0].text, kNotAllowed);
            EXPECT_EQ(everything(), before);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Registers, Roles, ::testing::Values(Dialect::Sqlite, Dialect::Postgres), test::registerName);

TEST_P(Roles, AReaderChangesNothingThroughTheRecordOperations) {
    registerOffice();
    checkRole("READER", &RecordCase::reader);
}

TEST_P(Roles, AClerkEntersAndChangesButDeletesNothingAndManagesNoUser) {
    registerOffice();
    checkRole("CLERK", &RecordCase::clerk);
}

TEST_P(Roles, AnAdministratorDoesEverythingButWriteARoleApartFromItsUser) {
    registerOffice();
    checkRole("ADMIN", &RecordCase::administrator);
}

TEST_P(Roles, TheEntryPointsOfExportBackupRestoreMoveAndSettingsRefuseTheRolesThatLackThem) {
    registerOffice();
    const std::filesystem::path settings = dir.file("refused.settings");
    const std::filesystem::path copy = dir.file("copy.Sqlite");
    for (const char* login : {"READER", "CLERK", "ADMIN"}) {
        SCOPED_TRACE(login);
        becomeCurrentUser(login);
        const Role role = storedRoleOf(login);
        kit.shown.clear();

        BrowseState s;
        ASSERT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, {}, 1920, 1080));
        s._ARETURN_SQL = queryRows(s);
        const std::string csv = dir.file(std::string(login) + ".csv");
        const ExportResult exported = exportList(s, csv, {});
        EXPECT_EQ(exported == ExportResult::Done, role != Role::Reader);
        EXPECT_EQ(std::filesystem::exists(csv), role != Role::Reader);

        // The settings, the restore, the move and a backup to a chosen place: the Administrator's.
        const bool admin = role == Role::Administrator;
        EXPECT_EQ(writeSettings(settings, ProgramSettings{}) == notAllowedText(), !admin);
        EXPECT_EQ(std::filesystem::exists(settings), admin);
        std::filesystem::remove(settings);
        const MoveResult moved = moveRegister(MYDATABASE()->oDb_.get(), nullptr);
        EXPECT_FALSE(moved.ok);
        EXPECT_EQ(moved.message == notAllowedText(), !admin);
        if (GetParam() != Dialect::Sqlite)
            continue; // backups and restores are the file's
        const SafetyOutcome backedUp = backupDatabase(MYDATABASE()->oDb_.get(), copy);
        EXPECT_EQ(backedUp.ok(), admin) << backedUp.problem;
        EXPECT_EQ(std::filesystem::exists(copy), admin);
        // The program's own backup runs for every role; putting it back is the Administrator's.
        const SafetyOutcome automatic = backupRegister();
        ASSERT_TRUE(automatic.ok()) << automatic.problem;
        const std::string before = everything();
        const SafetyOutcome restored = restoreRegister(automatic.file);
        if (!admin) {
            EXPECT_EQ(restored.problem, notAllowedText());
            EXPECT_EQ(everything(), before);
        } else {
            EXPECT_TRUE(restored.ok()) << restored.problem;
        }
        std::filesystem::remove(copy);
    }
}

TEST_P(Roles, TheFirstUserIsAnAdministratorAndANewOneAReaderUnlessTheFormSaysOtherwise) {
    MYDB_OPERATION("Start", "User");
    EXPECT_EQ(MYDB_FIELDVALUE("User", "Role"), Value{static_cast<int>(Role::Administrator)});
    ASSERT_TRUE(addUser("FIRST", Role::Reader)); // the form's choice does not count for the first
    EXPECT_EQ(storedRole("FIRST"), static_cast<int>(Role::Administrator));
    MYDB_OPERATION("Start", "User");
    EXPECT_EQ(MYDB_FIELDVALUE("User", "Role"), Value{static_cast<int>(Role::Reader)});
    ASSERT_TRUE(addUser("SECOND", Role::Clerk));
    EXPECT_EQ(storedRole("SECOND"), static_cast<int>(Role::Clerk));

    // A user read comes with its role; renamed, it keeps it.
    becomeCurrentUser("FIRST");
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='SECOND'"));
    EXPECT_EQ(MYDB_FIELDVALUE("User", "Role"), Value{static_cast<int>(Role::Clerk)});
    MYDB_FIELDVALUE("User", "Login", Value{"SEGUNDO"});
    ASSERT_TRUE(MYDB_OPERATION("Update", "User", "Login='SECOND'"));
    EXPECT_EQ(storedRole("SEGUNDO"), static_cast<int>(Role::Clerk));
    EXPECT_EQ(storedRole("SECOND"), 0);
    // Deleted, its role goes with it.
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='SEGUNDO'"));
    ASSERT_TRUE(MYDB_OPERATION("Delete", "User", "Login='SEGUNDO'"));
    EXPECT_EQ(storedRole("SEGUNDO"), 0);
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

TEST_P(Roles, TheLastAdministratorKeepsTheRole) {
    registerOffice();
    becomeCurrentUser("ADMIN");
    const std::string before = everything();
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ADMIN'"));
    MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(Role::Clerk)});
    EXPECT_FALSE(MYDB_OPERATION("Update", "User", "Login='ADMIN'"));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text, kLastAdministrator);
    EXPECT_EQ(everything(), before);
    // With a second Administrator, the first may step down.
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='CLERK'"));
    MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(Role::Administrator)});
    ASSERT_TRUE(MYDB_OPERATION("Update", "User", "Login='CLERK'"));
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ADMIN'"));
    MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(Role::Clerk)});
    EXPECT_TRUE(MYDB_OPERATION("Update", "User", "Login='ADMIN'"));
    EXPECT_EQ(storedRole("ADMIN"), static_cast<int>(Role::Clerk));
}

TEST_P(Roles, AUserIsNeverStoredWithoutItsRole) {
    registerOffice();
    becomeCurrentUser("ADMIN");
    // The roles' table gone from under the program (another program's doing): the role cannot be
    // written, so neither is the user.
    ASSERT_TRUE(MISCSQL(other(), "ALTER TABLE " + sqlName("User_Role", GetParam()) + " RENAME TO gone_roles"));
    EXPECT_FALSE(addUser("NOVO", Role::Clerk));
    std::optional<RowList> rows =
        SQL(other(), "SELECT count(*) FROM " + sqlName("User", GetParam()) + " WHERE Login = 'NOVO'");
    ASSERT_TRUE(rows);
    EXPECT_EQ(countAt(*rows, 0, 0), 0);
}

TEST_P(Roles, EveryUserOfARegisterFromBeforeBecomesAnAdministrator) {
    registerOffice();
    // A register from before roles: its users, and no table of roles.
    ASSERT_TRUE(MISCSQL(other(), "DROP TABLE " + sqlName("User_Role", GetParam())));
    other_.reset();
    resetMyDatabaseForTests();
    ASSERT_NE(MYDATABASE(), nullptr);
    for (const char* login : {"ADMIN", "CLERK", "READER"})
        EXPECT_EQ(storedRole(login), static_cast<int>(Role::Administrator)) << login;
    // A user added later by other means has no row: a Reader, who changes nothing.
    ASSERT_TRUE(
        MISCSQL(other(), "INSERT INTO " + sqlName("User", GetParam()) + " (Login, Password) VALUES ('OUTRO', 'x')"));
    resetMyDatabaseForTests();
    ASSERT_NE(MYDATABASE(), nullptr);
    EXPECT_EQ(storedRole("OUTRO"), 0);
    becomeCurrentUser("OUTRO");
    EXPECT_EQ(sessionRole(), Role::Reader);
    kit.shown.clear();
    EXPECT_FALSE(test::insertAssociate("NINGUEM"));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text, kNotAllowed);
}

} // namespace
} // namespace reg
