// Tables on paper without a printer: how columns and rows fall on pages, the list as the browse
// shows it (order, filter, the grid's texts), and a record on one sheet.
#include "logic/PrintLayout.h"

#include "support/AppDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace reg;
using namespace reg::test;

namespace {

PrintTable columns(std::vector<int> widths, std::size_t rows) {
    PrintTable t;
    for (int w : widths)
        t.aColumns.push_back({"C", w, false});
    t.nRows = rows;
    return t;
}

} // namespace

// Every row is on exactly one page, in order, each page full but the last; a table of no rows
// still has its page; the trailer takes a page of its own only when the last one has no room.
TEST(PrintLayout, RowsFallOnPagesOnceEachAndInOrder) {
    const struct {
        std::size_t rows;
        double body, trailer;
        std::size_t perPage, tablePages, pages;
    } cases[] = {
        {0, 100, 0, 9, 1, 1},    {1, 100, 0, 9, 1, 1},
        {9, 100, 0, 9, 1, 1},    {10, 100, 0, 9, 2, 2},
        {95, 100, 0, 9, 11, 11}, {1, 100, 50, 9, 1, 1},
        {5, 100, 50, 9, 1, 2}, // 6 lines + a gap + 50 > 100
        {9, 100, 30, 9, 1, 2},   {1000000, 1000, 0, 99, 10102, 10102},
    };
    for (const auto& c : cases) {
        const PrintTable t = columns({100}, c.rows);
        const TableLayout l = layoutTable(t, {52}, 500, c.body, 10, c.trailer);
        EXPECT_EQ(l.rowsPerPage, c.perPage) << c.rows;
        EXPECT_EQ(l.tablePages, c.tablePages) << c.rows;
        EXPECT_EQ(l.pages, c.pages) << c.rows << " rows, trailer " << c.trailer;
        std::size_t next = 0;
        for (std::size_t p = 0; p < l.tablePages; ++p) {
            const auto [first, last] = rowsOfPage(l, t, p);
            EXPECT_EQ(first, next);
            EXPECT_TRUE(last - first == l.rowsPerPage || p + 1 == l.tablePages);
            next = last;
        }
        EXPECT_EQ(next, c.rows);
    }
    EXPECT_EQ(pageOfPages(3, 12), "Page 3 of 12");
}

// A table that fits keeps its natural widths; a wider one is scaled down to exactly the page,
// each column in proportion; columns follow one another without gaps.
TEST(PrintLayout, ColumnsKeepTheirWidthsOrShrinkToThePage) {
    const TableLayout fits = layoutTable(columns({100, 50}, 1), {84, 44}, 1000, 100, 10);
    EXPECT_THAT(fits.w, testing::ElementsAre(84, 44));
    EXPECT_THAT(fits.x, testing::ElementsAre(0, 84));

    const TableLayout wide = layoutTable(columns({400, 200, 200}, 1), {400, 200, 200}, 300, 100, 10);
    EXPECT_DOUBLE_EQ(wide.w[0] + wide.w[1] + wide.w[2], 300);
    EXPECT_DOUBLE_EQ(wide.w[0], 2 * wide.w[1]);
    EXPECT_DOUBLE_EQ(wide.x[2], wide.w[0] + wide.w[1]);

    // With the captions' widths to keep: each column keeps its caption whole, the room left going
    // by what each has over its caption; when even the captions do not fit, the table shrinks whole.
    const struct {
        const char* name;
        std::vector<double> natural, least;
        double page;
        std::vector<double> widths;
    } cases[] = {
        {"room over the captions",
         {400, 120, 120},
         {60, 110, 110},
         300,
         {60 + 340 * 20 / 360.0, 110 + 10 * 20 / 360.0, 110 + 10 * 20 / 360.0}},
        {"a caption wider than its texts", {400, 50}, {60, 80}, 200, {150, 50}},
        {"the captions alone too wide", {400, 200}, {200, 150}, 300, {200, 100}},
        {"a table that fits", {100, 50}, {90, 40}, 1000, {100, 50}},
    };
    for (const auto& c : cases) {
        const TableLayout l =
            layoutTable(columns(std::vector<int>(c.natural.size(), 1), 1), c.natural, c.page, 100, 10, 0, c.least);
        ASSERT_EQ(l.w.size(), c.widths.size()) << c.name;
        double sum = 0;
        for (std::size_t i = 0; i < l.w.size(); ++i) {
            EXPECT_NEAR(l.w[i], c.widths[i], 1e-9) << c.name << " column " << i;
            EXPECT_DOUBLE_EQ(l.x[i], sum) << c.name;
            sum += l.w[i];
        }
    }
}

class PrintedList : public AppDbTest {
protected:
    void SetUp() override {
        exec("BEGIN");
        const char* names[] = {"Zélia Prado", "Ana Souza", "Maria José", "Bruno Lima", "Maria Clara", "Otília Reis"};
        int n = 0;
        for (const char* name : names) {
            ++n;
            exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
                 "Res_District,Res_City,Res_UF,Res_Cep) VALUES (" +
                 C2SQL(Value{name}, registerDialect()) + "," + std::to_string(1 + n % 2) + ",'19" +
                 std::to_string(40 + n) + "-0" + std::to_string(n) + "-1" + std::to_string(n) + "'," +
                 std::to_string(n) + "," + std::to_string(n % 3 ? 1 : 0) + ",'RG" + std::to_string(n) +
                 "','52998224725','2020-01-02',1,'RUA','CENTRO','VALMORA',20,'55550000')");
        }
        exec("COMMIT");
        ASSERT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, {}, 1920, 1080));
        s._ARETURN_SQL = queryRows(s);
    }
    std::vector<std::string> printedColumn(const PrintTable& t, std::size_t col) {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < t.nRows; ++r)
            out.push_back(t.cell(r, col));
        return out;
    }
    BrowseState s;
};

// The list on paper is the list on screen: the grid's texts, in the order shown and under the
// filter in force, which the line under the title names; the blood type (health data) only when
// asked for.
TEST_F(PrintedList, IsTheListAsShown) {
    PrintTable t = listTable(s, true);
    ASSERT_EQ(t.nRows, 6u);
    EXPECT_EQ(t.cTitle, s.cTitle);
    EXPECT_THAT(t.aSubtitle, testing::ElementsAre("6 rows"));
    EXPECT_TRUE(t.lHasSensitive);
    ASSERT_EQ(t.aColumns.size(), s._AGRIDFIELDS.size());
    for (std::size_t r = 0; r < t.nRows; ++r)
        for (std::size_t c = 0; c < t.aColumns.size(); ++c)
            EXPECT_EQ(t.cell(r, c), GRID_QUERY(s, r + 1, c + 1));
    // Unasked, the column is left out and the columns after it move up.
    const PrintTable without = listTable(s);
    EXPECT_TRUE(without.lHasSensitive);
    std::vector<std::string> captions;
    for (const PrintColumn& c : without.aColumns)
        captions.push_back(c.cCaption);
    EXPECT_THAT(captions, testing::ElementsAre("Matriculation", "Full Name", "Gender", "Birth", "Active"));
    for (std::size_t r = 0; r < without.nRows; ++r)
        EXPECT_EQ(without.cell(r, 4), GRID_QUERY(s, r + 1, 6));
    EXPECT_EQ(t.aColumns[0].cCaption, "Matriculation");
    EXPECT_TRUE(t.aColumns[0].lRightAlign);  // a number
    EXPECT_FALSE(t.aColumns[2].lRightAlign); // Gender: a number shown as its item

    filterRows(s, "maria");
    t = listTable(s);
    EXPECT_THAT(printedColumn(t, 1), testing::ElementsAre("Maria Clara", "Maria José"));
    EXPECT_THAT(t.aSubtitle, testing::ElementsAre("2 rows of 6, filter \"maria\""));

    filterRows(s, "");
    ASSERT_TRUE(sortRows(s, 3, true)); // Birth, latest first
    t = listTable(s);
    EXPECT_THAT(printedColumn(t, 3), testing::ElementsAre("16/06/1946", "15/05/1945", "14/04/1944", "13/03/1943",
                                                          "12/02/1942", "11/01/1941"));
    EXPECT_THAT(t.aSubtitle, testing::ElementsAre("6 rows, sorted by Birth (downwards)"));
}

// A row's record on one sheet: each page of the form under its title, each field with its caption
// and its value as the form shows it; a field the form works out (the age) is left out.
TEST_F(PrintedList, ARowsRecordOnOneSheet) {
    const std::optional<PrintTable> sheet = rowRecordSheet(s, 0, 960, 540, 1920, 1080); // Ana Souza
    ASSERT_TRUE(sheet);
    std::vector<std::string> headings;
    std::map<std::string, std::string> fields;
    for (std::size_t r = 0; r < sheet->nRows; ++r) {
        if (sheet->heading(r))
            headings.push_back(sheet->cell(r, 0));
        else
            fields[sheet->cell(r, 0)] = sheet->cell(r, 1);
    }
    EXPECT_THAT(headings, testing::ElementsAre("Registration", "Address", "Phone"));
    EXPECT_EQ(fields["Full Name"], "Ana Souza");
    EXPECT_EQ(fields["Birth"], "12/02/1942");
    EXPECT_EQ(fields["Gender"], "Male");
    EXPECT_EQ(fields["Blood Type"], "(not printed)"); // health data, unasked
    EXPECT_EQ(fields["Active"], "Yes");
    EXPECT_EQ(fields["City"], "VALMORA");
    EXPECT_EQ(fields["Identity"], "RG2");
    EXPECT_EQ(fields.count("Age"), 0u);
    const std::optional<PrintTable> asked = rowRecordSheet(s, 0, 960, 540, 1920, 1080, true);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->lHasSensitive);
    bool blood = false;
    for (std::size_t r = 0; r < asked->nRows; ++r)
        blood = blood || (asked->cell(r, 0) == "Blood Type" && asked->cell(r, 1) == "A+");
    EXPECT_TRUE(blood);

    // A record removed meanwhile has no sheet.
    exec("DELETE FROM Associate WHERE Name='Ana Souza'");
    EXPECT_FALSE(rowRecordSheet(s, 0, 960, 540, 1920, 1080));
}

// A password is never printed, whatever the form holds.
TEST_F(PrintedList, APasswordIsNeverPrinted) {
    TableDesc* users = MYDB_GETTABLE("User");
    ASSERT_TRUE(users);
    int pages = 1;
    const Layout layout = layoutForm(users->aFields, Operation::Update, 900, 500, pages);
    const PrintTable sheet = recordSheet(*users, layout, pages, [](const LayoutEntry& e) {
        // The role is a choice of the combo, not a text typed.
        return e.cName == "Role" ? Value{1} : Value{e.cName == "Login" ? "CLARA" : "Very-Secret-1"};
    });
    bool loginShown = false;
    for (std::size_t r = 0; r < sheet.nRows; ++r) {
        EXPECT_EQ(sheet.cell(r, 1).find("Secret"), std::string::npos) << sheet.cell(r, 0);
        loginShown = loginShown || sheet.cell(r, 1) == "CLARA";
    }
    EXPECT_TRUE(loginShown);
}
