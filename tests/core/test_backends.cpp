// The same record operations, lists, logins and reports on either register: the SQLite file and a
// PostgreSQL database. Each case runs once on each; a second connection plays the other
// workstation.
#include "appdata/MyDatabase.h"
#include "logic/BrowseLogic.h"
#include "logic/LoginLogic.h"
#include "logic/Reports.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace reg {
namespace {

// Puts one set of expectations to the SQLite file and to a PostgreSQL database, so that a
// difference between the two shows as a failure on one of them. The fixture chooses the register
// before the program first opens it; the tests then act through the program's operations and use
// other(), a second connection, to change rows behind its back or to read what was really stored.
// The expected texts are shared, apart from the database's own words for a duplicate.
const char* const kChanged = "This record was changed or removed by someone else since you opened it, so your "
                             "changes were not saved.\nCancel, open the record again to see it as it is now, and "
                             "make your changes there.";
const char* const kRemoved =
    "This record was removed by someone else since you opened it: there was nothing left to delete.";

class Backends : public test::AppDbTest, public ::testing::WithParamInterface<Dialect> {
protected:
    void SetUp() override {
        if (GetParam() == Dialect::Postgres) {
            REG_NEED_TEST_SERVER();
            server_ = std::make_unique<test::TestDatabase>();
            ASSERT_TRUE(server_->ok()) << server_->error();
            // Has to come before the first MYDATABASE() below, which opens whatever target is set.
            // With none set, the program uses its SQLite file.
            setRegisterTarget(parseRegisterTarget(server_->target()));
        }
        ASSERT_NE(MYDATABASE(), nullptr);
        // Without this check a target that was ignored would let both runs pass on the same kind
        // of database.
        EXPECT_EQ(MYDATABASE()->oDb_->dialect(), GetParam());
        kit.shown.clear();
    }
    void TearDown() override {
        // The program's connection and the other workstation's are both closed before the test
        // database's object goes, as PostgreSQL won't drop a database that still has connections.
        // The target is cleared in between, so the next test starts from the default.
        resetMyDatabaseForTests();
        setRegisterTarget({});
        other_.reset();
        server_.reset();
    }

    // The other workstation's connection to the same register.
    SqlConnection* other() {
        // Opened on first use and kept for the rest of the test; tests that never need a second
        // workstation open none.
        if (!other_) {
            if (server_) {
                ServerConnect c = connectPostgres(parseServerTarget(server_->target()));
                other_ = std::move(c.db);
            } else {
                other_ = CONNECT2DB(dir.file(kRegisterFileName));
            }
        }
        return other_.get();
    }
    // A failed assertion here ends only this helper and not the test that called it; the failure
    // is still recorded.
    void otherExec(const std::string& sql) { ASSERT_TRUE(MISCSQL(other(), sql)) << sql; }
    // A failed query and an empty result both give "(no row)", which can't be mistaken for a field
    // that is stored empty.
    std::string otherText(const std::string& query) {
        std::optional<RowList> rows = SQL(other(), query);
        return rows && !rows->empty() ? SQL2STRING(rows->value(0, 0)) : "(no row)";
    }

    static bool insert(const std::string& name, Date birth, bool active = true) {
        // Fills a whole valid record first; the birth date and the active mark are then set over
        // its values, so they must come after it.
        test::fillAssociate(name);
        MYDB_FIELDVALUE("Associate", "Birth", Value{birth});
        MYDB_FIELDVALUE("Associate", "Active", Value{active});
        return MYDB_OPERATION("Insert", "Associate");
    }
    // The condition comes from the program's own record and not from the test, so the record has
    // to be read before this is called.
    static bool save() { return MYDB_OPERATION("Update", "Associate", MYDB_MOUNTWHERE("Associate")); }

    // Null on SQLite, which is how other() knows which kind of connection to open.
    std::unique_ptr<test::TestDatabase> server_;
    DbConnection other_;
};

INSTANTIATE_TEST_SUITE_P(Registers, Backends, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return info.param == Dialect::Sqlite ? "SQLite" : "PostgreSQL"; });

TEST_P(Backends, AnAssociateGoesInComesBackChangesAndGoes) {
    // The accents, the apostrophe and the backslash are characters that quoting or encoding could
    // spoil on the way into either database.
    const std::string name = "JOÃO D'ÁVILA \\ NETO";
    ASSERT_TRUE(insert(name, Date::fromYmd(1948, 2, 29), false));
    const std::int64_t key = lastInsertedRowid();
    ASSERT_GT(key, 0);
    ASSERT_TRUE(insert("MARIA", Date::fromYmd(1950, 1, 2)));
    // The key reported must be that of the latest insertion, on both registers.
    EXPECT_EQ(lastInsertedRowid(), key + 1);

    // Begins a new record, so the values compared below come from the Read and not from the
    // insertion of "MARIA".
    MYDB_OPERATION("Start", "Associate");
    const std::string where = "Matricula=" + std::to_string(key);
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", where));
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{name});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Birth"), Value{Date::fromYmd(1948, 2, 29)});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Active"), Value{false});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Gender"), Value{1});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Phone"), Value{""});

    MYDB_FIELDVALUE("Associate", "Phone", Value{"5555"});
    MYDB_FIELDVALUE("Associate", "Active", Value{true});
    ASSERT_TRUE(save());
    // Seen from another connection, so the change was committed and is not just held by the
    // program.
    EXPECT_EQ(otherText("SELECT Phone FROM Associate WHERE " + where), "5555");
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", where));
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Active"), Value{true});

    ASSERT_TRUE(MYDB_OPERATION("Delete", "Associate", where));
    EXPECT_EQ(MYDB_COUNT("Associate"), std::optional<size_t>(1));
    // No step may have shown a message. The text after << is evaluated only when the check fails,
    // so indexing an empty list does not happen.
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

TEST_P(Backends, AUniqueNameIsRefusedWithTheDatabasesWords) {
    ASSERT_TRUE(insert("ANA", Date::fromYmd(1950, 1, 2)));
    const std::vector<std::string> unique = uniqueColumnsOf("Associate");
    ASSERT_EQ(unique.size(), 1u);
    // PostgreSQL turns unquoted names into lower case, so the column may come back as "name".
    EXPECT_TRUE(equalsIgnoreCase(unique[0], "Name"));
    EXPECT_EQ(recordHolding("Associate", "Name", Value{"ANA"}, ""), "Matriculation 1");

    EXPECT_FALSE(insert("ANA", Date::fromYmd(1951, 1, 2)));
    ASSERT_FALSE(kit.shown.empty());
    // The database's own sentence is looked for in the message's details, and it is the one
    // expectation here that differs by register.
    EXPECT_NE(
        kit.detailsOf(kit.shown[0]).find(GetParam() == Dialect::Sqlite ? "UNIQUE constraint failed" : "duplicate key"),
        std::string::npos)
        << kit.shown[0].text;
    EXPECT_EQ(MYDB_COUNT("Associate"), std::optional<size_t>(1));
}

TEST_P(Backends, TwoWorkstationsOnOneRecordNeverOverwriteEachOther) {
    ASSERT_TRUE(insert("ANA", Date::fromYmd(1950, 1, 2)));
    ASSERT_TRUE(insert("BIA", Date::fromYmd(1951, 3, 4)));

    // Different fields: both saves stand.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
    // Comes between the program's Read and its save, as a second workstation would.
    otherExec("UPDATE Associate SET Phone='9999' WHERE Matricula=1");
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA NOVA"});
    EXPECT_TRUE(save());
    // The telephone written by the other survives, though the program read the record before it
    // was set: the save did not write back the old value of a field it had not changed.
    EXPECT_EQ(otherText("SELECT Phone || '/' || Res_Address FROM Associate WHERE Matricula=1"), "9999/RUA NOVA");

    // The same field: the second save is refused, the first one's value stays.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
    otherExec("UPDATE Associate SET Res_Address='RUA DO OUTRO' WHERE Matricula=1");
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA MINHA"});
    EXPECT_FALSE(save());
    // The only message so far, so the first save, on a different field, raised no objection.
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text, kChanged);
    EXPECT_EQ(otherText("SELECT Res_Address FROM Associate WHERE Matricula=1"), "RUA DO OUTRO");

    // Removed by the other: a save and a delete both say so.
    kit.shown.clear();
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=2"));
    otherExec("DELETE FROM Associate WHERE Matricula=2");
    MYDB_FIELDVALUE("Associate", "Phone", Value{"2222"});
    EXPECT_FALSE(save());
    EXPECT_FALSE(MYDB_OPERATION("Delete", "Associate", "Matricula=2"));
    // One message for each refusal, in order. A save finds the row gone and uses the same text as
    // for a changed one; a delete has its own.
    ASSERT_EQ(kit.shown.size(), 2u);
    EXPECT_EQ(kit.shown[0].text, kChanged);
    EXPECT_EQ(kit.shown[1].text, kRemoved);
}

TEST_P(Backends, TheListLoadsSortsAndShowsTheOthersChangesOnRefresh) {
    ASSERT_TRUE(insert("CARLA", Date::fromYmd(1952, 5, 6)));
    ASSERT_TRUE(insert("ÁUREA", Date::fromYmd(1940, 7, 8), false));
    ASSERT_TRUE(insert("BENTO", Date::fromYmd(1960, 9, 10)));
    BrowseState s;
    ASSERT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, 1, 1920, 1080));
    // Joins one column of the grid from top to bottom, so order and content are checked in one
    // string. Rows and columns count from 1 here.
    auto column = [&](std::size_t col) {
        std::string texts;
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
            texts += GRID_QUERY(s, r, col) + ";";
        return texts;
    };
    s._ARETURN_SQL = queryRows(s);
    // Names in reading order: the accented name among the A's, on either register.
    EXPECT_EQ(column(2), "ÁUREA;BENTO;CARLA;");
    EXPECT_EQ(column(4), "08/07/1940;10/09/1960;06/05/1952;");
    EXPECT_EQ(column(6), "No;Yes;Yes;");

    // sortRows counts columns from 0 where GRID_QUERY counts from 1, so 3 is the birth date shown
    // as column 4. The order is by date: as the text on screen, 06/05/1952 would come before
    // 08/07/1940.
    ASSERT_TRUE(sortRows(s, 3, false)); // Birth, read from the table in its own order
    EXPECT_EQ(column(2), "ÁUREA;CARLA;BENTO;");
    // The last argument asks for descending order, here by key.
    ASSERT_TRUE(sortRows(s, 0, true));
    EXPECT_EQ(column(1), "3;2;1;");
    EXPECT_EQ(searchRow(s, "CAR"), std::optional<std::size_t>(3)); // 3 BENTO, 2 ÁUREA, 1 CARLA

    // Takes effect at the next queryRows, together with the new order; ÁUREA, who is not active,
    // then leaves the list.
    s.lActiveOnly = true;
    s._CORDERBY = "Name";
    // The rows already loaded don't change by themselves; the new name appears because queryRows
    // is called again.
    otherExec("UPDATE Associate SET Name='BENTA' WHERE Matricula=3");
    s._ARETURN_SQL = queryRows(s);
    EXPECT_EQ(column(2), "BENTA;CARLA;");
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

TEST_P(Backends, EveryWorkstationLogsInAgainstTheSameUsers) {
    MYDB_OPERATION("Start", "User");
    MYDB_FIELDVALUE("User", "Login", Value{"CLARA"});
    MYDB_FIELDVALUE("User", "Password", Value{"Segredo-1"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    // Stored as a hash, never as typed.
    EXPECT_EQ(otherText("SELECT count(*) FROM " + sqlName("User", registerDialect()) + " WHERE Password = 'Segredo-1'"),
              "0");
    EXPECT_TRUE(SEARCH_KEYWORD("CLARA", "Segredo-1"));
    // The users' list, as the main window's Users button opens it.
    BrowseState s;
    ASSERT_TRUE(openBrowse(s, "User", {}, "", "Login", {}, {}, 3, 1920, 1080));
    s._ARETURN_SQL = queryRows(s);
    ASSERT_EQ(s._ARETURN_SQL.size(), 1u);
    EXPECT_EQ(GRID_QUERY(s, 1, 1), "CLARA");
    // Differs from the right password only in its first letter, so letter case counts.
    EXPECT_FALSE(SEARCH_KEYWORD("CLARA", "segredo-1"));
    EXPECT_FALSE(SEARCH_KEYWORD("OUTRA", "Segredo-1"));
}

TEST_P(Backends, ReportsCountTheSameOnEitherRegister) {
    ASSERT_TRUE(insert("ANA", Date::fromYmd(1950, 3, 2)));
    ASSERT_TRUE(insert("BIA", Date::fromYmd(1961, 3, 20), false));
    ASSERT_TRUE(insert("CIA", Date::fromYmd(1930, 4, 1)));
    // Moves the third associate's registration out of 2026, so the two years can be told apart
    // below.
    otherExec("UPDATE Associate SET Reg_Date='2025-12-31' WHERE Matricula=3");

    const std::optional<BirthdayList> march = birthdaysOfMonth(3, 2026, false);
    ASSERT_TRUE(march);
    ASSERT_EQ(march->rows.size(), 2u);
    EXPECT_EQ(march->rows[0].name, "ANA");
    // The age reached in the year asked for: 2026 - 1950 = 76.
    EXPECT_EQ(march->rows[0].age, 76);
    // With the last argument true only active members are listed, so BIA drops out and ANA
    // remains.
    EXPECT_EQ(birthdaysOfMonth(3, 2026, true)->rows.size(), 1u);

    const std::optional<AgeBandCounts> bands = membersByAgeBand(Date::fromYmd(2026, 12, 15));
    ASSERT_TRUE(bands);
    // Members who are not active are counted as well, since BIA is among the three.
    EXPECT_EQ(bands->total(), 3);
    EXPECT_EQ(bands->bandTotal(2), 1); // BIA, 65
    EXPECT_EQ(bands->bandTotal(4), 1); // ANA, 76
    EXPECT_EQ(bands->bandTotal(7), 1); // CIA, 96: 90 and over

    const std::optional<MonthlyRegistrations> year = registrationsPerMonth(2026);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->total(), 2);
    // Months count from 0, so 11 is December.
    EXPECT_EQ(year->months[11], 2);
    EXPECT_EQ(registrationsPerMonth(2025)->total(), 1);
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

} // namespace
} // namespace reg
