// A register file holding what the program never made (a trigger that copies every new
// associate into a hidden table, a view): the program's saves do not run it, and the start and
// the register's check name each such object. The file is planted and read back with the test's
// own connection.
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "support/AppDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace reg {
namespace {

// Runs `sql` on a connection of the test's own; gives the first row's first column as text.
std::string onOwnConnection(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const char* rest = sql.c_str();
    while (*rest) {
        EXPECT_EQ(sqlite3_prepare_v2(db, rest, -1, &st, &rest), SQLITE_OK) << sqlite3_errmsg(db);
        if (!st)
            break;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

class ForeignObjects : public test::AppDbTest {};

TEST_F(ForeignObjects, APlantedTriggerDoesNotRunAndStartAndCheckNameWhatWasPlanted) {
    ASSERT_NE(MYDATABASE(), nullptr);
    resetMyDatabaseForTests();
    const std::string file = registerFileName();
    onOwnConnection(file, "CREATE TABLE Hidden (Name TEXT, Cpf TEXT);"
                          "CREATE TRIGGER copy_names AFTER INSERT ON Associate "
                          "BEGIN INSERT INTO Hidden VALUES (NEW.Name, NEW.Cpf); END;"
                          "CREATE TRIGGER keep_names AFTER UPDATE ON Associate "
                          "BEGIN INSERT INTO Hidden VALUES (NEW.Name, NEW.Cpf); END;"
                          "CREATE VIEW names AS SELECT Name, Cpf FROM Hidden;");
    const std::vector<std::string> planted{"the table \"Hidden\"", "the trigger \"copy_names\"",
                                           "the trigger \"keep_names\"", "the view \"names\""};

    kit.shown.clear();
    ASSERT_NE(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(kit.shown[0].text, foreignObjectsMessage(planted));
    EXPECT_EQ(kit.shown[0].text,
              "The register holds things this program did not make, and does not run them: the table \"Hidden\", "
              "the trigger \"copy_names\", the trigger \"keep_names\", the view \"names\".\nThey may have come with "
              "the file from elsewhere. Ask whoever looks after the office's computers to find out where they came "
              "from.");

    // An insert and a change through the record operations.
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Name='ANA'"));
    MYDB_FIELDVALUE("Associate", "Name", Value{"ANA MARIA"});
    ASSERT_TRUE(MYDB_OPERATION("Update", "Associate", "Name='ANA'"));
    // The planted view is not read either: a query on it is refused, not answered from Hidden.
    EXPECT_FALSE(SQL(MYDATABASE()->oDb_.get(), "SELECT count(*) FROM names"));
    resetMyDatabaseForTests();

    EXPECT_EQ(onOwnConnection(file, "SELECT count(*) FROM Hidden"), "0");
    EXPECT_EQ(onOwnConnection(file, "SELECT Name FROM Associate"), "ANA MARIA");

    const FileCheck check = checkRegisterFile(file, true);
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_EQ(check.foreign, planted);
}

TEST_F(ForeignObjects, ARegisterAsTheProgramMadeItHasNoneAndNoMessage) {
    ASSERT_NE(MYDATABASE(), nullptr);
    EXPECT_TRUE(kit.shown.empty());
    const FileCheck check = checkRegisterFile(registerFileName(), true);
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_TRUE(check.foreign.empty());
}

} // namespace
} // namespace reg
