// Moving a register file to a database server: every row of every table arrives as it was, keys
// go on from the highest moved, and a move that cannot finish leaves nothing on the server.
#include "appdata/MoveRegister.h"
#include "appdata/MyDatabase.h"
#include "sql/Rot_Postgres.h"
#include "sql/Statements.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace reg {
namespace {

class MoveRegister : public test::AppDbTest {
protected:
    void SetUp() override {
        REG_NEED_TEST_SERVER();
        ASSERT_TRUE(server_.ok()) << server_.error();
        ASSERT_NE(MYDATABASE(), nullptr);
    }
    void TearDown() override {
        resetMyDatabaseForTests();
        setRegisterTarget({});
    }

    DbConnection connectServer() {
        ServerConnect c = connectPostgres(parseServerTarget(server_.target()));
        EXPECT_TRUE(c.db) << c.message;
        return std::move(c.db);
    }
    SqlConnection* file() { return MYDATABASE()->oDb_.get(); }

    // Every row of a table, in key order, typed: the same on both sides once moved.
    static std::string rowsOf(SqlConnection* db, const std::string& table, const std::string& key) {
        const std::optional<RowList> rows = SQL(db, "SELECT * FROM " + table + " ORDER BY " + key);
        if (!rows)
            return "(failed)";
        std::string out;
        for (size_t r = 0; r < rows->size(); ++r) {
            for (size_t c = 0; c < rows->columnCount(); ++c)
                out += SQL2STRING(rows->value(r, c)) + "|";
            out += "\n";
        }
        return out;
    }

    test::TestDatabase server_;
};

TEST_F(MoveRegister, EveryRowArrivesAsItWasAndNewKeysGoOnFromTheHighest) {
    // More rows than one batch, with accents, apostrophes, both flags and a gap in the keys.
    const char* names[] = {"JOSÉ D'ÁVILA", "CONCEIÇÃO", "MAGALHÃES \\ NETO", "ANA"};
    exec("begin transaction");
    for (int i = 0; i < 2500; ++i) {
        test::fillAssociate(std::string(names[i % 4]) + " " + std::to_string(i));
        MYDB_FIELDVALUE("Associate", "Birth", Value{Date::fromYmd(1930 + i % 40, 1 + i % 12, 1 + i % 28)});
        MYDB_FIELDVALUE("Associate", "Active", Value{i % 3 != 0});
        MYDB_FIELDVALUE("Associate", "Email", Value{i % 5 ? "" : "x@y.org"});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    }
    exec("commit transaction");
    exec("DELETE FROM Associate WHERE Matricula=2500");
    exec("INSERT INTO Activity_Table (Actv_Description) VALUES ('Hidroginástica'), ('Coral d''Ouro')");
    MYDB_OPERATION("Start", "User");
    MYDB_FIELDVALUE("User", "Login", Value{"CLARA"});
    MYDB_FIELDVALUE("User", "Password", Value{"Segredo-1"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));

    DbConnection server = connectServer();
    std::vector<double> seen;
    const MoveResult result = moveRegister(file(), server.get(), [&](double done) { seen.push_back(done); });
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
    ASSERT_EQ(result.tables.size(), 9u); // the roles, the trail, the classes and what they hold with the rest
    EXPECT_EQ(result.tables[0].inFile, 2499);
    EXPECT_EQ(result.tables[0].onServer, 2499);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_NE(moveSummary(result).find("Associate: 2499 rows in the file, 2499 on the server"), std::string::npos);

    const std::string associates = rowsOf(file(), "Associate", "Matricula");
    const std::string activities = rowsOf(file(), "Activity_Table", "Actv_Cod");
    const std::string users = rowsOf(file(), "User", "Login");
    EXPECT_EQ(rowsOf(server.get(), "Associate", "Matricula"), associates);
    EXPECT_EQ(rowsOf(server.get(), "Activity_Table", "Actv_Cod"), activities);
    EXPECT_EQ(rowsOf(server.get(), "\"user\"", "Login"), users);

    // The program on the server: the moved user logs in, a new associate takes the next key.
    resetMyDatabaseForTests();
    setRegisterTarget(parseRegisterTarget(server_.target()));
    ASSERT_NE(MYDATABASE(), nullptr);
    test::fillAssociate("NOVA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    EXPECT_EQ(lastInsertedRowid(), 2500);
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

// Classes, enrolments, sessions and presences arrive after the records they name, and on the
// server those references are the server's own: an orphan is refused there too.
TEST_F(MoveRegister, WhatMembersTakePartInArrivesAndItsReferencesHoldOnTheServer) {
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    for (const auto& [table, values] :
         {std::pair<const char*, std::vector<std::pair<const char*, Value>>>{"Activity_Table",
                                                                             {{"Actv_Description", Value{"CORAL"}}}},
          {"Activity_Class", {{"Actv_Cod", Value{1}}, {"Class_Name", Value{"TER 14:00"}}, {"Capacity", Value{20}}}},
          {"Enrolment", {{"Matricula", Value{1}}, {"Class_Cod", Value{1}}}},
          {"Class_Session", {{"Class_Cod", Value{1}}}},
          {"Attendance", {{"Session_Cod", Value{1}}, {"Matricula", Value{1}}}}}) {
        MYDB_OPERATION("Start", table);
        for (const auto& [field, value] : values)
            MYDB_FIELDVALUE(table, field, value);
        ASSERT_TRUE(MYDB_OPERATION("Insert", table)) << table;
    }
    DbConnection server = connectServer();
    const MoveResult result = moveRegister(file(), server.get());
    ASSERT_TRUE(result.ok) << result.message;
    for (const auto& [table, key] : {std::pair{"Activity_Class", "Class_Cod"},
                                     {"Enrolment", "Enrol_Cod"},
                                     {"Class_Session", "Session_Cod"},
                                     {"Attendance", "Attend_Cod"}})
        EXPECT_EQ(rowsOf(server.get(), table, key), rowsOf(file(), table, key)) << table;
    EXPECT_TRUE(server->execute("INSERT INTO enrolment (matricula, class_cod, since, state) VALUES (99, 1, "
                                "'2026-12-15', 1)"));
    EXPECT_TRUE(server->execute("DELETE FROM activity_table"));
    EXPECT_EQ(SQL2STRING(SQL(server.get(), "SELECT count(*) FROM enrolment")->value(0, 0)), "1");
}

TEST_F(MoveRegister, ADatabaseThatHoldsARegisterIsLeftAsItIs) {
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    DbConnection server = connectServer();
    const MoveResult first = moveRegister(file(), server.get());
    ASSERT_TRUE(first.ok) << first.message;

    test::fillAssociate("BIA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    const MoveResult again = moveRegister(file(), server.get());
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "The database on the server already holds a register (1 row in its table Associate): "
                             "a register is moved into an empty database only. Nothing was changed.");
    EXPECT_EQ(SQL2STRING(SQL(server.get(), "SELECT count(*) FROM Associate")->value(0, 0)), "1");
}

// Values another program wrote that the program's types would turn into others on the way (0, no
// date, false) are named with their record before anything is moved.
TEST_F(MoveRegister, AValueTheServerCannotKeepIsNamedAndNothingIsMoved) {
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    test::fillAssociate("BIA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    const struct {
        const char* change;
        const char* named;
    } cases[] = {
        {"UPDATE Associate SET Birth='1950-02-30' WHERE Matricula=2",
         "record Matricula 2 of table Associate holds \"1950-02-30\" in Birth, which is not a date"},
        {"UPDATE Associate SET Res_UF='Minas' WHERE Matricula=1",
         "record Matricula 1 of table Associate holds \"Minas\" in Res_UF, which is not a number"},
        {"UPDATE Associate SET Active=2 WHERE Matricula=2",
         "record Matricula 2 of table Associate holds \"2\" in Active, which is not a yes or no"},
    };
    DbConnection server = connectServer();
    for (const auto& c : cases) {
        exec("begin transaction");
        exec(c.change);
        const MoveResult result = moveRegister(file(), server.get());
        exec("rollback transaction");
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("Nothing was changed"), std::string::npos) << result.message;
    }
    EXPECT_EQ(SQL2STRING(SQL(server.get(), "SELECT count(*) FROM pg_tables WHERE schemaname='public'")->value(0, 0)),
              "0");
    // What the file holds is moved once it is put right.
    EXPECT_TRUE(moveRegister(file(), server.get()).ok);
}

TEST_F(MoveRegister, AMoveThatCannotFinishLeavesNothingOnTheServer) {
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    DbConnection server = connectServer();
    // The server refuses the copy halfway: a table of the register already made there by hand,
    // empty, with a column the copy does not fill and may not leave empty.
    ASSERT_TRUE(MISCSQL(server.get(), "CREATE TABLE activity_table (actv_cod integer, extra integer NOT NULL)"));
    exec("INSERT INTO Activity_Table (Actv_Description) VALUES ('Coral')");
    const MoveResult result = moveRegister(file(), server.get());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("Nothing was kept on the server"), std::string::npos) << result.message;
    EXPECT_FALSE(inTransaction(server.get()));
    EXPECT_EQ(SQL2STRING(SQL(server.get(), "SELECT count(*) FROM pg_tables WHERE schemaname='public'")->value(0, 0)),
              "1");
    EXPECT_TRUE(SQL(server.get(), "SELECT to_regclass('associate') IS NULL")->value(0, 0).isTrue());
}

} // namespace
} // namespace reg
