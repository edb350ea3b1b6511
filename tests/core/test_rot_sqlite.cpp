// The SQLite layer: opening, statements, typed query results and SQL literals, with the
// messages a user sees for each failure.
#include "sql/Rot_SqLite.h"
#include "sql/Statements.h"

#include "support/FakeKit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace reg {
namespace {

using test::FakeKit;
using test::Shown;
using test::TempDir;

// Members are built in the order declared and destroyed in reverse, so dir exists before db opens
// a file in it, and db is released before dir goes. GoogleTest makes a new fixture object for each
// test, so no table and no shown message carries over from one to the next.
class SqlTest : public ::testing::Test {
protected:
    FakeKit kit;
    TempDir dir;
    // The second argument lets a missing file be created. Without it the call would show a message
    // and open nothing, because the folder starts without this file. The initializer reads dir, so
    // db has to stay declared after it.
    DbConnection db = CONNECT2DB(dir.file("t.Sqlite"), true);
};

TEST(ColumnKinds, DeclaredTypesGiveTheirKind) {
    // The match is on the whole declared word, with case and surrounding blanks ignored: " Integer
    // " is a Number. A size in brackets makes the word a different one, so "integer(6)" and
    // "decimal(10,2)" fall to Text, as do unknown words and an empty declaration.
    struct Case {
        const char* decl;
        ColumnKind kind;
    } cases[] = {
        {"integer", ColumnKind::Number},
        {"decimal", ColumnKind::Number},
        {"float", ColumnKind::Number},
        {"double", ColumnKind::Number},
        {"real", ColumnKind::Number},
        {" Integer ", ColumnKind::Number},
        {"date", ColumnKind::Date},
        {"datetime", ColumnKind::Date},
        {"time", ColumnKind::Date},
        {"bool", ColumnKind::Logical},
        {"char(40)", ColumnKind::Text},
        {"integer(6)", ColumnKind::Text},
        {"decimal(10,2)", ColumnKind::Text},
        {"text", ColumnKind::Text},
        {"blob", ColumnKind::Text},
        {"char", ColumnKind::Text},
        {"varchar", ColumnKind::Text},
        {"bit", ColumnKind::Text},
        {"", ColumnKind::Text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnKindOf(c.decl), c.kind) << "'" << c.decl << "'";
}

TEST_F(SqlTest, ValuesAreTypedByTheDeclaredColumnType) {
    // One call runs four statements split by semicolons. The second row holds NULL in each column
    // and the third an empty date text, so the two kinds of missing date can be compared.
    ASSERT_TRUE(MISCSQL(db.get(), "create table t (i integer, d date, b bool, c char(40), n decimal, s integer(6));"
                                  "insert into t values (42, '2013-03-05 10:20:00', 1, ' a ''b'' ', '12.50', 7);"
                                  "insert into t values (NULL, NULL, NULL, NULL, NULL, NULL);"
                                  "insert into t values (-3, '', 0, '', 1.5, NULL);"));
    auto rows = SQL(db.get(), "SELECT * FROM t");
    ASSERT_TRUE(rows);
    // ASSERT stops the test here, since the lines below index rows 0 to 2 without looking at the
    // size again.
    ASSERT_EQ(rows->size(), 3u);

    EXPECT_EQ(rows->value(0, 0), Value{42});
    // The stored text also carries 10:20:00. A date column keeps the day and drops the time.
    EXPECT_EQ(rows->value(0, 1), Value{Date::fromYmd(2013, 3, 5)});
    EXPECT_EQ(rows->value(0, 2), Value{true});
    EXPECT_EQ(rows->value(0, 3), Value{" a 'b' "}); // not trimmed
    // The column's numeric affinity stores '12.50' as 12.5, whose text has one decimal.
    EXPECT_EQ(rows->value(0, 4).number().scale, 1);
    EXPECT_EQ(rows->value(0, 4).num(), 12.5);
    // SQLite gives integer(6) integer affinity and stores 7 as a number, yet the result is the
    // text "7": the declaration decides the kind, not the way the value is stored.
    EXPECT_EQ(rows->value(0, 5), Value{"7"}); // a type with a size reads as text

    // NULLs: 0, the empty date, false, the empty text.
    EXPECT_EQ(rows->value(1, 0), Value{0});
    EXPECT_EQ(rows->value(1, 1), Value{Date{}});
    EXPECT_EQ(rows->value(1, 2), Value{false});
    EXPECT_EQ(rows->value(1, 3), Value{""});

    EXPECT_EQ(rows->value(2, 0), Value{-3});
    // The empty text in a date column reads as the same empty date that NULL gives in the row
    // before.
    EXPECT_EQ(rows->value(2, 1), Value{Date{}});
    EXPECT_EQ(rows->value(2, 2), Value{false});
    EXPECT_EQ(rows->value(2, 4).number().scale, 1);
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(SqlTest, NumbersAreReadFromTheStartOfTheText) {
    // Reading skips leading blanks, takes a sign, digits, a point and more digits, and stops at
    // the first character that doesn't fit. So "  12abc" gives 12, "1e5" gives 1 because exponents
    // aren't read, and "abc" gives 0. The scale counts the decimals as written: "-4.250" has 3,
    // "3." has 0.
    struct Case {
        const char* text;
        double value;
        int scale;
    } cases[] = {
        {"", 0, 0},    {"  12abc", 12, 0}, {"-4.250", -4.25, 3}, {"+7", 7, 0},
        {"abc", 0, 0}, {".5", 0.5, 1},     {"3.", 3, 0},         {"1e5", 1, 0},
    };
    for (const auto& c : cases) {
        Number n = numberFromText(c.text);
        // Exact comparison of doubles works here because the expected values, such as -4.25 and
        // 0.5, have exact binary forms.
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.scale, c.scale) << c.text;
    }
}

TEST_F(SqlTest, AQueryWithNoRowsGivesAnEmptyListAndAFailingOneNone) {
    ASSERT_TRUE(MISCSQL(db.get(), "create table t (i integer)"));
    auto rows = SQL(db.get(), "SELECT * FROM t");
    // The result itself tells whether the query ran, and its size whether it found anything.
    // Callers have to test the first before they use the second.
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());

    EXPECT_FALSE(SQL(db.get(), "SELECT * FROM X"));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    // The details are the SQLite message, then " Query : ", then the statement as it was passed
    // in.
    EXPECT_EQ(kit.detailsOf(kit.shown[0]), "no such table: X Query : SELECT * FROM X");
}

// Rows read by key come as SQL gives them, in the order of the keys asked, none for a key not
// there; the statement prepared for one connection is prepared again for another.
TEST_F(SqlTest, RowsReadByKeyAreTheRowsSqlGives) {
    ASSERT_TRUE(MISCSQL(db.get(), "create table t (k integer primary key, c char(10), d date);"
                                  "insert into t values (1, 'UM', '1950-01-02'), (2, 'DOIS', NULL), (30, 'TRINTA', '');"
                                  "create table u (k char(4) primary key, n decimal);"
                                  "insert into u values ('AB', 1.5), ('CD', 2);"));
    KeyedReader byNumber("SELECT k, c, d FROM t WHERE k=?");
    // Key 7 has no row and leaves no gap: the result holds the rows for 30 and 1, in that order.
    // The plain query below needs ORDER BY k DESC to give the same order.
    const auto rows = byNumber.read(db.get(), {Value{30}, Value{7}, Value{1}});
    ASSERT_TRUE(rows);
    const auto expected = SQL(db.get(), "SELECT k, c, d FROM t WHERE k IN (30, 1) ORDER BY k DESC");
    ASSERT_EQ(rows->size(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        EXPECT_EQ(rows->row(r), expected->row(r)) << r;
    // No key: no row, and the kinds of the columns all the same.
    const auto none = byNumber.read(db.get(), {});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 0u);
    // The kind comes from the declared type of the column, so it is known even when no row was
    // read.
    EXPECT_EQ(none->kind(2), ColumnKind::Date);

    KeyedReader byText("SELECT n FROM u WHERE k=?");
    EXPECT_EQ(byText.read(db.get(), {Value{"CD"}})->value(0, 0), Value{2});

    // Another connection to the same file: the reader follows it.
    DbConnection other = CONNECT2DB(dir.file("t.Sqlite"));
    ASSERT_TRUE(MISCSQL(other.get(), "update t set c='ONE' where k=1"));
    // The connection the reader last used is given up before the next read. A statement still tied
    // to it could not serve here, so "ONE" has to come through the other connection.
    db.reset();
    EXPECT_EQ(byNumber.read(other.get(), {Value{1}})->value(0, 1), Value{"ONE"});

    KeyedReader wrong("SELECT x FROM t WHERE k=?");
    // The reader was built from the text alone, with no connection, so a wrong column comes to
    // light at the first read. The message quotes the statement with its question mark, not with
    // the key.
    EXPECT_FALSE(wrong.read(other.get(), {Value{1}}));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    EXPECT_EQ(kit.detailsOf(kit.shown[0]), "no such column: x Query : SELECT x FROM t WHERE k=?");
}

TEST_F(SqlTest, AFailingStatementShowsSqliteMessageAndTheStatement) {
    EXPECT_FALSE(MISCSQL(db.get(), "DELETE FROM X"));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    EXPECT_EQ(kit.detailsOf(kit.shown[0]), "no such table: X Query : DELETE FROM X");
    // The connection stays usable.
    EXPECT_TRUE(MISCSQL(db.get(), "create table t (i integer)"));
}

TEST_F(SqlTest, ProgressIsToldEveryFewThousandRowsAndTheRowsAreTheSame) {
    // Two full steps and five rows more. The remainder brings no call of its own, so progress is
    // told twice, at kProgressRows and at 2 * kProgressRows.
    const size_t total = 2 * kProgressRows + 5;
    ASSERT_TRUE(MISCSQL(db.get(), "create table t (n integer, c char(10), d date)"));
    // The recursive query counts from 1 to total inside SQLite, so thousands of rows need one
    // INSERT. Row 1 becomes 1, 'r1', 2000-01-02.
    ASSERT_TRUE(MISCSQL(db.get(), "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < " +
                                      std::to_string(total) +
                                      ") INSERT INTO t SELECT n, 'r' || n, date('2000-01-01', '+' || n || ' days') "
                                      "FROM k"));
    // The values of c are all different, so this order leaves no ties and the two results can be
    // compared row by row.
    const std::string query = "SELECT n, c, d FROM t ORDER BY c";
    std::vector<size_t> told;
    auto withProgress = SQL(db.get(), query, [&](size_t read) { told.push_back(read); });
    auto without = SQL(db.get(), query);
    ASSERT_TRUE(withProgress && without);
    EXPECT_EQ(told, (std::vector<size_t>{kProgressRows, 2 * kProgressRows}));
    ASSERT_EQ(withProgress->size(), total);
    ASSERT_EQ(without->size(), total);
    // Differences are counted and checked once, so a fault shows as one failure with a number
    // instead of thousands of lines.
    size_t differing = 0;
    for (size_t r = 0; r < total; ++r)
        differing += withProgress->row(r) != without->row(r);
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(kit.shown.empty());
}

TEST(SqlWithoutConnection, ShowsTheConnectionMessage) {
    FakeKit kit;
    EXPECT_FALSE(MISCSQL(nullptr, "create table t (i integer)"));
    // A null connection gives an empty list after its message, unlike a failing statement, which
    // gives no list. Callers that test only the result can't tell this from a query without rows.
    auto rows = SQL(nullptr, "SELECT 1");
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
    const Shown noConnection{MessageKind::Stop, "Error in Connection Database!", ""};
    EXPECT_EQ(kit.shown, (std::vector<Shown>{noConnection, noConnection}));
}

TEST(Connect, AMissingFileWithoutCreateOrAFileThatIsNoDatabaseIsNotOpened) {
    FakeKit kit;
    TempDir dir;
    const Shown cannot{MessageKind::Information, "Database can not be connected!", ""};

    EXPECT_FALSE(CONNECT2DB(dir.file("missing.Sqlite")));
    // The failed attempt must not leave an empty file behind, or a later call would find one to
    // open.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.Sqlite")));

    const std::string junk = dir.file("junk.Sqlite");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the size is taken.
    std::ofstream(junk) << "this is a text file, not a database\n";
    auto before = std::filesystem::file_size(junk);
    EXPECT_FALSE(CONNECT2DB(junk));
    EXPECT_EQ(std::filesystem::file_size(junk), before);

    // The create flag makes a missing file but not a missing folder.
    EXPECT_FALSE(CONNECT2DB(dir.file("no-such-folder/x.Sqlite"), true));
    EXPECT_EQ(kit.shown, (std::vector<Shown>{cannot, cannot, cannot}));

    // The returned connection is a temporary and ends with the statement. The file it made is then
    // opened on the next line without the create flag.
    EXPECT_TRUE(CONNECT2DB(dir.file("new.Sqlite"), true));
    EXPECT_TRUE(CONNECT2DB(dir.file("new.Sqlite")));
    EXPECT_EQ(kit.shown.size(), 3u);
}

TEST(Literals, EachKindHasItsLiteral) {
    // Text made up of nothing but blanks, tabs or line ends becomes '', while other text keeps its
    // blanks: "ab  " gives 'ab  '. Apostrophes are doubled and NUL bytes dropped, so a, NUL, b,
    // apostrophe, NUL gives 'ab'''. The explicit lengths keep those NULs in the std::string. The
    // scale of a number adds no zeros: 12.5 with scale 2 is 12.5.
    struct Case {
        const char* name;
        Value v;
        const char* literal;
    } cases[] = {
        {"empty text", Value{""}, "''"},
        {"blank text", Value{"   "}, "''"},
        {"line ends only", Value{"\t\r\n"}, "''"},
        {"apostrophe", Value{"O'Neil"}, "'O''Neil'"},
        {"NUL bytes left out", Value{std::string("a\0b'\0", 5)}, "'ab'''"},
        {"NUL bytes only", Value{std::string("\0\0", 2)}, "''"},
        {"trailing blanks kept", Value{"ab  "}, "'ab  '"},
        {"whole number", Value{20}, "20"},
        {"negative", Value{-7}, "-7"},
        {"fraction", Value{Number{12.5, 2}}, "12.5"},
        {"negative fraction", Value{-0.25}, "-0.25"},
        {"date", Value{Date::fromYmd(2013, 3, 5)}, "'2013-03-05'"},
        {"empty date", Value{Date{}}, "''"},
        {"true", Value{true}, "1"},
        {"false", Value{false}, "0"},
        {"none", Value{}, "''"},
        {"list", Value{List{Value{1}}}, "''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C2SQL(c.v, Dialect::Sqlite), c.literal) << c.name;
}

TEST_F(SqlTest, TextsSurviveTheRoundTripUnchanged) {
    ASSERT_TRUE(MISCSQL(db.get(), "create table t (n integer, c char(40), d date)"));
    // These texts would break the statement or change on the way if the literal were built
    // carelessly. The three apostrophes at the start of the second one become six between the
    // enclosing quotes, so the semicolon and dashes stay data.
    const std::string texts[] = {
        "O'Neil",
        "''';--",
        "Ação nº 5 ÁÉÍÓÚ",
        "Ελληνικά и кириллица",
        "漢字かな",
        "emoji 👵🏽👴",
        "two\nlines\r\n",
        "  surrounded  ",
        "; DROP TABLE t; --",
        "\"quoted\"",
    };
    // The counter is stored as n, and the query sorts by it, so row i is texts[i].
    int n = 0;
    for (const std::string& s : texts)
        ASSERT_TRUE(MISCSQL(db.get(), "INSERT INTO t VALUES (" + C2SQL(Value{n++}, Dialect::Sqlite) + "," +
                                          C2SQL(Value{s}, Dialect::Sqlite) + "," +
                                          C2SQL(Value{Date::fromYmd(1900, 2, 28)}, Dialect::Sqlite) + ")"));
    auto rows = SQL(db.get(), "SELECT n, c, d FROM t ORDER BY n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(rows->value(i, 1), Value{texts[i]});
        EXPECT_EQ(rows->value(i, 2), Value{Date::fromYmd(1900, 2, 28)});
    }
    EXPECT_TRUE(kit.shown.empty());
}

// Bytes that are no UTF-8 are read as Latin-1, text by text, among texts that are: a character
// whose bytes fall across two texts is valid in neither.
TEST_F(SqlTest, TextsStoredAsLatin1AreReadAsTheirCharacters) {
    ASSERT_TRUE(MISCSQL(db.get(), "create table t (n integer, c char(40))"));
    // The hex goes into a blob literal cast to TEXT, which stores exactly these bytes whether or
    // not they are UTF-8. In 41E7E36F, E7 is ç and E3 is ã in Latin-1. C3 at the end of one row
    // and A7 at the start of the next would make a ç if the texts were joined before the check.
    const struct {
        const char* hex; // the bytes stored
        const char* read;
    } cases[] = {
        {"41C3A7C3A36F", "Ação"}, // UTF-8 as it is
        {"41E7E36F", "Ação"},     // Latin-1
        {"41C3", "AÃ"},           // the first half of a character...
        {"A742", "§B"},           // ...and its second half, each read alone
        {"", ""},
        {"4D415249412044412053494C5641", "MARIA DA SILVA"},
    };
    int n = 0;
    for (const auto& c : cases)
        ASSERT_TRUE(
            MISCSQL(db.get(), "INSERT INTO t VALUES (" + std::to_string(n++) + ", CAST(x'" + c.hex + "' AS TEXT))"));
    auto rows = SQL(db.get(), "SELECT n, c FROM t ORDER BY n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows->value(i, 1), Value{std::string(cases[i].read)}) << cases[i].hex;
}

} // namespace
} // namespace reg
