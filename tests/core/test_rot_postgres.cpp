// The PostgreSQL connection through the SQL layer's free functions, against the test server (a
// database of its own for each test): typed values, a failure inside a transaction, keyed reads,
// cursors over many batches, a lost connection, and the messages a user sees.
#include "sql/Rot_Postgres.h"
#include "sql/Statements.h"

#include "support/FakeKit.h"
#include "support/PgServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace reg {
namespace {

using test::FakeKit;
using test::Shown;
using test::TempDir;
using test::TestDatabase;

// Drives the SQL layer's free functions against a real PostgreSQL server, to hold them to the
// behaviour the program expects of its register. Each test starts with an empty database and an
// open connection, makes its own tables through exec, runs the functions on db.get() and checks
// what they return. Message boxes land in kit.shown, so many tests also assert how many messages
// there were: a new failing statement in a test changes that count. The PgConnect tests at the end
// use no fixture, as they need connections that fail.
class PgTest : public ::testing::Test {
protected:
    void SetUp() override {
        REG_NEED_TEST_SERVER();
        database.emplace();
        ASSERT_TRUE(database->ok()) << database->error();
        ServerConnect c = connectPostgres(parseServerTarget(database->target()));
        // A fatal failure in SetUp keeps the test's body from running, so the tests use db without
        // checking it.
        ASSERT_TRUE(c.db) << c.message;
        db = std::move(c.db);
    }

    // A statement that must succeed.
    void exec(const std::string& statement) {
        // The ASSERT leaves only this helper: the calling test goes on after a failed statement,
        // with the failure recorded. The test for an empty list guards back(), which may not be
        // called on an empty vector.
        ASSERT_TRUE(MISCSQL(db.get(), statement)) << (kit.shown.empty() ? "" : kit.shown.back().text);
    }

    // The database's words of each message shown: its details cut at their " Query : " (its text
    // when it has none).
    std::vector<std::string> shownMessages() const {
        // Without a " Query : " in the details, find gives npos and substr keeps them whole.
        std::vector<std::string> texts;
        for (const Shown& s : kit.shown) {
            const std::string details = kit.detailsOf(s);
            texts.push_back(details.empty() ? s.text : details.substr(0, details.find(" Query : ")));
        }
        return texts;
    }

    // Members are destroyed in reverse order: the connection closes first, then the test database
    // goes, and the kit outlives both. Keep this order, since a PostgreSQL database cannot
    // normally be dropped while a connection to it is open.
    FakeKit kit;
    // Optional because it is made in SetUp, after the check for a server, and not with the
    // fixture.
    std::optional<TestDatabase> database;
    DbConnection db;
};

TEST_F(PgTest, ValuesAreTypedByTheServerColumnType) {
    // Row 1 has a value in each column, row 2 only NULLs after its key, and row 3 the edges:
    // negatives, an old date, a large double and empty texts.
    exec("create table t (n integer, b boolean, d date, ts timestamp, big bigint, amount numeric(10,2), "
         "ratio double precision, name varchar(40), note text);"
         "insert into t values (1, true, '2013-03-05', '2013-03-05 10:20:00', 9007199254740993, 12.50, 1e-05, "
         "'Ação d''Ávila', ' a ');"
         "insert into t values (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
         "insert into t values (3, false, '1900-02-28', NULL, -3, -0.25, 1e20, '', '');");
    const std::optional<RowList> rows = SQL(db.get(), "SELECT * FROM t ORDER BY n;");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    // The kind comes from the column's type, so a column that is NULL in some rows keeps it.
    // Integer, bigint, numeric and double precision are all Number; a timestamp is a Date and
    // loses its time, so 10:20 on 2013-03-05 reads as that day.
    const ColumnKind N = ColumnKind::Number, L = ColumnKind::Logical, D = ColumnKind::Date, C = ColumnKind::Text;
    const std::vector<ColumnKind> kinds{N, L, D, D, N, N, N, C, C};
    ASSERT_EQ(rows->columnCount(), kinds.size());
    for (size_t c = 0; c < kinds.size(); ++c)
        EXPECT_EQ(rows->kind(c), kinds[c]) << c;

    // The scale is the count of decimals: 12.50 from a numeric(10,2) has 2, 1e-05 has 5 and 1e20
    // has 0. A NULL amount is a plain 0 with scale 0, not the column's 2.
    const struct {
        size_t row, col;
        Value value;
        int scale; // of a number; -1 for any other value
    } cases[] = {
        {0, 0, Value{1}, 0},
        {0, 1, Value{true}, -1},
        {0, 2, Value{Date::fromYmd(2013, 3, 5)}, -1},
        {0, 3, Value{Date::fromYmd(2013, 3, 5)}, -1},
        {0, 4, Value{std::int64_t{9007199254740993}}, 0}, // beyond 2^53, exact
        {0, 5, Value{12.5}, 2},
        {0, 6, Value{0.00001}, 5},
        {0, 7, Value{"Ação d'Ávila"}, -1},
        {0, 8, Value{" a "}, -1}, // not trimmed
        // NULLs: false, the empty date, 0, the empty text.
        {1, 1, Value{false}, -1},
        {1, 2, Value{Date{}}, -1},
        {1, 3, Value{Date{}}, -1},
        {1, 4, Value{0}, 0},
        {1, 5, Value{0}, 0},
        {1, 6, Value{0}, 0},
        {1, 7, Value{""}, -1},
        {1, 8, Value{""}, -1},
        {2, 1, Value{false}, -1},
        {2, 2, Value{Date::fromYmd(1900, 2, 28)}, -1},
        {2, 4, Value{-3}, 0},
        {2, 5, Value{-0.25}, 2},
        {2, 6, Value{1e20}, 0},
        {2, 7, Value{""}, -1},
    };
    for (const auto& c : cases) {
        const Value v = rows->value(c.row, c.col);
        EXPECT_EQ(v, c.value) << "row " << c.row << " column " << c.col;
        // A value of the wrong kind has already failed the comparison above; number() is then not
        // asked of it.
        if (c.scale >= 0 && v.isNumber()) {
            EXPECT_EQ(v.number().scale, c.scale) << "row " << c.row << " column " << c.col;
        }
    }
    // This is 2^53 + 1, which a double would round to 9007199254740992. Comparing the whole part
    // as an integer shows that no double came in between.
    EXPECT_EQ(*rows->value(0, 4).number().whole, 9007199254740993);
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(PgTest, TheCursorGivesEachValueAsTheServerStoresIt) {
    exec("create table t (n integer, big bigint, ratio real, amount numeric(8,2), name varchar(20), b boolean);"
         "insert into t values (1, 9007199254740993, 2.5, 12.50, 'Ação', true), (2, NULL, NULL, NULL, NULL, NULL)");
    using S = Storage;
    // Unlike SQL(), the cursor does not turn values into the program's kinds: a numeric comes as a
    // Real, a boolean as the server's text "t", and a NULL stays Null instead of becoming 0 or an
    // empty text.
    RowCursor cursor(db.get(), "SELECT n, big, ratio, amount, name, b FROM t ORDER BY n");
    ASSERT_TRUE(cursor.next());
    const std::vector<S> stored{S::Integer, S::Integer, S::Real, S::Real, S::Text, S::Text};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cursor.storage(c), stored[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(cursor.integer(1), 9007199254740993);
    EXPECT_EQ(cursor.real(2), 2.5);
    EXPECT_EQ(cursor.real(3), 12.5);
    EXPECT_EQ(cursor.text(4), "Ação");
    EXPECT_EQ(cursor.text(5), "t");
    ASSERT_TRUE(cursor.next());
    // Starts at 1, because column 0 holds the key 2 and is not NULL.
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(cursor.storage(c), S::Null) << c;
    EXPECT_FALSE(cursor.next());
    // next() gives false at the end of the rows and after an error alike; failed() tells them
    // apart.
    EXPECT_FALSE(cursor.failed());
    EXPECT_FALSE(inTransaction(db.get())); // its own transaction ended with the rows
}

// SQLite leaves the transaction open and intact when a statement in it fails, and the program
// relies on it; the server would abort the whole transaction, so each statement runs in a
// savepoint.
TEST_F(PgTest, AFailedStatementInsideATransactionLeavesTheTransactionUsable) {
    exec("create table t (k integer primary key, c varchar(10))");
    exec("begin transaction");
    exec("insert into t values (1, 'um')");
    const struct {
        const char* statement;
        const char* message;
    } failures[] = {
        {"insert into t values (1, 'again')", "duplicate key value violates unique constraint \"t_pkey\""},
        {"insert into missing values (1)", "relation \"missing\" does not exist"},
        {"insert into t values (", "syntax error at end of input"}, // never even parsed
        {"select 'unclosed", "unterminated quoted string at or near \"'unclosed\""},
        // The statements of a text go back together: the first of these is undone with the second.
        {"insert into t values (3, 'tres'); insert into t values (1, 'x')",
         "duplicate key value violates unique constraint \"t_pkey\""},
    };
    for (const auto& f : failures) {
        // Each failure must leave the transaction open for the next one, so the order of the cases
        // does not matter.
        EXPECT_FALSE(MISCSQL(db.get(), f.statement)) << f.statement;
        EXPECT_EQ(kit.detailsOf(kit.shown.back()), std::string(f.message) + " Query : " + f.statement);
        EXPECT_TRUE(inTransaction(db.get())) << f.statement;
    }
    // Row 1, inserted before the failures, is needed here: on an empty table nothing would be
    // divided and the query would succeed.
    EXPECT_FALSE(SQL(db.get(), "SELECT k / 0 FROM t"));
    EXPECT_EQ(shownMessages().back(), "division by zero");
    // tryMiscSql hands the error back instead of showing it. A broken key is the statement's own
    // fault, so neither flag is set; the lost connection further down sets fileRefuses.
    const std::optional<SqlError> error = tryMiscSql(db.get(), "insert into t values (1, 'x')");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->inUse);
    EXPECT_FALSE(error->fileRefuses);

    exec("insert into t values (2, 'dois'); update t set c = upper(c)");
    // The insert adds one row and the update touches two, the rows 1 and 2. Had row 3 of the
    // undone pair stayed, this would be 3.
    EXPECT_EQ(changedRows(db.get()), 2); // the update's, not the savepoint's
    EXPECT_TRUE(commitSql(db.get()));
    EXPECT_FALSE(inTransaction(db.get()));
    const std::optional<RowList> rows = SQL(db.get(), "SELECT k, c FROM t ORDER BY k");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->row(0), (List{Value{1}, Value{"UM"}}));
    EXPECT_EQ(rows->row(1), (List{Value{2}, Value{"DOIS"}}));
    // Five from the failures and one from the division by zero; tryMiscSql added none.
    EXPECT_EQ(kit.shown.size(), 6u);
}

TEST_F(PgTest, RowsReadByKeyComeInTheOrderOfTheKeys) {
    exec("create table t (k integer primary key, c varchar(10), d date);"
         "insert into t values (1, 'UM', '1950-01-02'), (2, 'DOIS', NULL), (30, 'TRINTA', '2000-12-31');"
         "create table u (k varchar(4) primary key, n numeric(6,1));"
         "insert into u values ('AB', 1.5), ('CD', 2)");
    // One reader serves several reads with different lists of keys; the ? stands for one key at a
    // time.
    KeyedReader byNumber("SELECT k, c, d FROM t WHERE k=?;");
    // No key: the columns' kinds, no row.
    const std::optional<RowList> shape = byNumber.read(db.get(), {});
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->size(), 0u);
    ASSERT_EQ(shape->columnCount(), 3u);
    EXPECT_EQ(shape->kind(0), ColumnKind::Number);
    EXPECT_EQ(shape->kind(1), ColumnKind::Text);
    EXPECT_EQ(shape->kind(2), ColumnKind::Date);

    // 7 is missing; 1.0 is sent as 1.
    const std::optional<RowList> rows = byNumber.read(db.get(), {Value{30}, Value{7}, Value{Number{1.0, 1}}});
    ASSERT_TRUE(rows);
    // Three keys give two rows: the missing 7 leaves no gap or empty row, so a row's position is
    // not its key's position.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->row(0), (List{Value{30}, Value{"TRINTA"}, Value{Date::fromYmd(2000, 12, 31)}}));
    EXPECT_EQ(rows->row(1), (List{Value{1}, Value{"UM"}, Value{Date::fromYmd(1950, 1, 2)}}));

    KeyedReader byText("SELECT n, k || '?' FROM u WHERE k = ?"); // a ? in quotes is no parameter
    const std::optional<RowList> texts = byText.read(db.get(), {Value{"CD"}, Value{"AB"}});
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->size(), 2u);
    EXPECT_EQ(texts->row(0), (List{Value{2}, Value{"CD?"}}));
    EXPECT_EQ(texts->row(1), (List{Value{1.5}, Value{"AB?"}}));

    // More keys than go to the server at once.
    std::vector<Value> keys;
    std::vector<int> expected;
    // The keys repeat 1, 2, 30, 99. As 99 is not in the table, 1000 keys give 750 rows: a repeated
    // key gives its row again each time, in its place.
    for (int i = 0; i < 1000; ++i) {
        const int k = i % 4 == 3 ? 99 : std::vector<int>{1, 2, 30}[static_cast<size_t>(i % 4)];
        keys.emplace_back(k);
        if (k != 99)
            expected.push_back(k);
    }
    const std::optional<RowList> many = byNumber.read(db.get(), keys);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->size(), expected.size());
    // Counted and checked once, so that a wrong order gives one failure and not hundreds.
    size_t misplaced = 0;
    for (size_t r = 0; r < expected.size(); ++r)
        misplaced += many->value(r, 0) != Value{expected[r]};
    EXPECT_EQ(misplaced, 0u);
    EXPECT_FALSE(inTransaction(db.get()));

    // Inside a transaction: its own rows are read, and a failed read leaves it usable.
    exec("begin transaction");
    exec("insert into t values (40, 'QUARENTA', NULL)");
    EXPECT_EQ(byNumber.read(db.get(), {Value{40}})->value(0, 1), Value{"QUARENTA"});
    // The server cannot read this text as an integer, so the read fails there. The insert and
    // commit that follow succeed only if the failure was undone on its own.
    EXPECT_FALSE(byNumber.read(db.get(), {Value{"forty"}}));
    EXPECT_EQ(shownMessages().back(), "invalid input syntax for type integer: \"forty\"");
    exec("insert into t values (41, 'QUARENTA1', NULL)");
    EXPECT_TRUE(commitSql(db.get()));
    EXPECT_EQ(byNumber.read(db.get(), {Value{41}, Value{40}})->size(), 2u);

    KeyedReader wrong("SELECT x FROM t WHERE k=?");
    EXPECT_FALSE(wrong.read(db.get(), {Value{1}}));
    EXPECT_EQ(kit.shown.back().kind, MessageKind::Stop);
    // The details quote the statement as the caller wrote it, with its ?, so a user's report can
    // be matched to the code.
    EXPECT_EQ(kit.detailsOf(kit.shown.back()), "column \"x\" does not exist Query : SELECT x FROM t WHERE k=?");
    // The failed "forty" and the missing column; the missing keys showed nothing.
    EXPECT_EQ(kit.shown.size(), 2u);
}

TEST_F(PgTest, ACursorAndAQueryReadRowsOfManyBatches) {
    // The 7 rows past the last multiple make sure that an incomplete last batch is read too.
    const int total = 3 * static_cast<int>(kProgressRows) + 7;
    exec("create table big as select g as n, 'r' || g as c from generate_series(1, " + std::to_string(total) + ") g");
    // Outside a transaction the cursor must leave none behind; inside one it must leave the
    // caller's open for the caller to commit.
    for (const bool inside : {false, true}) {
        if (inside)
            exec("begin transaction");
        RowCursor cursor(db.get(), "SELECT n, c FROM big ORDER BY n;");
        int count = 0, wrong = 0;
        while (cursor.next()) {
            ++count;
            wrong += cursor.integer(0) != count || cursor.text(1) != "r" + std::to_string(count);
        }
        EXPECT_FALSE(cursor.failed());
        EXPECT_EQ(count, total);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(inTransaction(db.get()), inside);
        if (inside) {
            EXPECT_TRUE(commitSql(db.get()));
        }
    }
    std::vector<size_t> told;
    // The statement ends in a -- comment, which would swallow anything added after it on the same
    // line.
    const std::optional<RowList> rows =
        SQL(db.get(), "SELECT n, c FROM big ORDER BY n -- every row", [&](size_t read) { told.push_back(read); });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), static_cast<size_t>(total));
    // Progress is told at each full multiple of kProgressRows, and not again for the last 7 rows.
    EXPECT_EQ(told, (std::vector<size_t>{kProgressRows, 2 * kProgressRows, 3 * kProgressRows}));
    EXPECT_EQ(rows->value(static_cast<size_t>(total) - 1, 1), Value{"r" + std::to_string(total)});

    // A cursor that fails gives its message, and leaves no transaction of its own open.
    RowCursor failing(db.get(), "SELECT 1 / (n - 20000) FROM big ORDER BY n");
    // Only the row n = 20000 divides by zero, so the table must reach it: with total = 3 *
    // kProgressRows + 7, kProgressRows must be at least 6665 for this cursor to fail.
    while (failing.next()) {
    }
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"division by zero"}));
    EXPECT_FALSE(inTransaction(db.get()));
}

// The server ends the connection (a restart, the network): the statement then fails as the disk
// would, the next one finds the connection opened again, and a transaction that was open is gone:
// its commit fails, and nothing is written until it ends.
TEST_F(PgTest, ALostConnectionIsOpenedAgainButItsTransactionIsNotCommitted) {
    exec("create table t (k integer)");
    exec("begin transaction");
    exec("insert into t values (1)");
    // Names the server process behind db, so that the second connection can end exactly that one.
    const std::optional<RowList> pid = SQL(db.get(), "SELECT pg_backend_pid()");
    ASSERT_TRUE(pid);
    {
        ServerConnect other = connectPostgres(parseServerTarget(database->target()));
        ASSERT_TRUE(other.db) << other.message;
        // The 10000 is a wait in milliseconds for the process to be gone; without it the next
        // statement could still reach the old connection.
        ASSERT_TRUE(SQL(other.db.get(), "SELECT pg_terminate_backend(" +
                                            std::to_string(static_cast<long long>(pid->value(0, 0).num())) +
                                            ", 10000)"));
    }
    const std::optional<SqlError> lost = tryMiscSql(db.get(), "insert into t values (2)");
    ASSERT_TRUE(lost);
    EXPECT_TRUE(lost->fileRefuses);
    // Refused although the connection can be opened again: run now, the insert would be stored
    // outside the transaction its caller believes in. inTransaction stays true until the commit or
    // rollback for the same reason.
    EXPECT_FALSE(MISCSQL(db.get(), "insert into t values (3)"));
    EXPECT_TRUE(inTransaction(db.get()));
    // The commit reports failure, yet ends the transaction, so that the statements after it work
    // again.
    EXPECT_FALSE(commitSql(db.get()));
    EXPECT_FALSE(inTransaction(db.get()));
    exec("insert into t values (4)");
    const std::optional<RowList> rows = SQL(db.get(), "SELECT k FROM t");
    ASSERT_TRUE(rows);
    // Row 1 went with the server's transaction, and 2 and 3 were refused; only 4, written after
    // the failed commit, is there.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->value(0, 0), Value{4});
    // Told once: the commit that follows at once is the same request's.
    const std::vector<std::string> shown = shownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("lost in the middle of a transaction"), std::string::npos) << shown[0];
}

TEST_F(PgTest, InsertedKeysWritesAndWhereTheRegisterIs) {
    EXPECT_EQ(db->dialect(), Dialect::Postgres);
    // rfind with position 0 looks only at the start, so this tests a prefix; the rest depends on
    // the server.
    EXPECT_EQ(db->where().rfind("the database " + database->name() + " on the server /", 0), 0u) << db->where();
    EXPECT_EQ(db->lastInsertId(), 0); // no sequence used yet
    exec("create table s (id serial primary key, c text)");
    // Creating a table does not count as a write here; the committed inserts below do.
    EXPECT_FALSE(db->wroteAnything());
    exec("begin transaction");
    EXPECT_EQ(db->lastInsertId(), 0); // quietly, and the transaction goes on
    exec("insert into s (c) values ('a'), ('b')");
    EXPECT_EQ(changedRows(db.get()), 2);
    // The serial column gave the two rows 1 and 2, and the last one counts.
    EXPECT_EQ(db->lastInsertId(), 2);
    EXPECT_TRUE(commitSql(db.get()));
    EXPECT_TRUE(db->wroteAnything());
    // A rowid alias is SQLite's notion; even a serial primary key is none here.
    EXPECT_FALSE(isRowidAlias(db.get(), "s", "id"));
    EXPECT_TRUE(kit.shown.empty());
}

TEST(PgConnect, TargetsThatReachNoServerSayWhy) {
    TempDir dir; // a folder with no server's socket in it
    // The first two are well formed but find no server. The third has a keyword that PostgreSQL's
    // connection strings do not know, so it fails as a setting and gets the other message.
    const struct {
        std::string target;
        const char* message;
    } cases[] = {
        {"host=" + dir.path().string() + " user=postgres dbname=postgres",
         "The database server could not be reached:\nconnection to server on socket"},
        {"postgresql://postgres@" + std::string("%2F") + dir.path().string().substr(1) + "/postgres",
         "The database server could not be reached:\n"},
        {"host=" + dir.path().string() + " nonsense=1", "The connection settings are not valid: "},
    };
    for (const auto& c : cases) {
        const ServerConnect connect = connectPostgres(parseServerTarget(c.target));
        EXPECT_FALSE(connect.db) << c.target;
        // Only the start is compared, since the rest holds the client library's words and the
        // temporary folder's path.
        EXPECT_EQ(connect.message.rfind(c.message, 0), 0u) << connect.message;
        EXPECT_FALSE(connect.needsPassword) << c.target;
    }
}

TEST(PgConnect, TheServerRefusesALoginToADatabaseThatDoesNotExist) {
    REG_NEED_TEST_SERVER();
    const ServerConnect connect = connectPostgres(parseServerTarget(*test::testServer() + " dbname=no_such_register"));
    EXPECT_FALSE(connect.db);
    // Here a server did answer, so the message speaks of a refused login and not of a server that
    // could not be reached.
    EXPECT_EQ(connect.message.rfind("The database server refused the login:\n", 0), 0u) << connect.message;
    EXPECT_NE(connect.message.find("\"no_such_register\" does not exist"), std::string::npos) << connect.message;
}

} // namespace
} // namespace reg
