// The reports checked against plain SQL over a register built for them: people on both sides of
// every age-band edge (a birthday on the day, the day before and the day after), 29 February, the
// empty and an unreadable birth date, both genders and one outside the list, active and inactive,
// registrations over two years. The SQL references compute ages and months from the stored texts,
// not from dates, so that they share nothing with the code under test.
#include "logic/Reports.h"

#include "logic/Widths.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace reg {
namespace {

// Turns a displayed count back into a number by dropping the dots, so "1.234" gives 1234. Text
// without digits, such as "January", makes std::stoll throw, so callers must pass numeric cells.
std::int64_t whole(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '.')
            digits += c;
    return std::stoll(digits);
}

// Gives the zero-padded YYYY-MM-DD text in which Birth and Reg_Date are stored, so dates can be
// compared with the columns as plain strings.
std::string iso(Date d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return text;
}

// Fills Associate with 400 rows that are the same on every run. Activity and registration day
// follow from the running number i, and so do gender and name unless they are passed in. Some
// hand-written expectations below depend on which i a row gets, so adding or removing a row early
// in SetUp shifts the ones after it.
class Reports : public test::AppDbTest {
protected:
    void SetUp() override {
        ASSERT_NE(MYDATABASE(), nullptr);
        // One transaction around the inserts; SQLite would otherwise commit each of the 400 on its
        // own.
        exec("BEGIN");
        int i = 0;
        // The fixture's today is 15/12/2026: ages on either side of each edge, with the birthday
        // the day before (completed), on the day (completed) and the day after (not yet).
        for (int age : {59, 60, 64, 65, 69, 70, 74, 75, 79, 80, 84, 85, 89, 90})
            for (int offset : {-1, 0, 1})
                add(i++, iso(Date::fromYmd(2026 - age, 12, 15).plusDays(offset)));
        // These take i = 42 to 47, after the 14 x 3 rows above. The births that yield no age fall
        // on 44, 45 and 46, which gives genders 1, 2, 1 and, as 45 alone divides by 3, active,
        // inactive, active. The "Birth date not given" row expected in
        // TablesShowTheirResultsWithTotals rests on that.
        for (const char* birth : {"1964-02-29", "1960-02-29", "", "", "1950-02-30", "1968-02-29"})
            add(i++, birth);
        // Same birthday, inserted out of name order; two of a gender outside the list.
        for (const char* name : {"carla", "Bruno", "Ana"})
            add(i++, "1951-03-07", name);
        // Gender 0 counts as given, because add() tests for a negative value. It and the 3 below
        // both belong in the third gender group.
        add(i++, "1951-03-07", "ÁGUEDA", 0);
        // Shares day and month with the four above but not the year, so the expected name order
        // also shows that the birth year does not affect the order within a day.
        add(i++, "1949-03-07", "Beto", 3);
        // Starts at i = 53 and brings the register to exactly 400, the total later tests expect.
        while (i < 400) {
            // Days stay within 1 to 28, so each date exists in its month and none is 29 February;
            // i = 53 gives 1931-02-18. No row made here is born on 15 December, since day 15 needs
            // an even i and month 12 an odd one, which leaves a single member born on 15/12/1966.
            add(i, iso(Date::fromYmd(1920 + (i * 7) % 60, 1 + (i * 5) % 12, 1 + (i * 13) % 28)));
            ++i;
        }
        exec("COMMIT");
    }

    // Gender alternates unless given; one in three is inactive; registrations spread over 2025 and
    // 2026.
    void add(int i, const std::string& birth, std::string name = "", int gender = -1) {
        // The initial moves 11 letters per row, so name order differs from insertion order; i = 53
        // gives "L Member 53". The 7 March check relies on " Member " to leave generated names
        // out.
        if (name.empty())
            name = std::string(1, static_cast<char>('A' + (i * 11) % 26)) + " Member " + std::to_string(i);
        // 2025 and 2026 have 365 days each, so offsets 0 to 729 run from 1 January 2025 to 31
        // December 2026 and no registration falls outside those two years.
        const std::string reg = iso(Date::fromYmd(2025, 1, 1).plusDays((i * 37) % 730));
        // The name is quoted by C2SQL, while birth goes in unchanged, so the empty and impossible
        // dates reach the column as written.
        exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
             "Res_District,Res_City,Res_UF,Res_Cep) VALUES (" +
             C2SQL(Value{name}, registerDialect()) + "," + std::to_string(gender >= 0 ? gender : 1 + i % 2) + ",'" +
             birth + "',1," + (i % 3 == 0 ? "0" : "1") + ",'1','2','" + reg +
             "',1,'RUA','CENTRO','VALMORA',20,'55550000')");
    }

    // Runs a query and returns its cells as text, row by row. The form depends on the query:
    // CAST(Active AS TEXT) gives "1" or "0", while a bare Active is compared with ".T." further
    // down.
    std::vector<std::vector<std::string>> texts(const std::string& sql) {
        std::optional<RowList> rows = query(sql);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed query is recorded here and yields an empty result.
        EXPECT_TRUE(rows) << sql;
        std::vector<std::vector<std::string>> out;
        for (std::size_t r = 0; rows && r < rows->size(); ++r) {
            out.emplace_back();
            for (std::size_t c = 0; c < rows->columnCount(); ++c)
                out.back().push_back(SQL2STRING(rows->value(r, c)));
        }
        return out;
    }
};

TEST_F(Reports, BirthdaysOfEachMonthAreThoseOfThePlainQueryInDayAndNameOrder) {
    for (bool activeOnly : {true, false})
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << "month " << month << (activeOnly ? ", active only" : ", all"));
            const std::optional<BirthdayList> list = birthdaysOfMonth(month, 2027, activeOnly);
            ASSERT_TRUE(list);
            char mm[3];
            std::snprintf(mm, sizeof mm, "%02d", month);
            // The '+0 days' modifier makes SQLite recompute the date: 1950-02-30 becomes
            // 1950-03-02, differs from Birth and is left out. An empty Birth gives NULL, which IS
            // treats as a plain mismatch. The age is the one reached during 2027, whatever the
            // day. The columns come in the order of the vector built below.
            const auto expected = texts("SELECT CAST(strftime('%d',Birth) AS INT), CAST(Matricula AS TEXT), Name, "
                                        "Birth || '', 2027 - CAST(strftime('%Y',Birth) AS INT), CAST(Active AS TEXT) "
                                        "FROM Associate WHERE strftime('%m',Birth)='" +
                                        std::string(mm) + "' AND date(Birth,'+0 days') IS Birth" +
                                        (activeOnly ? " AND Active=1" : "") + " ORDER BY 1, Name, Matricula");
            // Must stop the test on a mismatch, as the loop indexes both lists by the same r.
            ASSERT_EQ(list->rows.size(), expected.size());
            for (std::size_t r = 0; r < expected.size(); ++r) {
                const BirthdayRow& b = list->rows[r];
                EXPECT_EQ((std::vector<std::string>{std::to_string(b.day), std::to_string(b.matricula), b.name,
                                                    iso(b.birth), std::to_string(b.age), b.active ? "1" : "0"}),
                          expected[r])
                    << "row " << r;
            }
        }

    // The cases the plain query could share a fault with, by hand.
    const std::optional<BirthdayList> february = birthdaysOfMonth(2, 2027, false);
    // 2027 has no 29 February, yet these births must still be listed under day 29, with ages such
    // as 2027 - 1968 = 59.
    ASSERT_TRUE(february);
    std::vector<std::tuple<int, std::string>> leapDays;
    for (const BirthdayRow& b : february->rows)
        if (b.day == 29)
            leapDays.emplace_back(b.age, iso(b.birth));
    // The report orders equal days by name; sorting by age gives a fixed order to compare with.
    std::sort(leapDays.begin(), leapDays.end());
    EXPECT_EQ(leapDays,
              (std::vector<std::tuple<int, std::string>>{{59, "1968-02-29"}, {63, "1964-02-29"}, {67, "1960-02-29"}}));
    const std::optional<BirthdayList> march = birthdaysOfMonth(3, 2027, false);
    ASSERT_TRUE(march);
    std::vector<std::string> seventh;
    for (const BirthdayRow& b : march->rows)
        if (b.day == 7 && b.name.find(" Member ") == std::string::npos)
            seventh.push_back(b.name);
    // Not sorted first, so this checks the report's own order: the accented capital comes after
    // the plain letters, and Beto stands between Ana and Bruno.
    EXPECT_EQ(seventh, (std::vector<std::string>{"Ana", "Beto", "Bruno", "carla", "ÁGUEDA"}));
}

// Left to itself, the planner would take the (Active, Name) index for "active only" and fetch
// every active row by key: about ten times slower at a million rows than reading the table through.
TEST_F(Reports, ActiveBirthdaysReadTheTableStraightThrough) {
    std::string listQuery;
    // Keeps the text of the last statement that mentions Birth, so the plan examined below is that
    // of the SQL the report really ran.
    const SqlObserver previous = setSqlObserver([&](const std::string& s) {
        if (s.find("Birth") != std::string::npos)
            listQuery = s;
    });
    ASSERT_TRUE(birthdaysOfMonth(12, 2026, true));
    // Put back before the EXPLAIN below, whose text also contains "Birth" and could replace
    // listQuery.
    setSqlObserver(previous);
    ASSERT_FALSE(listQuery.empty());
    const auto plan = texts("EXPLAIN QUERY PLAN " + listQuery);
    // A single step also rules out a sort inside SQLite, which would add a temporary B-tree step
    // to the plan.
    ASSERT_EQ(plan.size(), 1u);
    // The last column holds the step's description. Exact equality matters, as a scan through an
    // index would read "SCAN Associate USING ...".
    EXPECT_EQ(plan[0].back(), "SCAN Associate");
}

TEST_F(Reports, AgeBandCountsAreThoseOfThePlainQueryOnEachDay) {
    const struct {
        const char* why;
        Date day;
    } cases[] = {
        {"the fixture's today", Date::fromYmd(2026, 12, 15)},
        {"29 February born, the day before 1 March of a common year", Date::fromYmd(2029, 2, 28)},
        {"29 February born, 1 March of a common year", Date::fromYmd(2029, 3, 1)},
        {"born 29 February 1968, the day before turning 60", Date::fromYmd(2028, 2, 28)},
        {"born 29 February 1968, turning 60 on the day", Date::fromYmd(2028, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<AgeBandCounts> counts = membersByAgeBand(c.day);
        ASSERT_TRUE(counts);
        ASSERT_EQ(counts->genders, (std::vector<std::string>{"Male", "Female", "Not given"}));
        const std::string d = std::string("'") + iso(c.day) + "'";
        // The age is the difference of years, less one while the birth's "MM-DD" is still greater
        // than the day's. Born 1964-02-29, a member is 65 - 1 = 64 on 2029-02-28 and 65 on 1
        // March, moving from band (64 - 55) / 5 = 1 to band 2. A birth that is no real date leaves
        // age NULL and goes to 8; genders outside 1 and 2 go to index 2.
        const auto rows =
            texts("WITH a AS (SELECT Gender, Active, CASE WHEN date(Birth,'+0 days') IS Birth THEN "
                  "CAST(substr(" +
                  d + ",1,4) AS INT) - CAST(substr(Birth,1,4) AS INT) - (substr(Birth,6,5) > substr(" + d +
                  ",6,5)) END AS age FROM Associate) "
                  "SELECT CASE WHEN age IS NULL THEN 8 WHEN age < 60 THEN 0 WHEN age >= 90 THEN 7 "
                  "ELSE (age - 55) / 5 END, CASE WHEN Gender IN (1,2) THEN Gender - 1 ELSE 2 END, "
                  "CAST(Active AS TEXT), count(*) FROM a GROUP BY 1, 2, 3");
        std::map<std::tuple<std::size_t, std::size_t, bool>, std::int64_t> expected;
        for (const auto& r : rows)
            expected[{std::stoul(r[0]), std::stoul(r[1]), r[2] == "1"}] = std::stoll(r[3]);
        for (std::size_t band = 0; band < kAgeBands; ++band)
            for (std::size_t g = 0; g < 3; ++g)
                for (bool active : {false, true}) {
                    // GROUP BY returns no row for an empty combination, so a missing key means a
                    // count of zero.
                    const auto found = expected.find({band, g, active});
                    EXPECT_EQ(counts->count(band, g, active), found == expected.end() ? 0 : found->second)
                        << ageBandNames()[band] << ", " << counts->genders[g] << (active ? ", active" : ", inactive");
                }
        // Catches members dropped from the bands altogether, whatever the day.
        EXPECT_EQ(counts->total(), whole(texts("SELECT count(*) FROM Associate")[0][0]));
    }
}

TEST_F(Reports, RegistrationsOfEachMonthAreThoseOfThePlainQuery) {
    // No one registered in 2024, so that year must give twelve zeros and not an empty result.
    for (int year : {2024, 2025, 2026}) {
        SCOPED_TRACE(year);
        const std::optional<MonthlyRegistrations> regs = registrationsPerMonth(year);
        ASSERT_TRUE(regs);
        // Zero-filled, because months without registrations have no row in the query.
        std::array<std::int64_t, 12> expected{};
        for (const auto& r : texts("SELECT CAST(substr(Reg_Date,6,2) AS INT), count(*) FROM Associate WHERE "
                                   "substr(Reg_Date,1,4)='" +
                                   std::to_string(year) + "' GROUP BY 1"))
            expected[std::stoul(r[0]) - 1] = std::stoll(r[1]);
        EXPECT_EQ(regs->months, expected);
        EXPECT_EQ(regs->total(), std::accumulate(expected.begin(), expected.end(), std::int64_t{0}));
    }
    EXPECT_EQ(registrationsPerMonth(2025)->total() + registrationsPerMonth(2026)->total(), 400);
}

// Every cell of a table, row by row.
std::vector<std::vector<std::string>> cellsOf(const PrintTable& t) {
    std::vector<std::vector<std::string>> cells(t.nRows);
    for (std::size_t r = 0; r < t.nRows; ++r)
        for (std::size_t c = 0; c < t.aColumns.size(); ++c)
            cells[r].push_back(t.cell(r, c));
    return cells;
}

// Each column is 10 per character of its widest text, and its Total row is the sum of the rows
// above in every right-aligned column.
void expectWidthsAndTotals(const PrintTable& t, bool hasTotal) {
    // Widths count the Total row too, as it is among the cells. "Birth date not given" has 20
    // characters, so its column is at least 200 wide.
    const auto cells = cellsOf(t);
    for (std::size_t c = 0; c < t.aColumns.size(); ++c) {
        int widest = charCount(t.aColumns[c].cCaption);
        for (const auto& row : cells)
            widest = std::max(widest, charCount(row[c]));
        EXPECT_EQ(t.aColumns[c].nWidth, 10 * widest) << t.aColumns[c].cCaption;
        // Left-aligned columns hold text that whole() could not convert.
        if (!hasTotal || !t.aColumns[c].lRightAlign)
            continue;
        std::int64_t sum = 0;
        // Leaves out the last row, the Total itself; writing r + 1 avoids wrapping below zero if
        // there are no cells.
        for (std::size_t r = 0; r + 1 < cells.size(); ++r)
            sum += whole(cells[r][c]);
        EXPECT_EQ(whole(cells.back()[c]), sum) << t.aColumns[c].cCaption;
    }
    if (hasTotal) {
        EXPECT_EQ(cells.back()[0], "Total");
    }
}

std::vector<std::tuple<std::string, bool>> captionsOf(const PrintTable& t) {
    std::vector<std::tuple<std::string, bool>> out;
    for (const PrintColumn& c : t.aColumns)
        out.emplace_back(c.cCaption, c.lRightAlign);
    return out;
}

TEST_F(Reports, TablesShowTheirResultsWithTotals) {
    {
        const PrintTable t = ageBandTable(*membersByAgeBand(today()));
        EXPECT_EQ(t.cTitle, "Members by Age Band and Gender");
        EXPECT_EQ(t.aSubtitle, (std::vector<std::string>{"On 15/12/2026"}));
        EXPECT_EQ(captionsOf(t), (std::vector<std::tuple<std::string, bool>>{{"Age band", false},
                                                                             {"Male active", true},
                                                                             {"Male inactive", true},
                                                                             {"Female active", true},
                                                                             {"Female inactive", true},
                                                                             {"Not given active", true},
                                                                             {"Not given inactive", true},
                                                                             {"Active", true},
                                                                             {"Inactive", true},
                                                                             {"Total", true}}));
        ASSERT_EQ(t.nRows, kAgeBands + 1);
        for (std::size_t band = 0; band < kAgeBands; ++band)
            EXPECT_EQ(t.cell(band, 0), ageBandNames()[band]);
        // The two empty birth dates and 30/02/1950: two men active, a woman inactive.
        EXPECT_EQ(cellsOf(t)[kAgeBandNotGiven],
                  (std::vector<std::string>{"Birth date not given", "2", "0", "0", "1", "0", "0", "2", "1", "3"}));
        expectWidthsAndTotals(t, true);
        // The bottom right cell, the total of totals, must cover the whole register.
        EXPECT_EQ(t.cell(kAgeBands, 9), "400");
    }
    {
        // Once every gender is one of the list, its columns go.
        exec("UPDATE Associate SET Gender=1 WHERE Gender NOT IN (1,2)");
        const PrintTable t = ageBandTable(*membersByAgeBand(today()));
        // Ten columns less the "Not given" pair leave eight, and "Active" moves from index 7 to 5.
        EXPECT_EQ(t.aColumns.size(), 8u);
        EXPECT_EQ(t.aColumns[5].cCaption, "Active");
        expectWidthsAndTotals(t, true);
    }
    {
        const PrintTable t = registrationsTable(*registrationsPerMonth(2026));
        EXPECT_EQ(t.cTitle, "New Registrations per Month");
        EXPECT_EQ(t.aSubtitle, (std::vector<std::string>{"Year 2026"}));
        EXPECT_EQ(captionsOf(t),
                  (std::vector<std::tuple<std::string, bool>>{{"Month", false}, {"Registrations", true}}));
        // Twelve months and the Total row.
        ASSERT_EQ(t.nRows, 13u);
        EXPECT_EQ(t.cell(0, 0), "January");
        EXPECT_EQ(t.cell(11, 0), "December");
        expectWidthsAndTotals(t, true);
    }
    for (bool activeOnly : {true, false}) {
        // The table keeps its own copy of the list: the one built here is gone before it is read.
        PrintTable t;
        {
            std::optional<BirthdayList> list = birthdaysOfMonth(12, 2026, activeOnly);
            ASSERT_TRUE(list);
            t = birthdaysTable(std::move(*list));
        }
        const auto cells = cellsOf(t);
        EXPECT_EQ(t.cTitle, "Birthdays of the Month");
        std::vector<std::tuple<std::string, bool>> captions{
            {"Day", true}, {"Matriculation", true}, {"Full Name", false}, {"Birth", false}, {"Turns", true}};
        // With active members alone the column is left out, so index 5 exists in the second pass
        // only.
        if (!activeOnly)
            captions.emplace_back("Active", false);
        EXPECT_EQ(captionsOf(t), captions);
        EXPECT_EQ(t.aSubtitle, (std::vector<std::string>{activeOnly ? "December 2026 · active members only"
                                                                    : "December 2026 · active and inactive members",
                                                         std::to_string(cells.size()) + " associates"}));
        // The one born on 15/12/1966 turns 60 today.
        const std::string born = "15/12/1966";
        // This member was inserted as i = 4, and 4 % 3 = 1 makes him active, so he must be found
        // in both passes.
        const auto found = std::find_if(cells.begin(), cells.end(), [&](const auto& row) { return row[3] == born; });
        ASSERT_NE(found, cells.end());
        EXPECT_EQ((*found)[0], "15");
        EXPECT_EQ((*found)[4], "60");
        EXPECT_EQ((*found)[1], texts("SELECT Matricula FROM Associate WHERE Birth='1966-12-15'")[0][0]);
        if (!activeOnly) {
            EXPECT_EQ((*found)[5],
                      texts("SELECT Active FROM Associate WHERE Birth='1966-12-15'")[0][0] == ".T." ? "Yes" : "No");
        }
        // This table has no Total row, so its right-aligned columns, such as Day, are not summed.
        expectWidthsAndTotals(t, false);
    }
}

TEST_F(Reports, NoneAfterAnSqlError) {
    // With the table gone under that name, each report's query fails inside SQLite.
    exec("ALTER TABLE Associate RENAME TO Elsewhere");
    EXPECT_FALSE(birthdaysOfMonth(3, 2027, true));
    EXPECT_FALSE(membersByAgeBand(today()));
    EXPECT_FALSE(registrationsPerMonth(2026));
    // One message for each of the three calls: a failure must be shown, and shown once.
    ASSERT_EQ(kit.shown.size(), 3u);
    for (const test::Shown& s : kit.shown)
        EXPECT_NE(kit.detailsOf(s).find("no such table: Associate"), std::string::npos) << s.text;
}

} // namespace
} // namespace reg
