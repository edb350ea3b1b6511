// The table browse without widgets: the opening pass over the application's tables, cell texts
// and colours, the key condition of a row, and the search by the ordering column.
#include "logic/BrowseLogic.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

using Opening = AppDbTest;

// One opening's arguments (table, orderBy, scheme) together with the state it must give. The
// fields text, the headers and the widths describe the same columns in the same order, so a column
// added to one has to be added to the other two.
struct BrowseCase {
    const char* table;
    const char* orderBy;
    // Held as a double because openBrowse takes the scheme as an optional double; the state keeps
    // it as an int, hence the cast in the comparison.
    double scheme;
    const char* title;
    const char* fields;
    std::vector<std::string> headers;
    std::vector<int> widths;
    const char* searchCaption;
};

TEST_F(Opening, TheThreeBrowsesOfTheMainWindow) {
    const BrowseCase cases[] = {
        {"Associate",
         "Name",
         1,
         "Register of Members",
         "Matricula,Name,Gender,Birth,BloodType,Active",
         {"Matriculation", "Full Name", "Gender", "Birth", "Blood Type", "Active"},
         {130, 400, 100, 100, 100, 100},
         "Full Name"},
        {"Activity_Table",
         "Actv_Description",
         2,
         "Activity Table",
         "Actv_Cod,Actv_Description",
         {"Activity Code", "Description of Activity"},
         {130, 400},
         "Description of Activity"},
        {"User", "Login", 3, "Table Users", "Login", {"User Name"}, {100}, "User Name"},
    };
    for (const BrowseCase& c : cases) {
        SCOPED_TRACE(c.table);
        BrowseState s;
        // The empty braces after the table leave the choice of fields to the dictionary, the pair
        // after the ordering column leaves width and height unset, and 1920 by 1080 is the
        // desktop.
        ASSERT_TRUE(openBrowse(s, c.table, {}, "", c.orderBy, {}, {}, c.scheme, 1920, 1080));
        EXPECT_EQ(s.cTitle, c.title);
        EXPECT_EQ(s._CFIELDS, c.fields);
        EXPECT_EQ(s.aHeaders, c.headers);
        EXPECT_EQ(s.aWidths, c.widths);
        EXPECT_EQ(s.cSearchCaption, c.searchCaption);
        EXPECT_EQ(s.nScheme, static_cast<int>(c.scheme));
        // The grid's own entries must match the headers one for one, since a cell is later
        // addressed by its column's position in this list.
        ASSERT_EQ(s._AGRIDFIELDS.size(), c.headers.size());
    }
    // An opening that succeeds shows no message; kit.shown gathers the messages of all three
    // openings.
    EXPECT_TRUE(kit.shown.empty());
}

// Positions here count from 0 in the default field list: 0 is Matricula, 1 Name, 2 Gender and 5
// Active. A column without a picture holds a none value rather than an empty text, and a choice
// column holds its texts as a list.
TEST_F(Opening, ColumnEntriesCarryPictureAndItems) {
    BrowseState s;
    ASSERT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, {}, 1920, 1080));
    EXPECT_EQ(s._AGRIDFIELDS[0].cPicture, Value{"999999"});
    EXPECT_TRUE(s._AGRIDFIELDS[1].cPicture.isNone());
    ASSERT_TRUE(s._AGRIDFIELDS[2].aItems.isList());
    EXPECT_EQ(s._AGRIDFIELDS[2].aItems.list().size(), 2u);
    EXPECT_EQ(s._AGRIDFIELDS[5].aItems.list()[0], Value{"Yes"});
}

// Each side is settled on its own: half the desktop when absent, otherwise the given size cut to
// the desktop. The window is then 50 narrower than the resulting width and exactly as high. With
// 1000 by 5000 on a 1920 by 1080 desktop, the width stays 1000, the height becomes 1080 and the
// window is 950 by 1080.
TEST_F(Opening, WindowSizeComesFromTheDesktopAndIsCutToIt) {
    struct {
        const char* name;
        std::optional<double> width, height;
        double screenWidth, screenHeight;
        int windowWidth, windowHeight;
    } cases[] = {
        {"absent: half the desktop", {}, {}, 960, 540, 910, 540},
        {"given", 800, 600, 800, 600, 750, 600},
        {"larger than the desktop", 3000, 2000, 1920, 1080, 1870, 1080},
        {"one side larger", 1000, 5000, 1000, 1080, 950, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseState s;
        ASSERT_TRUE(openBrowse(s, "User", {}, "", "Login", c.width, c.height, 3, 1920, 1080));
        EXPECT_EQ(s._NSCREENWIDTH, c.screenWidth);
        EXPECT_EQ(s._NSCREENHEIGHT, c.screenHeight);
        EXPECT_EQ(s.nWindowWidth, c.windowWidth);
        EXPECT_EQ(s.nWindowHeight, c.windowHeight);
    }
}

// Chosen names are matched without regard to case, an unknown one is dropped, and the result
// follows the dictionary's order and spelling: active, RG, nosuchfield, MATRICULA gives
// Matricula,RG,Active. The ordering column is matched the same way, so "rg" finds the caption
// "Identity".
TEST_F(Opening, ChosenFieldsKeepTheDictionaryOrderAndLeaveTheDictionaryAlone) {
    BrowseState s;
    // RG is chosen here although the dictionary does not mark it for the grid, which is what makes
    // the later look at its lInGrid meaningful: the choice must live in the state and not be
    // written back to the shared dictionary.
    ASSERT_TRUE(openBrowse(s, "Associate", std::vector<std::string>{"active", "RG", "nosuchfield", "MATRICULA"}, "",
                           "rg", {}, {}, {}, 1920, 1080));
    EXPECT_EQ(s._CFIELDS, "Matricula,RG,Active");
    EXPECT_EQ(s.aHeaders, (std::vector<std::string>{"Matriculation", "Identity", "Active"}));
    EXPECT_EQ(s.cSearchCaption, "Identity");
    // The dictionary still marks its own browse fields, and only those.
    EXPECT_EQ(MYDB_TABFIELD("Associate", "RG")->lInGrid, Value{false});
    EXPECT_EQ(MYDB_TABFIELD("Associate", "Name")->lInGrid, Value{true});

    // An ordering column that is not shown gives no search caption.
    ASSERT_TRUE(openBrowse(s, "Associate", std::vector<std::string>{"Matricula"}, "", "Name", {}, {}, {}, 1920, 1080));
    EXPECT_EQ(s.cSearchCaption, "");
}

// Two failures that differ in what the user sees: an unknown table is refused silently, while a
// known table left with no column is refused with a message.
TEST_F(Opening, NothingToShowOpensNothing) {
    BrowseState s;
    EXPECT_FALSE(openBrowse(s, "associate", {}, "", "", {}, {}, {}, 1920, 1080)); // names are case-sensitive
    EXPECT_TRUE(kit.shown.empty());

    // An empty list is not the same as no list. Passing {} takes the dictionary's browse fields,
    // whereas an empty vector chooses none of them and ends like a list of unknown names.
    for (const auto& campos : {std::vector<std::string>{}, std::vector<std::string>{"Nothing"}}) {
        // Emptied for each case so that the comparison below sees one message and not the previous
        // case's as well.
        kit.shown.clear();
        EXPECT_FALSE(openBrowse(s, "User", campos, "", "Login", {}, {}, {}, 1920, 1080));
        EXPECT_EQ(kit.shown, (std::vector<Shown>{{MessageKind::Information, "No Defined Fields in Grid", ""}}));
    }
}

// The width is 10 for each character of the widest text. The name counts without its outer blanks,
// so "Twelve_Chars" gives 120; a picture replaces the length, so "99" gives 20 although nLen is
// 40; a field with no length counts as 10 characters.
TEST_F(Opening, AColumnWidthIsTheWidestOfNameDataItemsAndCaption) {
    struct {
        const char* name;
        FieldDesc field;
        int width;
    } cases[] = {
        {"name", {.cName = "  Twelve_Chars  ", .nLen = 3, .cLabel = "x"}, 120},
        {"picture over length", {.cName = "a", .nLen = 40, .cLabel = "x", .cPicture = "99"}, 20},
        {"no length: 10", {.cName = "a", .cLabel = "x"}, 100},
        {"items", {.cName = "a", .nLen = 2, .cLabel = "x", .aItems = List{"ab", "abcdefghijklm"}}, 130},
        {"one item text", {.cName = "a", .nLen = 2, .cLabel = "x", .aItems = Value{"abcdefghijkl"}}, 120},
        {"caption, in characters", {.cName = "a", .nLen = 2, .cLabel = "Endereço Número"}, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnWidth(c.field), c.width) << c.name;
}

// Schemes 1 to 5 are taken as they are; an absent number, one outside that range or one with a
// fraction falls back to 1, so 2.5 does not become 2. Rows count from 1, so the first row takes
// the odd colour.
TEST(Colours, SchemesByRowParity) {
    struct {
        std::optional<double> nCorGrid;
        int scheme;
        Rgb even, odd;
    } cases[] = {
        {1, 1, {147, 220, 255}, {198, 236, 255}},   {2, 2, {213, 255, 223}, {125, 255, 158}},
        {3, 3, {255, 202, 149}, {255, 224, 193}},   {4, 4, {255, 145, 255}, {255, 196, 255}},
        {5, 5, {128, 128, 128}, {192, 192, 192}},   {0, 1, {147, 220, 255}, {198, 236, 255}},
        {6, 1, {147, 220, 255}, {198, 236, 255}},   {{}, 1, {147, 220, 255}, {198, 236, 255}},
        {2.5, 1, {147, 220, 255}, {198, 236, 255}},
    };
    for (const auto& c : cases) {
        const int scheme = colourScheme(c.nCorGrid);
        // The -1 is merely what the failure text prints for an absent number; the scheme itself
        // was worked out from the optional.
        EXPECT_EQ(scheme, c.scheme) << c.nCorGrid.value_or(-1);
        EXPECT_EQ(rowColour(scheme, 1), c.odd);
        EXPECT_EQ(rowColour(scheme, 2), c.even);
        EXPECT_EQ(rowColour(scheme, 3), c.odd);
    }
}

// Adds records straight through SQL and opens lists over them, so that the browse functions can be
// checked against rows whose contents the test knows.
class Rows : public AppDbTest {
protected:
    // Gender and bloodType are item numbers, and birth is an ISO date or empty. A matricula of 0
    // leaves the column out of the INSERT, and the database then gives the key itself.
    void addAssociate(const std::string& name, int gender, const std::string& birth, int bloodType, int active,
                      int matricula = 0) {
        // The column list and the value list are built with the same condition on matricula, so
        // they stay the same length. The name goes through C2SQL, which makes a value such as
        // O'NEIL usable; birth is pasted between quotes as it stands and must hold none.
        exec("INSERT INTO Associate(" + std::string(matricula ? "Matricula," : "") +
             "Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,Res_District,"
             "Res_City,Res_UF,Res_Cep) VALUES (" +
             (matricula ? std::to_string(matricula) + "," : "") + C2SQL(Value{name}, registerDialect()) + "," +
             std::to_string(gender) + ",'" + birth + "'," + std::to_string(bloodType) + "," + std::to_string(active) +
             ",'1','2','2026-01-01',1,'RUA','CENTRO','VALMORA',20,'55550000')");
    }
    // The rows go in one at a time in the order given, so on an empty table the codes count up
    // from 1 in that order, whatever order the list later shows.
    void addActivities(std::initializer_list<const char*> descriptions) {
        for (const char* d : descriptions)
            exec("INSERT INTO Activity_Table(Actv_Description) VALUES (" + C2SQL(Value{d}, registerDialect()) + ")");
    }
    // Opens with the dictionary's fields and loads the rows, which is a separate step: whoever
    // changes the condition afterwards has to call queryRows again.
    BrowseState open(const char* table, const char* orderBy) {
        BrowseState s;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(openBrowse(s, table, {}, "", orderBy, {}, {}, {}, 1920, 1080));
        s._ARETURN_SQL = queryRows(s);
        return s;
    }
};

// The associate list reads only its key and Name at the load; every cell fetched later by key
// reads as a full load reads it, wherever the grid jumps to, and a row another program removed
// meanwhile reads as empty.
TEST_F(Rows, ALoadInPartShowsTheSameCellsAsAFullLoad) {
    // One transaction around the inserts spares a commit for each of the thousand rows.
    exec("BEGIN");
    // 7919 shares no factor with 1000, so the numbers 0 to 999 each come once but out of order (0,
    // 919, 838 and so on). Key order and name order therefore differ, and a cell fetched for the
    // wrong key would show.
    for (int i = 0; i < 1000; ++i)
        addAssociate("NAME " + std::to_string((i * 7919) % 1000) + (i % 3 ? " DA SILVA" : " CONCEIÇÃO"), 1 + i % 2,
                     i % 5 ? "19" + std::to_string(30 + i % 60) + "-0" + std::to_string(1 + i % 9) + "-1" +
                                 std::to_string(i % 10)
                           : "",
                     i % 9, i % 4 ? 1 : 0);
    // Missing values have to read the same through both ways of loading, so some are put into two
    // columns that the first load leaves out.
    exec("UPDATE Associate SET BloodType=NULL, Active=NULL WHERE Matricula % 11 = 0");
    exec("COMMIT");
    BrowseState s = open("Associate", "Name");
    // The copy keeps the opened columns, so GRID_QUERY formats both lists alike and a difference
    // can come only from how the rows were read.
    BrowseState whole = s;
    whole._ARETURN_SQL = BrowseRows(*MYDB_SELECT("Associate", whole._CFIELDS, "", "Name"));
    ASSERT_EQ(s._ARETURN_SQL.size(), 1000u);
    // Columns 0 and 1, the key and Name, come with the first load. The third is still unread, and
    // no block has been fetched for it, which shows that the load was really partial.
    EXPECT_TRUE(s._ARETURN_SQL.isLoaded(0) && s._ARETURN_SQL.isLoaded(1));
    EXPECT_FALSE(s._ARETURN_SQL.isLoaded(2));
    EXPECT_EQ(s._ARETURN_SQL.blocksFetched(), 0u);
    // Holds row numbers from 1. 389 shares no factor with 1000, so the sequence 1, 390, 779, 168
    // and so on visits each row exactly once.
    std::vector<std::size_t> order(1000);
    for (std::size_t r = 0; r < order.size(); ++r)
        order[r] = (r * 389) % 1000 + 1; // jumps about, as scrolling and Ctrl+End do
    for (std::size_t r : order)
        for (std::size_t c = 1; c <= s._AGRIDFIELDS.size(); ++c)
            ASSERT_EQ(GRID_QUERY(s, r, c), GRID_QUERY(whole, r, c)) << "row " << r << ", column " << c;
    // Compared after the walk, when the columns left out at first have been read. Code that
    // chooses by column kind must not be able to tell the two loads apart.
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
        EXPECT_EQ(s._ARETURN_SQL.kind(c), whole._ARETURN_SQL.kind(c)) << c;
    // Four columns of a thousand rows are read late here. The bound of 128 fetches holds only if
    // cells come in blocks and the blocks are kept while the walk jumps about; a fetch for each
    // row would far exceed it.
    EXPECT_LE(s._ARETURN_SQL.blocksFetched(), 64u * 2);

    BrowseState later = open("Associate", "Name");
    // value counts rows from 0 and GRID_QUERY from 1, so index 500 here is row 501 below.
    const Value gone = later._ARETURN_SQL.value(500, 0);
    // Removed after the list was loaded and before that row's other columns were read, so the list
    // still has a place for a record that is gone.
    exec("DELETE FROM Associate WHERE Matricula=" + C2SQL(gone, registerDialect()));
    EXPECT_EQ(GRID_QUERY(later, 501, 1), GRID_QUERY(whole, 501, 1)); // the key was loaded
    EXPECT_EQ(GRID_QUERY(later, 501, 3), "");
    // The neighbour must keep its own cells: a fetch that filled rows by position instead of by
    // key would shift them up into the gap.
    EXPECT_EQ(GRID_QUERY(later, 502, 3), GRID_QUERY(whole, 502, 3));
    EXPECT_TRUE(kit.shown.empty());
}

// Each change followed in place leaves the list exactly as a reload shows it, row for row.
TEST_F(Rows, AChangeFollowedInPlaceEqualsAReload) {
    exec("BEGIN");
    // Names run from B1000 to B1897 in steps of 3, with the same number of digits, so their text
    // order is their numeric order. The gaps leave room for new names: "B1400 NEW" falls between
    // B1399 and B1402. Active alternates, so "Active=0" keeps every other row.
    for (int i = 0; i < 300; ++i)
        addAssociate(std::string("B") + std::to_string(1000 + i * 3), 1,
                     std::string("1950-01-0") + std::to_string(1 + i % 9), 1, i % 2);
    exec("COMMIT");
    // Finds a record's key by its name. The name has to be present and unique, since the first row
    // of the answer is taken.
    const auto key = [](const char* name) {
        return MYDB_SELECT("Associate", "Matricula", "Name=" + C2SQL(Value{name}, registerDialect()))->value(0, 0);
    };
    using Keys = std::pair<std::optional<Value>, std::optional<Value>>;
    // The three helpers make a change in the database and return the pair followChange wants: the
    // key before and the key after. An insert has no old key, and its new key can be read only
    // once the row exists.
    const auto inserted = [&](const char* name) {
        addAssociate(name, 2, "1960-05-05", 3, 1);
        return Keys{std::nullopt, key(name)};
    };
    const auto updated = [&](const char* name, const std::string& set) {
        // Read before the UPDATE, because the change may be to the very name the lookup uses.
        const Value k = key(name);
        exec("UPDATE Associate SET " + set + " WHERE Matricula=" + C2SQL(k, registerDialect()));
        return Keys{k, k};
    };
    const auto deleted = [&](const char* name) {
        // Read before the DELETE; afterwards the name leads to no record.
        const Value k = key(name);
        exec("DELETE FROM Associate WHERE Matricula=" + C2SQL(k, registerDialect()));
        return Keys{k, std::nullopt};
    };
    const struct {
        const char* name;
        const char* where;
        std::function<Keys()> change;
    } cases[] = {
        {"insert at the start", "", [&] { return inserted("A1"); }},
        {"insert in the middle", "", [&] { return inserted("B1400 NEW"); }},
        {"insert at the end", "", [&] { return inserted("ZZ"); }},
        {"update moving a row across the screen", "", [&] { return updated("B1030", "Name='B1700', Gender=2"); }},
        {"update in place", "", [&] { return updated("B1300", "BloodType=7"); }},
        {"delete the first row", "", [&] { return deleted("B1000"); }},
        {"delete a middle row", "", [&] { return deleted("B1450"); }},
        {"delete the last row", "", [&] { return deleted("B1897"); }},
        {"insert that the list's condition leaves out", "Active=0", [&] { return inserted("B1500 ACTIVE"); }},
        {"update that takes a row out of the list's condition", "Active=0",
         [&] { return updated("B1006", "Active=1"); }},
    };
    // The cases share one table and run in order, each starting from what the earlier ones left. A
    // new case must pick a name that is still there, or one that is not yet taken.
    for (const auto& c : cases) {
        BrowseState s = open("Associate", "Name");
        // The condition is set after the opening, so the rows already loaded ignore it and have to
        // be read again.
        if (*c.where) {
            s._CWHERE = c.where;
            s._ARETURN_SQL = queryRows(s);
        }
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); r += 7) // cells fetched before the change
            GRID_QUERY(s, r, 3);
        const auto [oldKey, newKey] = c.change();
        // The watcher hears of the row that goes while it is still there, of the new row's place
        // once it is there.
        struct Watcher : ChangeWatcher {
            BrowseState* s;
            std::optional<Value> going;
            std::optional<std::size_t> place;
            // Called before the list is altered, so the erased index can still be read from it.
            // The inserted index is a place in the list as it will be, which is why it is only
            // noted here and read after followChange returns.
            void aboutToChange(std::optional<std::size_t> erased, std::optional<std::size_t> inserted) override {
                if (erased)
                    going = s->_ARETURN_SQL.value(*erased, 0);
                place = inserted;
            }
            void changed() override {}
        } watcher;
        watcher.s = &s;
        // The place given is the first row: right for some changes, and looked past for the others.
        ASSERT_TRUE(followChange(s, oldKey, newKey, 0, &watcher)) << c.name;
        // For an insert both sides are empty: no row goes, and the watcher must not be told of
        // one.
        EXPECT_EQ(watcher.going, oldKey) << c.name;
        // There is no new place after a deletion, nor when the list's condition leaves the changed
        // record out, as with "B1500 ACTIVE" under "Active=0".
        if (watcher.place) {
            EXPECT_EQ(s._ARETURN_SQL.value(*watcher.place, 0), newKey) << c.name;
        }
        // Copying the state carries the condition and the ordering along, so the reload asks the
        // same question of the database that the list followed in place claims to answer.
        BrowseState reload = s;
        reload._ARETURN_SQL = queryRows(reload);
        ASSERT_EQ(s._ARETURN_SQL.size(), reload._ARETURN_SQL.size()) << c.name;
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
            for (std::size_t col = 1; col <= s._AGRIDFIELDS.size(); ++col)
                ASSERT_EQ(GRID_QUERY(s, r, col), GRID_QUERY(reload, r, col)) << c.name << ", row " << r;
    }
    // Changes made by another program on the same file show at the next load (a Refresh), cells
    // fetched before included.
    {
        BrowseState s = open("Associate", "Name");
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
            GRID_QUERY(s, r, 4);
        // A second connection to the same file plays the other program; the list's own connection
        // takes no part in these changes.
        DbConnection other = CONNECT2DB(kRegisterFileName);
        ASSERT_TRUE(MISCSQL(other.get(),
                            "UPDATE Associate SET Name='A FIRST', Birth='1931-03-04' WHERE Name='B1300';"
                            "DELETE FROM Associate WHERE Name='B1003';"
                            "INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,"
                            "Res_Address,Res_District,Res_City,Res_UF,Res_Cep) VALUES ('B1301',2,"
                            "'1944-04-04',1,1,'1','3','2026-01-01',1,'RUA','CENTRO','VALMORA',20,"
                            "'55550000')"))
            << (kit.shown.empty() ? "" : kit.shown.back().text);
        s._ARETURN_SQL = queryRows(s);
        const BrowseState fresh = open("Associate", "Name");
        ASSERT_EQ(s._ARETURN_SQL.size(), fresh._ARETURN_SQL.size());
        // A blank sorts before a digit, so "A FIRST" comes ahead of the "A1" inserted earlier. Had
        // a cell fetched before the reload survived, the old contents would show here.
        EXPECT_EQ(GRID_QUERY(s, 1, 2), "A FIRST");
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
            for (std::size_t col = 1; col <= s._AGRIDFIELDS.size(); ++col)
                ASSERT_EQ(GRID_QUERY(s, r, col), GRID_QUERY(fresh, r, col)) << "row " << r;
    }
    // A key no longer in the list cannot be followed: the caller reloads.
    BrowseState s = open("Associate", "Name");
    EXPECT_FALSE(followChange(s, Value{987654}, std::nullopt));
    EXPECT_TRUE(kit.shown.empty());
}

// The user list: a text key, renamed.
TEST_F(Rows, ARenamedKeyIsFollowedInPlace) {
    // In this table Login is both the key and the ordering column. A rename thus changes the
    // record's identity and its place at once: ANA, BIA, CAIO becomes BIA, CAIO, ZOE, and the old
    // and new keys differ.
    for (const char* login : {"ANA", "BIA", "CAIO"})
        exec("INSERT INTO User(Login, Password) VALUES ('" + std::string(login) + "', 'x')");
    BrowseState s = open("User", "Login");
    exec("UPDATE User SET Login='ZOE' WHERE Login='ANA'");
    ASSERT_TRUE(followChange(s, Value{"ANA"}, Value{"ZOE"}));
    ASSERT_EQ(s._ARETURN_SQL.size(), 3u);
    EXPECT_EQ(GRID_QUERY(s, 1, 1), "BIA");
    EXPECT_EQ(GRID_QUERY(s, 3, 1), "ZOE");
}

// Sorting by each column of each list, both ways, gives the order of SQL's ORDER BY on that
// column, ties by key: missing values, equal values and empty dates included.
TEST_F(Rows, SortingByAnyColumnGivesTheOrderOfOrderBy) {
    exec("BEGIN");
    // Enough rows for the sort's counting passes; long names that share their first bytes.
    for (int i = 0; i < 5000; ++i)
        addAssociate((i % 3 ? "P" : "PEREIRA DA CONCEIÇÃO ") + std::to_string((i * 37) % 5000) + (i % 5 ? "" : " É"),
                     1 + i % 2,
                     i % 13 ? "19" + std::to_string(40 + i % 50) + "-0" + std::to_string(1 + i % 9) + "-15" : "", i % 9,
                     i % 3 ? 1 : 0);
    // Missing values in two columns, at different intervals, so that NULLs meet both each other
    // and real values in the sort.
    exec("UPDATE Associate SET BloodType=NULL WHERE Matricula % 7 = 0");
    exec("UPDATE Associate SET Active=NULL WHERE Matricula % 11 = 0");
    exec("COMMIT");
    addActivities({"WALKING", "DANCE", "CHESS", "ART"});
    for (const char* login : {"ZOE", "ANA", "BIA"})
        exec("INSERT INTO User(Login, Password) VALUES ('" + std::string(login) + "', 'x')");
    const struct {
        const char* table;
        const char* orderBy;
        const char* key;
    } lists[] = {{"Associate", "Name", "Matricula"},
                 {"Activity_Table", "Actv_Description", "Actv_Cod"},
                 {"User", "Login", "Login"}};
    // Each sort starts from the order the previous one left, not from a fresh load, so the result
    // must depend on the values and keys alone.
    for (const auto& list : lists) {
        BrowseState s = open(list.table, list.orderBy);
        for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
            for (bool down : {false, true}) {
                const std::string& column = s._AGRIDFIELDS[c].cName;
                ASSERT_TRUE(sortRows(s, c, down));
                // DESC applies to the column alone, and the key stays ascending both ways. Sorting
                // downwards is therefore not the upward order reversed: rows with equal values
                // keep their key order.
                const std::optional<RowList> expected =
                    MYDB_SELECT(list.table, list.key, "", column + (down ? " DESC," : ",") + std::string(list.key));
                ASSERT_TRUE(expected);
                ASSERT_EQ(s._ARETURN_SQL.size(), expected->size());
                std::size_t keyCol = 0;
                // Each list shows its own key among its columns, and the loop relies on that to
                // end.
                while (!equalsIgnoreCase(s._AGRIDFIELDS[keyCol].cName, list.key))
                    ++keyCol;
                // Comparing keys is enough, since a key names one record; it also settles the
                // order among rows whose sorted values are equal.
                for (std::size_t r = 0; r < expected->size(); ++r)
                    ASSERT_EQ(s._ARETURN_SQL.value(r, keyCol), expected->value(r, 0))
                        << list.table << " by " << column << (down ? " downwards" : "") << ", row " << r;
            }
    }
    // Sorted by another column, the search reads every row in the order shown.
    BrowseState s = open("Associate", "Name");
    // Column 3, counted from 0, is Birth. The names are then in no useful order, and a search that
    // stopped at the first name beyond "P1" could miss a match further down.
    ASSERT_TRUE(sortRows(s, 3, true));
    const std::optional<std::size_t> found = searchRow(s, "P1");
    ASSERT_TRUE(found);
    // searchRow gives a row number counted from 1, so these are exactly the rows shown above the
    // one found.
    for (std::size_t r = 1; r < *found; ++r)
        EXPECT_FALSE(GRID_QUERY(s, r, 2).starts_with("P1")) << r;
    EXPECT_TRUE(GRID_QUERY(s, *found, 2).starts_with("P1"));
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Rows, LoadReadsTheBrowseColumnsInTheOrderingColumnsOrder) {
    addActivities({"WALKING", "DANCE", "CHESS"});
    BrowseState s = open("Activity_Table", "Actv_Description");
    ASSERT_EQ(s._ARETURN_SQL.size(), 3u);
    ASSERT_EQ(s._ARETURN_SQL.columnCount(), 2u);
    // CHESS was added last and so has code 3, yet it comes first because the list is ordered by
    // description.
    EXPECT_EQ(s._ARETURN_SQL.value(0, 1), Value{"CHESS"});
    EXPECT_EQ(s._ARETURN_SQL.value(0, 0), Value{3});

    // Codes 1 and 2, WALKING and DANCE, remain.
    s._CWHERE = "Actv_Cod<3";
    s._ARETURN_SQL = queryRows(s);
    EXPECT_EQ(s._ARETURN_SQL.size(), 2u);

    // A failed query is shown by the SQL layer and leaves the grid empty.
    s._CWHERE = "NoSuchColumn=1";
    s._ARETURN_SQL = queryRows(s);
    EXPECT_EQ(s._ARETURN_SQL.size(), 0u);
    // The condition is wrong only in the last query, so a single message must be there: the two
    // loads before it showed none.
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
}

// GRID_QUERY turns a stored value into the text of its cell. Item numbers count from 1, so Gender
// 2 reads "Female" and 0 reads as blank, while a 0 in Active reads "No". A number too long for its
// picture becomes asterisks, not a shortened number that could be mistaken for another.
TEST_F(Rows, CellsShowValuesAsTheListShowsThem) {
    addAssociate("ANA   ", 0, "1950-03-05", 3, 1, 42);
    // 1000000 has seven digits where the picture 999999 holds six, so its cell shows six
    // asterisks.
    addAssociate("BIA", 2, "", 1, 0, 1000000);
    BrowseState s = open("Associate", "Name");
    struct {
        size_t row, col;
        const char* text;
    } cells[] = {
        {1, 1, "42"},         {1, 2, "ANA"},                                     // trailing blanks removed
        {1, 3, ""},                                                              // item 0: no choice
        {1, 4, "05/03/1950"}, {1, 5, "A-"},     {1, 6, "Yes"}, {2, 1, "******"}, // more digits than the picture
        {2, 3, "Female"},     {2, 4, "  /  /"},                                  // the empty date
        {2, 6, "No"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(GRID_QUERY(s, c.row, c.col), c.text) << c.row << "," << c.col;

    addActivities({"DANCE"});
    // No WHERE is needed, since DANCE is the table's one row; its four-digit code is more than the
    // column shows.
    exec("UPDATE Activity_Table SET Actv_Cod=1000");
    BrowseState a = open("Activity_Table", "Actv_Description");
    EXPECT_EQ(GRID_QUERY(a, 1, 1), "***");
}

// The condition is meant for SQL, so a text key comes quoted and a number bare, and the row is
// counted from 1.
TEST_F(Rows, TheKeyConditionNamesTheRowsRecord) {
    addAssociate("O'NEIL", 1, "1950-03-05", 1, 1, 42);
    exec("INSERT INTO User(Login, Password) VALUES ('ANA', 'x')");
    EXPECT_EQ(keyCondition(open("Associate", "Name"), 1), "Matricula=42");
    EXPECT_EQ(keyCondition(open("User", "Login"), 1), "Login='ANA'");

    // Without the key among the columns the record cannot be told from others.
    BrowseState s;
    ASSERT_TRUE(
        openBrowse(s, "Associate", std::vector<std::string>{"Name", "Gender"}, "", "Name", {}, {}, {}, 1920, 1080));
    s._ARETURN_SQL = queryRows(s);
    // The table has a key but the chosen columns lack it. No condition is given, because one made
    // from Name and Gender could fit several records.
    EXPECT_EQ(keyCondition(s, 1), std::nullopt);

    // A table without a key: every column identifies the row.
    s.aPrimaryKey.clear();
    // The quote inside the name is doubled, which keeps the condition valid SQL.
    EXPECT_EQ(keyCondition(s, 1), "Name='O''NEIL' and Gender=1");
}

class Search : public Rows {};

// The trimmed text up to the first "%" must begin the value, and what follows the "%" is a regular
// expression sought after it. "jo%smith" passes over row 2, JOANA SILVA, which has the prefix but
// not the rest, and gives row 3. Without a "%" the text is a plain prefix, so "j.hn" finds
// nothing.
TEST_F(Search, CasesOverTheOrderingColumn) {
    addActivities({"ANA SMITH", "JOANA SILVA", "JOHN SMITH", "JOSÉ DA SILVA", "MARIA SMITHERS", "PEDRO",
                   "XAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC B", "XAB"});
    const BrowseState s = open("Activity_Table", "Actv_Description");
    struct {
        const char* name;
        const char* text;
        std::optional<size_t> row;
    } cases[] = {
        {"prefix and pattern", "jo%smith", 3},
        {"pattern anywhere", "%smith", 1},
        {"pattern past the first match", "%smithers", 5},
        {"percent alone", "%", 1},
        {"plain prefix", "  joh ", 3},
        {"accented prefix upper-cased", "josé d", 4},
        {"whole value", "pedro", 6},
        {"prefix found nowhere", "jz", std::nullopt},
        {"key after every row", "ZZZ", std::nullopt},
        {"regular expression after a percent", "%j.hn", 3},
        {"no percent, no expression", "j.hn", std::nullopt},
        {"pattern not compiling: the prefix alone", "jo%(", 2},
        {"pattern matching no row", "%zebra", std::nullopt},
        {"accented name found without its accent", "jose da", 4},
        {"pattern without the accent", "%se da sil", 4},
    };
    for (const auto& c : cases) {
        // Starts as true so that the check below proves searchRow clears the flag itself when the
        // search ends normally.
        bool tooComplex = true;
        EXPECT_EQ(searchRow(s, c.text, &tooComplex), c.row) << c.name;
        EXPECT_FALSE(tooComplex) << c.name;
    }
    EXPECT_TRUE(kit.shown.empty());
}

// Blind to accents and case, the search gives the first row, in the list's order, that a plain
// reference finds: the names and the texts with their accents taken off and upper-cased.
TEST_F(Search, AccentsAndCaseAreIgnoredAsAPlainReferenceIgnoresThem) {
    const char* given[] = {"João", "Joao", "JOÃO", "José", "Conceição", "Assunção", "Ângela", "Angela", "Íris"};
    const char* family[] = {"da Conceição", "Gonçalves", "Magalhães", "Nóbrega", "SOUZA", "Araújo"};
    std::vector<std::string> names;
    // 9 given names and 6 family names make 54 pairs, repeated over 240 rows; the number at the
    // end keeps the names distinct, so the first match is a definite row.
    for (int i = 0; i < 240; ++i)
        names.push_back(std::string(given[i % 9]) + " " + family[(i / 9) % 6] + " " + std::to_string(i));
    exec("BEGIN");
    for (std::size_t i = 0; i < names.size(); ++i)
        addAssociate(names[i], 1, "1950-01-01", 1, 1);
    exec("COMMIT");
    const BrowseState s = open("Associate", "Name");
    auto plain = [](std::string_view t) { return ZUPPER(EAC(t)); };
    const char* texts[] = {"joao",           "JOÃO G",      "conceicao",  "CONCEIÇÃO", "assuncao m",
                           "angela",         "ângela",      "iris",       "jose da c", "%goncalves",
                           "jo%magalhaes 1", "%nobrega 2%", "%ARAUJO 23", "zzz",       "joãz"};
    for (const char* text : texts) {
        const std::string key = plain(trimView(text));
        // Without a "%" this is npos, and the substr below then takes the whole key as the head.
        const std::size_t percent = key.find('%');
        const std::string head = key.substr(0, percent);
        std::optional<std::size_t> expected;
        // Walks the rows in the order shown and ends at the first match, which is the row the
        // search has to return.
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size() && !expected; ++r) {
            const std::string name = plain(GRID_QUERY(s, r, 2));
            if (!name.starts_with(head))
                continue;
            if (percent == std::string::npos) {
                expected = r;
                continue;
            }
            // The pattern's pieces in order, anywhere after the head.
            std::size_t at = head.size();
            bool all = true;
            // Takes each piece at its earliest place after the one before, which leaves the most
            // room for the rest. This equals the real search only while the texts hold no regular
            // expression signs besides "%". A final "%" leaves an empty piece, which is found
            // wherever the last one ended.
            for (std::string_view rest = std::string_view(key).substr(percent + 1); all;) {
                const std::size_t next = rest.find('%');
                const std::string_view piece = rest.substr(0, next);
                const std::size_t found = name.find(piece, at);
                all = found != std::string::npos;
                // If the piece was not found this sum means nothing, but then all is false and the
                // loop ends without using it.
                at = found + piece.size();
                if (next == std::string_view::npos)
                    break;
                rest.remove_prefix(next + 1);
            }
            if (all)
                expected = r;
        }
        EXPECT_EQ(searchRow(s, text), expected) << text;
    }
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Search, APatternThatRunsAwayFindsNothingAndSaysItIsTooComplex) {
    // Row 7 holds a long run of A that the nested repetition backtracks over past the match limit;
    // row 8 matches. Neither row 7 (which begins with the "X" before the "%" but does not match)
    // nor any row after it may be given.
    addActivities({"ANA SMITH", "JOANA SILVA", "JOHN SMITH", "JOSÉ DA SILVA", "MARIA SMITHERS", "PEDRO",
                   "XAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC B", "XAB"});
    const BrowseState s = open("Activity_Table", "Actv_Description");
    // Starts as false here, the reverse of the cases above, so the flag is shown to be written
    // both ways.
    bool tooComplex = false;
    EXPECT_EQ(searchRow(s, "x%(a+)+b", &tooComplex), std::nullopt);
    EXPECT_TRUE(tooComplex);
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Search, EveryMatchingRowIsFoundInTheOrderTheFileKeeps) {
    // The list keeps a text column in reading order, blind to case and accents: leading blanks,
    // digits by their bytes, then the letters, "abel" before "ADAM" and "élan" among the E's. The
    // search finds the first match in that order.
    addActivities({"ADAM", "abel", "BOB", "ZED", "Élio", "élan", "  ZZZZZ", "10 PILATES", "9 YOGA"});
    const BrowseState s = open("Activity_Table", "Actv_Description");
    // Fixes the order the cases rely on: "  ZZZZZ", "10 PILATES", "9 YOGA", abel, ADAM, BOB, élan,
    // Élio, ZED.
    ASSERT_EQ(s._ARETURN_SQL.size(), 9u);
    ASSERT_EQ(GRID_QUERY(s, 1, 2), "  ZZZZZ");
    ASSERT_EQ(GRID_QUERY(s, 4, 2), "abel");
    ASSERT_EQ(GRID_QUERY(s, 7, 2), "élan");
    // The expected row is given by its value, not its number, so upper and lower case twins cannot
    // be confused. Leading blanks put "  ZZZZZ" first in the list, yet "zzz" still finds it, so a
    // match looks past them.
    struct {
        const char* name;
        const char* text;
        std::optional<std::string> found; // the value of the row found
    } cases[] = {
        {"stored in lower case", "abel", "abel"},
        {"stored in lower case, typed in upper", "ABEL", "abel"},
        {"the first in reading order, lower case or not", "a", "abel"},
        {"lower-case accent after its upper case", "élan", "élan"},
        {"upper-case accent", "ÉLI", "Élio"},
        {"past a leading blank", "adam", "ADAM"},
        {"the blank-led value itself", "zzz", "  ZZZZZ"},
        {"past a value that starts the same", "zed", "ZED"},
        {"digits by their bytes", "9", "9 YOGA"},
        {"digits, more of them", "10 p", "10 PILATES"},
        {"pattern on a lower-case value", "ab%l", "abel"},
        {"prefix nowhere", "abz", std::nullopt},
        {"longer than every value", "zzzzzz", std::nullopt},
        {"after every value", "ÿ", std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<std::string> found;
        if (const std::optional<size_t> row = searchRow(s, c.text))
            found = GRID_QUERY(s, *row, 2);
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(Search, AColumnThatStoresNumbersIsOrderedByValueAndReadToTheEnd) {
    // A decimal column keeps what it is given as numbers, which SQLite orders by value: 9 before
    // 10, where the order of their texts would put "10" first.
    DSQLite* d = MYDATABASE();
    // Adds a table to the dictionary for this test; openBrowse looks tables up there, so the entry
    // is needed besides the table in the database.
    d->_Table("Fees", "Fees");
    d->_Field("Fees", {.cName = "Fee", .cType = "N", .nLen = 10, .nDec = 2, .lInGrid = true});
    TableDesc& fees = *d->_GetTable("Fees");
    TABLE_CHECK(fees);
    TABLE_CREATE(d->oDb_.get(), fees);
    // The amounts are written without quotes, so SQLite receives numbers and not texts.
    for (const char* fee : {"100", "9", "10", "25.5"})
        exec(std::string("INSERT INTO Fees(Fee) VALUES (") + fee + ")");
    const BrowseState s = open("Fees", "Fee");
    ASSERT_EQ(s._ARETURN_SQL.size(), 4u);
    ASSERT_EQ(GRID_QUERY(s, 1, 1), "9");
    ASSERT_EQ(GRID_QUERY(s, 4, 1), "100");
    // The typed text is matched as a prefix of the cell's text while the rows stand in numeric
    // order: 9, 10, 25.5, 100. For "1" the first cell, "9", is already beyond it as text; a search
    // that stopped there would miss "10" in row 2.
    struct {
        const char* text;
        std::optional<size_t> row;
    } cases[] = {{"1", 2}, {"10", 2}, {"100", 4}, {"2", 3}, {"25.5", 3}, {"3", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(searchRow(s, c.text), c.row) << c.text;
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Search, ANonTextColumnIsSearchedByItsCellTextWithoutEarlyStop) {
    // Dates ordered by day are not ordered as "dd/mm/yyyy" texts.
    addAssociate("ANA", 1, "1950-03-05", 1, 1);
    // The second row shows "01/07/1960", which as text comes before the first row's "05/03/1950".
    // Stopping at the first cell greater than "01/07" would end on row 1 with nothing found.
    addAssociate("BIA", 1, "1960-07-01", 1, 1);
    EXPECT_EQ(searchRow(open("Associate", "Birth"), "01/07"), 2u);
}

TEST(SearchBudget, APatternSlowOnEveryRowIsGivenUpAsTooComplex) {
    // Each value costs this pattern some hundred thousand steps, under the limit of one match,
    // and it matches none of them: run to the end, the search would find nothing after minutes.
    BrowseState s;
    // The state is filled by hand, with no database: the search needs just the ordering column's
    // name, a grid field of that name and the rows.
    s._CORDERBY = "Name";
    s._AGRIDFIELDS.push_back({"Name", {}, {}});
    RowList rows;
    rows.addColumn(ColumnKind::Text);
    // The numbers all have seven digits, so the rows are in text order as the ordering column
    // promises, and the last, 1199999, is row 200000.
    for (int i = 0; i < 200'000; ++i) {
        rows.appendText(0, "NAME " + std::to_string(1'000'000 + i) + " SILVA DOS SANTOS");
        rows.endRow();
    }
    s._ARETURN_SQL = BrowseRows(std::move(rows));
    bool tooComplex = false;
    // The pattern wants a T at the very end and each value ends in "SANTOS", so no row can match.
    // No single match reaches its own limit, so what stops the search has to be a limit on the
    // work over all rows together.
    EXPECT_EQ(searchRow(s, "%(.*)(.*)(.*)(.*)t$", &tooComplex), std::nullopt);
    EXPECT_TRUE(tooComplex);
    // The same rows searched by a plain prefix reach the very last one, so it is the pattern's
    // cost and not the number of rows that ends a search. The flag left true by the previous call
    // is cleared.
    EXPECT_EQ(searchRow(s, "name 1199999", &tooComplex), 200'000u);
    EXPECT_FALSE(tooComplex);
}

class Filter : public Rows {
protected:
    // The names of the rows shown, in order.
    static std::vector<std::string> shown(const BrowseState& s) {
        // Reads column 2, the Name in the associate list, from the rows the filter lets through.
        std::vector<std::string> names;
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
            names.push_back(GRID_QUERY(s, r, 2));
        return names;
    }
    // What a plain reference keeps of a list: the names that hold the text once both have their
    // accents taken off and are upper-cased.
    static std::vector<std::string> reference(const std::vector<std::string>& whole, std::string_view text) {
        auto plain = [](std::string_view t) { return ZUPPER(EAC(t)); };
        // Outer blanks of the typed text do not count, but inner ones do: "s  an" with two blanks
        // fits "dos  Anjos".
        const std::string wanted = plain(trimView(text));
        std::vector<std::string> kept;
        for (const std::string& name : whole)
            if (plain(name).find(wanted) != std::string::npos)
                kept.push_back(name);
        return kept;
    }
    void addNames(int count) {
        const char* given[] = {"João", "Joao", "JOÃO", "José", "Conceição", "Assunção", "Ângela", "angela", "Íris"};
        const char* family[] = {"da Conceição", "Gonçalves", "Magalhães", "Nóbrega", "SOUZA", "Araújo", "dos  Anjos"};
        exec("BEGIN");
        // The number at the end makes each name unique, so comparing lists of names also compares
        // which records are kept.
        for (int i = 0; i < count; ++i)
            addAssociate(std::string(given[i % 9]) + " " + family[(i / 9) % 7] + " " + std::to_string(i), 1 + i % 2,
                         "1950-01-0" + std::to_string(1 + i % 9), 1, i % 3 ? 1 : 0);
        exec("COMMIT");
    }
};

// Typed, narrowed, widened and cleared, the filter keeps exactly the rows a plain reference keeps,
// in the list's order; the search then looks among them only.
TEST_F(Filter, TheRowsKeptAreThoseAPlainReferenceKeeps) {
    addNames(600);
    BrowseState s = open("Associate", "Name");
    // Taken before a filter is set; the reference works from this full list each time, whatever
    // the filter last was.
    const std::vector<std::string> whole = shown(s);
    // The order matters, as each text is applied to the state the previous one left: "j" to "joao"
    // narrows step by step, and later texts widen or replace. A "%" has no special meaning in a
    // filter and keeps nothing here. The empty text at the end clears the filter.
    const char* texts[] = {"j",     "jo",    "joa",  "joao",           "JOÃO G", "conceicao", "  ção ",
                           "anjos", "s  an", "gela", "ÂNGELA 1",       "599",    "a",         "ÇÃ",
                           "zzz",   "joãz",  "%",    "da conceição 5", "Íris n", ""};
    for (const char* text : texts) {
        filterRows(s, text);
        EXPECT_EQ(shown(s), reference(whole, text)) << text;
        // The rows left out are hidden, not dropped, which is what lets the next text widen the
        // list without a reload.
        EXPECT_EQ(s._ARETURN_SQL.wholeSize(), whole.size()) << text;
    }
    EXPECT_FALSE(s._ARETURN_SQL.filtered());
    filterRows(s, "souza");
    ASSERT_EQ(s._ARETURN_SQL.size(), reference(whole, "souza").size());
    // The "_" stands for one character, so this fits "José" whichever way its last letter is
    // written. Ordered by Name, the first answer is the first such row in the list.
    const Value firstJose = MYDB_SELECT("Associate", "Matricula", "Name LIKE 'Jos_ SOUZA %'", "Name")->value(0, 0);
    // rowOfKey counts the shown rows from 0 and searchRow from 1, hence the added 1.
    EXPECT_EQ(searchRow(s, "jose"), rowOfKey(s, firstJose).value() + 1);
    // Names with Gonçalves exist in the whole list, but none of them is among the rows kept for
    // "souza".
    EXPECT_EQ(searchRow(s, "%goncalves"), std::nullopt);
    EXPECT_TRUE(kit.shown.empty());
}

// A sort, a change followed in place and a reload keep the filter: the list is then what the
// whole list, so changed, shows through the same filter.
TEST_F(Filter, SortsChangesAndReloadsKeepTheFilter) {
    addNames(300);
    BrowseState s = open("Associate", "Name");
    // Works on a copy, so clearing the filter there leaves the list under test alone. The copy
    // keeps its sort order, so the result checks the order as well as the rows.
    auto throughFilter = [&](BrowseState& x) {
        BrowseState whole = x;
        filterRows(whole, "");
        return reference(shown(whole), x.cFilter);
    };
    filterRows(s, "joao");
    const std::size_t followed = 5;
    const Value key = s._ARETURN_SQL.value(followed, 0);
    // Goes into sortRows as the place of a row before the sort and comes out as its place after
    // it, both counted from 0 among the rows shown.
    std::size_t row = followed;
    ASSERT_TRUE(sortRows(s, 3, true, {}, &row));
    EXPECT_EQ(s._ARETURN_SQL.value(row, 0), key);
    EXPECT_EQ(shown(s), throughFilter(s));

    s = open("Associate", "Name");
    filterRows(s, "joao");
    const Value first = s._ARETURN_SQL.value(0, 0);
    // "JOANA XAVIER" no longer holds "JOAO", so the record stays in the table but has to leave the
    // filtered list. followChange still succeeds, with the same key as old and new.
    exec("UPDATE Associate SET Name='Joana Xavier' WHERE Matricula=" + C2SQL(first, registerDialect()));
    ASSERT_TRUE(followChange(s, first, first, 0));
    addAssociate("JOAO NOVO", 1, "1944-04-04", 1, 1);
    const Value added = MYDB_SELECT("Associate", "Matricula", "Name='JOAO NOVO'")->value(0, 0);
    ASSERT_TRUE(followChange(s, std::nullopt, added));
    // rowOfKey looks among the rows shown, so a record the filter hides has no row, although it is
    // still in the whole list.
    EXPECT_EQ(rowOfKey(s, first), std::nullopt);
    EXPECT_TRUE(rowOfKey(s, added));
    EXPECT_EQ(shown(s), throughFilter(s));

    s._ARETURN_SQL = queryRows(s);
    // After a load the filter is applied again, from the text the state has kept.
    filterRows(s, s.cFilter);
    EXPECT_EQ(shown(s), throughFilter(s));
    EXPECT_TRUE(kit.shown.empty());
}

// "Active only" lists the records whose flag is set, and only those, through every change.
TEST_F(Filter, ActiveOnlyListsTheRecordsInUse) {
    addNames(90);
    BrowseState s = open("Associate", "Name");
    ASSERT_EQ(s.cActiveField, "Active");
    // The flag takes effect in the query, so it has to be set before the rows are read.
    s.lActiveOnly = true;
    s._ARETURN_SQL = queryRows(s);
    // Asks the database each time it is called, so the same condition gives a new number after the
    // UPDATE below.
    const auto count = [&](const char* where) { return MYDB_SELECT("Associate", "Matricula", where)->size(); };
    EXPECT_EQ(s._ARETURN_SQL.size(), count("Active=1"));
    for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
        ASSERT_EQ(GRID_QUERY(s, r, 6), "Yes");
    const Value last = s._ARETURN_SQL.value(s._ARETURN_SQL.size() - 1, 0);
    exec("UPDATE Associate SET Active=0 WHERE Matricula=" + C2SQL(last, registerDialect()));
    // Record and key still exist, but the flag no longer meets the list's condition, so following
    // the change takes the row out.
    ASSERT_TRUE(followChange(s, last, last));
    EXPECT_EQ(s._ARETURN_SQL.size(), count("Active=1"));
    filterRows(s, "joao");
    // The spellings are listed because LIKE in SQLite ignores case for ASCII letters only: "Joao"
    // covers its own case variants, while "ã" and "Ã" need a pattern each.
    EXPECT_EQ(s._ARETURN_SQL.size(), count("Active=1 AND (Name LIKE 'Joao %' OR Name LIKE 'João %' OR "
                                           "Name LIKE 'JOÃO %')"));
    // A table with no such flag opens normally and leaves the field name empty.
    EXPECT_TRUE(open("Activity_Table", "Actv_Description").cActiveField.empty());
}

// A missing or unknown ordering column does not keep the list from opening; it only leaves the
// search without a column, so even a text that is in the list gives no row.
TEST_F(Search, NoSearchColumnFindsNothing) {
    addActivities({"DANCE"});
    EXPECT_EQ(searchRow(open("Activity_Table", ""), "DANCE"), std::nullopt);
    EXPECT_EQ(searchRow(open("Activity_Table", "Nothing"), "DANCE"), std::nullopt);
}

} // namespace
} // namespace reg
