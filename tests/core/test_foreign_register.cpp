// Register files this program did not make as they are: a table rebuilt without its key, tables
// of the right names with other columns. Each file is made for real with its own connection
// (the sqlite3 C API), opened by the program, and read back with a connection of its own.
#include "appdata/MyDatabase.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "sql/Rot_Postgres.h"
#include "sql/ServerTarget.h"
#include "support/AppDb.h"
#include "support/PgServer.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace reg {
namespace {

using test::AppDbTest;

// Runs SQL on the file with a connection of its own (not the program's).
void onFile(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(kRegisterFileName, &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string words = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << words << "\n" << sql;
}

std::string fileText(const std::string& sql) {
    DbConnection db = CONNECT2DB(kRegisterFileName);
    auto rows = SQL(db.get(), sql);
    std::string out;
    for (size_t r = 0; rows && r < rows->size(); ++r)
        out += (r ? "|" : "") + SQL2STRING(rows->value(r, 0));
    return out;
}

using ForeignRegister = AppDbTest;

// A table rebuilt with the same columns but without its key: the insert is refused before
// anything is written, and the message says the table has no key.
TEST_F(ForeignRegister, AnInsertIntoATableWithoutItsKeyIsNotReportedSaved) {
    ASSERT_NE(MYDATABASE(), nullptr);
    resetMyDatabaseForTests();
    onFile("CREATE TABLE t AS SELECT * FROM Activity_Table; DROP TABLE Activity_Table;"
           "CREATE TABLE Activity_Table (Actv_Cod integer, Actv_Description char(40) not null);"
           "INSERT INTO Activity_Table VALUES (7, 'DANCE'); DROP TABLE t;");
    ASSERT_NE(MYDATABASE(), nullptr);
    kit.shown.clear();
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CHOIR"});
    EXPECT_FALSE(MYDB_OPERATION("Insert", "Activity_Table"));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    EXPECT_NE(kit.shown[0].text.find("The record was not saved: the table Activity_Table in the register file has "
                                     "no key"),
              std::string::npos)
        << kit.shown[0].text;
    resetMyDatabaseForTests();
    EXPECT_EQ(fileText("SELECT Actv_Description FROM Activity_Table"), "DANCE");
}

// The same table with its key: the insert goes in and gets a key (the check refuses nothing sound).
TEST_F(ForeignRegister, AnInsertIntoTheProgramsOwnTableGetsItsKey) {
    ASSERT_NE(MYDATABASE(), nullptr);
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CHOIR"});
    EXPECT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
    EXPECT_TRUE(kit.shown.empty());
    resetMyDatabaseForTests();
    EXPECT_EQ(fileText("SELECT Actv_Cod FROM Activity_Table WHERE Actv_Description = 'CHOIR'"), "1");
}

std::string fileBytes() {
    std::ifstream in(kRegisterFileName, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tables of the program's names with other columns (another program's file, or another
// version's): one message at start naming what is missing, the program ends, and the file is
// left byte for byte as it was (no index, no table made in it).
TEST_F(ForeignRegister, ATableOfTheRightNameWithOtherColumnsIsToldOnceAndNothingIsWritten) {
    onFile("CREATE TABLE Associate (Matricula integer primary key, Nome text, Cpf text);"
           "CREATE TABLE Activity_Table (Actv_Cod integer primary key autoincrement, Actv_Description text);"
           "INSERT INTO Associate VALUES (1, 'ANA', '1');");
    const std::string before = fileBytes();
    EXPECT_EQ(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    EXPECT_EQ(kit.shown[0].title, "Unable to Proceed");
    const std::string& text = kit.shown[0].text;
    EXPECT_NE(text.find("is not a register of this program, or is from another version of it:\nthe table Associate "
                        "has no column Name, Gender, Birth, BloodType, RG, Active, Reg_Date,"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Activity_Table"), std::string::npos) << text; // that one is whole
    EXPECT_EQ(text.find("CREATE"), std::string::npos) << text;
    EXPECT_EQ(kit.endings, 1);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(fileText("SELECT count(*) FROM sqlite_master WHERE name = 'User'"), "0");
}

// A server's table whose key takes no number from a sequence: the insert is refused before
// anything is written, and the message says the table has no key.
TEST_F(ForeignRegister, OnAServerAnInsertIntoATableWithoutItsKeyIsNotReportedSaved) {
    REG_NEED_TEST_SERVER();
    test::TestDatabase server;
    ASSERT_TRUE(server.ok()) << server.error();
    setRegisterTarget(parseRegisterTarget(server.target()));
    ASSERT_NE(MYDATABASE(), nullptr);
    resetMyDatabaseForTests();
    ServerConnect c = connectPostgres(parseServerTarget(server.target()));
    ASSERT_TRUE(c.db) << c.message;
    ASSERT_TRUE(MISCSQL(c.db.get(), "DROP TABLE activity_table CASCADE; CREATE TABLE activity_table (actv_cod integer, "
                                    "actv_description varchar(40) not null); INSERT INTO activity_table VALUES (7, "
                                    "'DANCE')"));
    ASSERT_NE(MYDATABASE(), nullptr);
    kit.shown.clear();
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CHOIR"});
    EXPECT_FALSE(MYDB_OPERATION("Insert", "Activity_Table"));
    resetMyDatabaseForTests();
    setRegisterTarget({});
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_TRUE(kit.shown[0].text.starts_with("The record was not saved: the table Activity_Table in the register's "
                                              "database has no key"))
        << kit.shown[0].text;
    auto rows = SQL(c.db.get(), "SELECT actv_description FROM activity_table");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(SQL2STRING(rows->value(0, 0)), "DANCE");
}

// The same on a database server: its tables are read from information_schema, the one message
// names what is missing, and no table is made there.
TEST_F(ForeignRegister, OnAServerATableWithOtherColumnsIsToldOnceAndNothingIsMade) {
    REG_NEED_TEST_SERVER();
    test::TestDatabase server;
    ASSERT_TRUE(server.ok()) << server.error();
    {
        ServerConnect c = connectPostgres(parseServerTarget(server.target()));
        ASSERT_TRUE(c.db) << c.message;
        ASSERT_TRUE(MISCSQL(c.db.get(), "CREATE TABLE activity_table (actv_cod serial primary key, label text)"));
    }
    setRegisterTarget(parseRegisterTarget(server.target()));
    EXPECT_EQ(MYDATABASE(), nullptr);
    setRegisterTarget({});
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_NE(kit.shown[0].text.find("The register on the database server is not a register of this program, or is "
                                     "from another version of it:\nthe table Activity_Table has no column "
                                     "Actv_Description.\nNothing was changed in it."),
              std::string::npos)
        << kit.shown[0].text;
    ServerConnect c = connectPostgres(parseServerTarget(server.target()));
    ASSERT_TRUE(c.db) << c.message;
    auto rows = SQL(c.db.get(), "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    ASSERT_TRUE(rows);
    EXPECT_EQ(countAt(*rows, 0, 0), 1); // the associates' and users' tables were not made
}

} // namespace
} // namespace reg
