// The data dictionary: registration, index and table statements, normalisation of the field
// descriptors, and turning the dictionary into a database file.
#include "dictionary/DSQLite.h"
#include "sql/Rot_SqLite.h"

#include "core/Expr.h"
#include "support/FakeKit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace reg {
namespace {

using test::FakeKit;
using test::Shown;
using test::TempDir;

// Registers tables, fields and indexes and reads them back through _GetTable and aTables. What is
// given for the unregistered name "nowhere" lands in neither table: Associate keeps one field and
// each table the one index of its own.
TEST(Registration, LookupsAndIndexStatements) {
    DSQLite d("x.Sqlite");
    EXPECT_EQ(d.cDB_FileName_, "x.Sqlite");
    EXPECT_EQ(d.cDB_Path_, "");
    d._Table("Associate", "Register of Members");
    // A second registration of a name becomes an entry of its own, aTables[1], but the lookup by
    // name still gives the first. So the field and the index below go to "Register of Members" and
    // the second entry stays without fields.
    d._Table("Associate", "second of the same name");
    d._Table("t");
    d._Field("Associate", FieldDesc{.cName = "Name", .cType = "C", .nLen = 40});
    d._Field("nowhere", FieldDesc{.cName = "Lost"});
    d._Index("Associate", "Associate_Name", "Name", true);
    d._Index("t", "ix", std::vector<std::string>{"a", "b"}, false);
    d._Index("nowhere", "ix", "a", false);

    // The lookup compares names with their case: "associate" does not find "Associate" and gives
    // null.
    EXPECT_EQ(d._GetTable("associate"), nullptr);
    TableDesc* a = d._GetTable("Associate");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->cTitle, "Register of Members");
    ASSERT_EQ(a->aFields.size(), 1u);
    EXPECT_EQ(d.aTables[1].aFields.size(), 0u);
    EXPECT_EQ(a->aIndexSql, std::vector<std::string>{
                                "CREATE UNIQUE INDEX IF NOT EXISTS 'Associate_Name' ON 'Associate' ('Name' ASC);"});
    EXPECT_EQ(d._GetTable("t")->aIndexSql,
              std::vector<std::string>{"CREATE INDEX IF NOT EXISTS 'ix' ON 't' ('a' ASC,'b' ASC);"});
    // One column name builds what a one-element list builds.
    d._Index("t", "ix", std::vector<std::string>{"a"}, false);
    // Statements are appended in the order given, also under an index name used before: [0] is the
    // two-column one above, [1] comes from the one-element list and [2] from the plain name.
    d._Index("t", "ix", "a", false);
    EXPECT_EQ(d._GetTable("t")->aIndexSql[1], d._GetTable("t")->aIndexSql[2]);
}

// One field for each case the statements must tell apart: an auto-increment key, a sized text, a
// decimal, a virtual field that is also marked as key, and a float with decimals. Tests take a
// fresh copy and change it, so the order and the indexes of the fields matter to them.
TableDesc exampleTable() {
    TableDesc t{.cTable = "t"};
    t.aFields = {
        FieldDesc{.cName = "id", .cType = "I", .lNotNull = true, .lAutoInc = true, .lPrimaryKey = true},
        FieldDesc{.cName = "name", .cType = "C", .nLen = 40, .lNotNull = true},
        FieldDesc{.cName = "price", .cType = "N", .nLen = 10, .nDec = 2},
        FieldDesc{.cName = "note", .cType = "H", .lVirtual = true, .lPrimaryKey = true},
        FieldDesc{.cName = "rate", .cType = "F", .nDec = 3},
    };
    return t;
}

TEST(CreateTable, StatementsFollowTheFieldsAndTheTableLevelClause) {
    std::vector<std::string> keys;
    TableDesc t = exampleTable();
    // The type letter decides which sizes are written: N with nLen 10 and nDec 2 becomes
    // decimal(10,2), while F stays plain float although nDec is 3. The virtual note gets no
    // column.
    EXPECT_EQ(createTableStatement(t, Dialect::Sqlite, keys),
              "create table if not exists 't' ('id' integer primary key autoincrement not null, "
              "'name' char(40) not null, 'price' decimal(10,2), 'rate' float);");
    EXPECT_EQ(keys, std::vector<std::string>{"id"}); // the virtual field never enters the key

    // A UNIQUE list becomes a clause after the last column. Its names stand without the quotes
    // that the column names carry.
    TableDesc unique = exampleTable();
    unique.aUnique = {"name", "price"};
    EXPECT_TRUE(createTableStatement(unique, Dialect::Sqlite, keys).ends_with("'rate' float, UNIQUE (name,price));"));

    TableDesc keyed = exampleTable();
    // The field's own key flag is cleared first, because SQLite takes one primary key per table
    // and the list now supplies it.
    keyed.aFields[0].lPrimaryKey = false;
    keyed.aPrimaryKey = {"id", "name"};
    EXPECT_TRUE(createTableStatement(keyed, Dialect::Sqlite, keys).ends_with("'rate' float, PRIMARY KEY (id,name));"));
}

// TABLE_CREATE writes the key it found into the descriptor it was given: id for the plain table,
// nothing for the one with a UNIQUE list. That one has no stored key field left, and the virtual
// note, still marked as key, does not count.
TEST(CreateTable, KeyListIsSettledOnlyWithoutKeyAndUniqueLists) {
    FakeKit kit;
    TempDir dir;
    DbConnection db = CONNECT2DB(dir.file("k.Sqlite"), true);

    TableDesc plain = exampleTable();
    TABLE_CREATE(db.get(), plain);
    EXPECT_EQ(plain.aPrimaryKey, std::vector<std::string>{"id"});

    TableDesc unique = exampleTable();
    unique.cTable = "u";
    unique.aFields[0].lPrimaryKey = false;
    // Auto-increment goes together with the key flag, since SQLite accepts AUTOINCREMENT only on
    // an integer primary key.
    unique.aFields[0].lAutoInc = false;
    unique.aUnique = {"name"};
    TABLE_CREATE(db.get(), unique);
    EXPECT_TRUE(unique.aPrimaryKey.empty());
    EXPECT_TRUE(kit.shown.empty());
}

// TABLE_CHECK rewrites the descriptors in place: an empty caption takes the field's name, the
// flags become true or false, and bValid becomes something that can be called whatever it held
// before.
TEST(Normalisation, CaptionsFlagsAndRules) {
    FakeKit kit;
    TableDesc t{.cTable = "t"};
    Callable always = [](const List&) { return Value{true}; };
    t.aFields = {
        FieldDesc{.cName = "req", .lNotNull = true, .lReadOnly = Value{"yes"}},
        FieldDesc{.cName = "opt", .cLabel = "Optional", .lReadOnly = Value{true}, .lInGrid = Value{true}},
        FieldDesc{.cName = "reqText", .lNotNull = true, .bValid = Value{"value ~= 'bad'"}},
        FieldDesc{.cName = "optText", .bValid = Value{"value ~= 'bad'"}},
        FieldDesc{.cName = "reqCallable", .lNotNull = true, .bValid = Value{always}},
    };
    TABLE_CHECK(t);

    EXPECT_EQ(t.aFields[0].cLabel, "req");
    EXPECT_EQ(t.aFields[1].cLabel, "Optional");
    // The text "yes" does not count as true. It ends as false, just as a flag that was never set
    // does, and a real true is kept.
    EXPECT_EQ(t.aFields[0].lReadOnly, Value{false});
    EXPECT_EQ(t.aFields[1].lReadOnly, Value{true});
    EXPECT_EQ(t.aFields[0].lInGrid, Value{false});
    EXPECT_EQ(t.aFields[1].lInGrid, Value{true});

    const Value empties[] = {Value{""}, Value{"   "}, Value{0}, Value{false}, Value{Date{}}, Value{List{}}, Value{}};
    // Calls the finished rule with the value as its one argument, so fields without a rule, with a
    // text and with a callable are tested alike.
    auto accepts = [&](size_t field, const Value& v) { return t.aFields[field].bValid.call({v}).isTrue(); };
    for (const Value& e : empties) {
        EXPECT_FALSE(accepts(0, e)) << "required, no rule";
        EXPECT_TRUE(accepts(1, e)) << "optional, no rule";
        EXPECT_FALSE(accepts(2, e)) << "required, text rule";
        // A callable replaces the not-empty test instead of being joined to it: this field is
        // required and still accepts the empty values.
        EXPECT_TRUE(accepts(4, e)) << "a callable rule stays as it is";
    }
    EXPECT_TRUE(accepts(0, Value{"x"}));
    // For a required field with a rule text both tests apply: "good" is not empty and differs from
    // 'bad', while "bad" passes the first test and fails the second.
    EXPECT_TRUE(accepts(2, Value{"good"}));
    EXPECT_FALSE(accepts(2, Value{"bad"}));
    // An optional field's empty value still goes through its rule text, and '' differs from 'bad'.
    EXPECT_TRUE(accepts(3, Value{""}));
    EXPECT_FALSE(accepts(3, Value{"bad"}));
    EXPECT_TRUE(kit.shown.empty());
}

TEST(Normalisation, ARuleTextThatDoesNotCompileIsReportedAndKeepsTheNotEmptyTest) {
    FakeKit kit;
    TableDesc t{.cTable = "Things"};
    t.aFields = {FieldDesc{.cName = "Code", .lNotNull = true, .bValid = Value{"value ==== )"}}};
    TABLE_CHECK(t);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_NE(kit.shown[0].text.find("Code"), std::string::npos);
    EXPECT_NE(kit.shown[0].text.find("Things"), std::string::npos);
    // The broken text is dropped but the field stays required, so an empty value is refused and
    // "x" accepted.
    EXPECT_FALSE(t.aFields[0].bValid.call({Value{""}}).isTrue());
    EXPECT_TRUE(t.aFields[0].bValid.call({Value{"x"}}).isTrue());
}

TEST(Normalisation, ActionTextsAreCompiledOnceAndABadOneIsReportedOnceNamingTableAndField) {
    FakeKit kit;
    std::vector<std::string> ran;
    // Makes a function the action texts can call by name. It notes its first argument, so ran
    // shows which actions ran and in what order.
    exprRegister("NOTE_ACTION", [&ran](const List& args) {
        ran.push_back(args.empty() ? "" : args[0].text());
        return Value{};
    });
    TableDesc t{.cTable = "Things"};
    t.aFields = {
        FieldDesc{.cName = "Code",
                  .cOnGotFocus = "NOTE_ACTION('entered')",
                  .cOnLostFocus = "NOTE_ACTION('left')",
                  .cOnChangeText = "local n = 'changed'; NOTE_ACTION(n)"},
        FieldDesc{.cName = "Blank", .cOnGotFocus = "  ", .cOnChangeText = ""},
        FieldDesc{.cName = "Broken", .cOnGotFocus = "NOTE_ACTION('fine')", .cOnChangeText = "NOTE_ACTION(("},
    };
    TABLE_CHECK(t);

    // The message is there before any action has run, so the texts are compiled in TABLE_CHECK and
    // not at first use.
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
    EXPECT_EQ(kit.shown[0].title, "Data Dictionary");
    EXPECT_TRUE(
        kit.shown[0].text.starts_with("The change action of field Broken of table Things is not a valid expression:\n"))
        << kit.shown[0].text;
    // A text that does not compile leaves its callable empty, as blank and missing texts do, but
    // those without a message. Callers must therefore test an action before calling it, as the
    // loop below does.
    EXPECT_FALSE(t.aFields[2].bOnChangeText);
    EXPECT_FALSE(t.aFields[1].bOnGotFocus);
    EXPECT_FALSE(t.aFields[1].bOnLostFocus);
    EXPECT_FALSE(t.aFields[1].bOnChangeText);

    // The compiled actions run as often as they are called, with nothing more said.
    for (int i = 0; i < 2; ++i)
        for (const FieldDesc& f : t.aFields)
            for (const Callable& action : {f.bOnGotFocus, f.bOnLostFocus, f.bOnChangeText})
                if (action)
                    action({});
    // One pass gives entered, left and changed from Code, nothing from Blank and fine from Broken;
    // two passes give eight entries.
    EXPECT_EQ(ran,
              (std::vector<std::string>{"entered", "left", "changed", "fine", "entered", "left", "changed", "fine"}));
    EXPECT_EQ(kit.shown.size(), 1u);
}

// Binary mode keeps the bytes as they are on disk, so two readings can be compared for any change
// at all.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void registerExample(DSQLite& d) {
    d._Table("t");
    // The loop runs over a member of a temporary. Binding the range to that member keeps the whole
    // TableDesc alive until the loop ends; a function returning a reference into it would not.
    for (FieldDesc& f : exampleTable().aFields)
        d._Field("t", f);
    d._Index("t", "t_name", "name", true);
}

TEST(Start, ABadActionIsReportedWhenTheDictionaryIsPrepared) {
    FakeKit kit;
    TempDir dir;
    DSQLite d("db.Sqlite", dir.path().string() + "/");
    registerExample(d);
    // Set after registration and before _Start, which is where the action texts are compiled. The
    // faulty action costs only itself: the database is still opened.
    d._GetTable("t")->aFields[1].cOnLostFocus = "if then";
    d._Start();
    ASSERT_TRUE(d.oDb_);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_TRUE(kit.shown[0].text.starts_with("The exit action of field name of table t is not a valid expression"))
        << kit.shown[0].text;
    EXPECT_FALSE(d._GetTable("t")->aFields[1].bOnLostFocus);
}

TEST(Start, CreatesANewFileAndLeavesAnExistingOneAsItWas) {
    FakeKit kit;
    TempDir dir;
    {
        // The inner block closes this dictionary before the file's bytes are read and before the
        // second one opens the same file.
        DSQLite d("db.Sqlite", dir.path().string() + "/");
        registerExample(d);
        d._Start();
        ASSERT_TRUE(d.oDb_);
        EXPECT_EQ(d._GetTable("t")->aPrimaryKey, std::vector<std::string>{"id"});
        // Names beginning with sqlite are left out because AUTOINCREMENT makes SQLite add a table
        // of its own, sqlite_sequence.
        auto rows =
            SQL(d.oDb_.get(), "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name");
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 2u);
        EXPECT_EQ(rows->value(0, 1), Value{"t"});
        EXPECT_EQ(rows->value(1, 1), Value{"t_name"});
    }
    const std::string before = fileBytes(dir.file("db.Sqlite"));
    {
        DSQLite d("db.Sqlite", dir.path().string() + "/");
        registerExample(d);
        d._Start();
        ASSERT_TRUE(d.oDb_);
        // The key list is settled for an existing file too, although nothing is written to it.
        EXPECT_EQ(d._GetTable("t")->aPrimaryKey, std::vector<std::string>{"id"});
    }
    EXPECT_EQ(fileBytes(dir.file("db.Sqlite")), before);
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(kit.endings, 0);
}

TEST(Start, AFileThatCannotBeCreatedEndsTheProgramWithNoStatementRun) {
    FakeKit kit;
    TempDir dir;
    // The folder does not exist, so SQLite cannot create the file. The failed connection is told
    // first, then the stop message, and the program's end is asked for once.
    DSQLite d("db.Sqlite", dir.file("missing-folder") + "/");
    registerExample(d);
    d._Start();
    EXPECT_FALSE(d.oDb_);
    EXPECT_EQ(kit.shown, (std::vector<Shown>{
                             {MessageKind::Information, "Database can not be connected!", ""},
                             {MessageKind::Stop, "Database could not be Created!", "Unable to Proceed"},
                         }));
    EXPECT_EQ(kit.endings, 1);
}

TEST(Start, AFileThatIsNoDatabaseIsNeverWritten) {
    FakeKit kit;
    TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before they are read back.
    std::ofstream(dir.file("db.Sqlite"), std::ios::binary) << std::string(3000, '\x5a');
    const std::string before = fileBytes(dir.file("db.Sqlite"));
    DSQLite d("db.Sqlite", dir.path().string() + "/");
    registerExample(d);
    d._Start();
    EXPECT_FALSE(d.oDb_);
    // An existing file that cannot be opened has a stop message of its own, different from that of
    // a file that could not be created.
    EXPECT_EQ(kit.shown, (std::vector<Shown>{
                             {MessageKind::Information, "Database can not be connected!", ""},
                             {MessageKind::Stop, "Database could not Connected!", "Unable to Proceed"},
                         }));
    EXPECT_EQ(kit.endings, 1);
    EXPECT_EQ(fileBytes(dir.file("db.Sqlite")), before);
}

TEST(Start, ARejectedStatementIsShownAndTheRestStillRuns) {
    FakeKit kit;
    TempDir dir;
    DSQLite d("db.Sqlite", dir.path().string() + "/");
    registerExample(d);
    // The statement is well formed but names a column that t does not have, so the database
    // rejects it when it runs. Table u, registered after it, must still be created.
    d._Index("t", "bad", "nosuchcolumn", false);
    d._Table("u");
    d._Field("u", FieldDesc{.cName = "a", .cType = "I"});
    d._Start();
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text,
              "no such column: nosuchcolumn Query : CREATE INDEX IF NOT EXISTS 'bad' ON 't' ('nosuchcolumn' ASC);");
    auto rows = SQL(d.oDb_.get(), "SELECT name FROM sqlite_master WHERE name = 'u'");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u);
}

} // namespace
} // namespace reg
