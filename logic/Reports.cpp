// The reports' queries and counts, and their printable tables, whose words are put in the program's
// language as the tables are made (the results themselves keep the English names).
#include "logic/Reports.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <tuple>
#include <utility>

namespace reg {

namespace {

// The table and fields the reports read, named here only.
const std::string kTable = "Associate";
const std::string kKey = "Matricula";
const std::string kName = "Name";
const std::string kGender = "Gender";
const std::string kBirth = "Birth";
const std::string kActive = "Active";
const std::string kRegDate = "Reg_Date";

// The reports' own words are translated under this context; the dictionary's under theirs.
constexpr const char* kReportsContext = "Reports";

std::string shownText(const std::string& text) {
    return kit().translate(kReportsContext, text);
}

const FieldDesc& field(const std::string& name) {
    const FieldDesc* f = MYDB_TABFIELD(kTable, name);
    assert(f && "the reports' fields are in the schema");
    return *f;
}

// A field's caption as the record form shows it, in the program's language.
std::string caption(const std::string& name) {
    const FieldDesc& f = field(name);
    return f.cLabel.empty() ? f.cName : dictionaryText(f.cLabel);
}

// Counts as the browse writes numbers ("1.234").
std::string countText(std::int64_t n) {
    return ZNTRIM(Number{static_cast<double>(n), 0});
}

// A number in at least `width` digits, as stored dates write years, months and days.
std::string digits(int n, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, n);
    return text;
}

// Every column as wide as its widest text, caption included, at 10 per character.
void fitWidths(PrintTable& t) {
    for (std::size_t c = 0; c < t.aColumns.size(); ++c) {
        int widest = charCount(t.aColumns[c].cCaption);
        for (std::size_t r = 0; r < t.nRows; ++r)
            widest = std::max(widest, charCount(t.cell(r, c)));
        t.aColumns[c].nWidth = 10 * widest;
    }
}

// A table whose texts are all made in advance (the counting reports: a few rows).
PrintTable tableOfTexts(std::string title, std::vector<std::string> subtitle, std::vector<PrintColumn> columns,
                        std::vector<std::vector<std::string>> texts) {
    PrintTable t;
    t.cTitle = std::move(title);
    t.aSubtitle = std::move(subtitle);
    t.aColumns = std::move(columns);
    t.nRows = texts.size();
    auto held = std::make_shared<const std::vector<std::vector<std::string>>>(std::move(texts));
    t.cell = [held](std::size_t row, std::size_t col) { return (*held)[row][col]; };
    fitWidths(t);
    return t;
}

// Someone born on 29 February has not reached the day on 28 February of a common year and has
// passed it on 1 March, so completes the year then.
int yearsCompleted(Date birth, Date day) {
    const bool beforeBirthday = std::make_pair(day.month(), day.day()) < std::make_pair(birth.month(), birth.day());
    return day.year() - birth.year() - (beforeBirthday ? 1 : 0);
}

std::size_t bandOf(Date birth, Date day) {
    if (birth.isEmpty())
        return kAgeBandNotGiven;
    const int age = yearsCompleted(birth, day);
    if (age < 60)
        return 0;
    return std::min<std::size_t>(1 + static_cast<std::size_t>(age - 60) / 5, kAgeBandNotGiven - 1);
}

} // namespace

std::string monthName(int month) {
    static const char* const kNames[] = {
        REG_TR_NOOP("Reports", "January"), REG_TR_NOOP("Reports", "February"), REG_TR_NOOP("Reports", "March"),
        REG_TR_NOOP("Reports", "April"),   REG_TR_NOOP("Reports", "May"),      REG_TR_NOOP("Reports", "June"),
        REG_TR_NOOP("Reports", "July"),    REG_TR_NOOP("Reports", "August"),   REG_TR_NOOP("Reports", "September"),
        REG_TR_NOOP("Reports", "October"), REG_TR_NOOP("Reports", "November"), REG_TR_NOOP("Reports", "December")};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string shownMonthName(int month) {
    return shownText(monthName(month));
}

std::optional<BirthdayList> birthdaysOfMonth(int month, int year, bool activeOnly) {
    assert(month >= 1 && month <= 12);
    BirthdayList list;
    list.month = month;
    list.year = year;
    list.activeOnly = activeOnly;

    // One pass over the table. A month is a twelfth of the register: fetched by key from ranges
    // of the Birth index, rows scattered over the whole file, it measured slower at a million rows
    // than reading every row in order. NOT INDEXED keeps the planner off the (Active, Name) index,
    // which would fetch every active row by key.
    const Dialect dialect = registerDialect();
    std::string query =
        "SELECT " + kKey + "," + kName + "," + kBirth + "," + kActive + " FROM " + kTable +
        (dialect == Dialect::Postgres
             ? " WHERE extract(month FROM " + kBirth + ")=" + std::to_string(month)
             : " NOT INDEXED WHERE substr(" + kBirth + ",6,2)=" + C2SQL(Value{digits(month, 2)}, dialect));
    if (activeOnly)
        query += " AND " + kActive + "=" + C2SQL(Value{true}, dialect);
    const std::optional<RowList> rows = MYDB_EXECQUERY(query);
    if (!rows)
        return std::nullopt;

    list.rows.reserve(rows->size());
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const Date birth = rows->value(r, 2).date();
        // A text of that month that names no day ('1950-02-30') reads as the empty date.
        if (birth.isEmpty())
            continue;
        list.rows.push_back({birth.day(), static_cast<std::int64_t>(rows->numberAt(r, 0)),
                             std::string(rows->textView(r, 1)), birth, year - birth.year(),
                             rows->value(r, 3).isTrue()});
    }
    std::sort(list.rows.begin(), list.rows.end(), [](const BirthdayRow& a, const BirthdayRow& b) {
        return std::tie(a.day, a.name, a.matricula) < std::tie(b.day, b.name, b.matricula);
    });
    return list;
}

const std::array<std::string, kAgeBands>& ageBandNames() {
    static const std::array<std::string, kAgeBands> kNames = {REG_TR_NOOP("Reports", "Under 60"),
                                                              "60–64",
                                                              "65–69",
                                                              "70–74",
                                                              "75–79",
                                                              "80–84",
                                                              "85–89",
                                                              REG_TR_NOOP("Reports", "90 and over"),
                                                              REG_TR_NOOP("Reports", "Birth date not given")};
    return kNames;
}

std::string shownAgeBandName(std::size_t band) {
    assert(band < kAgeBands);
    return shownText(ageBandNames()[band]);
}

std::string shownGender(const AgeBandCounts& counts, std::size_t gender) {
    assert(gender < counts.genders.size());
    return gender + 1 == counts.genders.size() ? shownText(counts.genders[gender])
                                               : dictionaryText(counts.genders[gender]);
}

std::int64_t AgeBandCounts::bandTotal(std::size_t band) const {
    std::int64_t n = 0;
    for (const auto& byFlag : counts[band])
        n += byFlag[0] + byFlag[1];
    return n;
}

std::int64_t AgeBandCounts::total() const {
    std::int64_t n = 0;
    for (std::size_t band = 0; band < kAgeBands; ++band)
        n += bandTotal(band);
    return n;
}

std::optional<AgeBandCounts> membersByAgeBand(Date day) {
    assert(!day.isEmpty());
    AgeBandCounts result;
    result.day = day;
    const Value& items = field(kGender).aItems;
    if (items.isList())
        for (const Value& item : items.list())
            result.genders.push_back(SQL2STRING(item));
    const std::size_t notGiven = result.genders.size();
    result.genders.push_back(REG_TR_NOOP("Reports", "Not given"));
    for (auto& byGender : result.counts)
        byGender.assign(result.genders.size(), {0, 0});

    // Every row is read and put in its band here. At a million rows that took a third of the time
    // of a GROUP BY of birth date, gender and flag, which SQLite can only sort (and a tenth of the
    // plan it picks for it, walking the Birth index and fetching each row by key); the rows held
    // meanwhile cost 14 bytes each.
    const std::optional<RowList> rows =
        MYDB_EXECQUERY("SELECT " + kBirth + "," + kGender + "," + kActive + " FROM " + kTable);
    if (!rows)
        return std::nullopt;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const double g = rows->numberAt(r, 1);
        const std::size_t gender =
            g >= 1 && g <= static_cast<double>(notGiven) && g == static_cast<double>(static_cast<std::int64_t>(g))
                ? static_cast<std::size_t>(g) - 1
                : notGiven;
        ++result.counts[bandOf(rows->value(r, 0).date(), day)][gender][rows->value(r, 2).isTrue() ? 1 : 0];
    }
    return result;
}

std::int64_t MonthlyRegistrations::total() const {
    std::int64_t n = 0;
    for (std::int64_t m : months)
        n += m;
    return n;
}

std::optional<MonthlyRegistrations> registrationsPerMonth(int year) {
    assert(year >= 1 && year <= 9999);
    MonthlyRegistrations result;
    result.year = year;
    // No index on the registration date: one pass over the table, at most 366 groups. The bounds
    // are 'YYYY-01' and 'YYYY-13', not the years alone: the column's numeric affinity would turn
    // those into numbers, which every text sorts after.
    // A server's date column takes whole dates only.
    const Dialect dialect = registerDialect();
    const bool server = dialect == Dialect::Postgres;
    const Value from = server ? Value{Date::fromYmd(year, 1, 1)} : Value{digits(year, 4) + "-01"};
    const Value to = server ? (year < 9999 ? Value{Date::fromYmd(year + 1, 1, 1)} : Value{Date::fromYmd(9999, 12, 31)})
                            : Value{digits(year, 4) + "-13"};
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT " + kRegDate + ",count(*) FROM " + kTable + " WHERE " + kRegDate + ">=" + C2SQL(from, dialect) +
        " AND " + kRegDate + (server && year == 9999 ? "<=" : "<") + C2SQL(to, dialect) + " GROUP BY " + kRegDate);
    if (!rows)
        return std::nullopt;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const Date d = rows->value(r, 0).date();
        if (!d.isEmpty() && d.year() == year)
            result.months[static_cast<std::size_t>(d.month() - 1)] += countAt(*rows, r, 1);
    }
    return result;
}

PrintTable birthdaysTable(BirthdayList list) {
    auto held = std::make_shared<const BirthdayList>(std::move(list));
    const FieldDesc& key = field(kKey);
    const Value keyPicture = key.cPicture.empty() ? Value{} : Value{key.cPicture};
    const Value activeItems = field(kActive).aItems;
    // The words of every row translated once here, not once a cell: a month of a large register
    // has tens of thousands of rows, each measured for the widths and again on every page.
    const std::array<std::string, 2> activeTexts{dictionaryText(SQL2STRING(Value{false}, Value{}, activeItems)),
                                                 dictionaryText(SQL2STRING(Value{true}, Value{}, activeItems))};
    // The age as a clerk reads it: the number alone in English under "Turns", "Faz 72 anos" in
    // Portuguese under its own caption.
    const std::string turns = shownText(REG_TR_NOOP("Reports", "%1"));
    const std::size_t turnsMark = turns.find("%1");

    const std::size_t listed = held->rows.size();
    PrintTable t;
    t.cTitle = shownText(REG_TR_NOOP("Reports", "Birthdays of the Month"));
    t.aSubtitle = {
        translatedWith(kReportsContext,
                       held->activeOnly ? REG_TR_NOOP("Reports", "%1 %2 · active members only")
                                        : REG_TR_NOOP("Reports", "%1 %2 · active and inactive members"),
                       {shownMonthName(held->month), std::to_string(held->year)}),
        translatedWith(kReportsContext,
                       listed == 1 ? REG_TR_NOOP("Reports", "%1 associate") : REG_TR_NOOP("Reports", "%1 associates"),
                       ZNTRIM(Number{static_cast<double>(listed), 0}))};
    t.aColumns = {{shownText(REG_TR_NOOP("Reports", "Day")), 0, true},
                  {caption(kKey), 0, true},
                  {caption(kName), 0, false},
                  {caption(kBirth), 0, false},
                  {shownText(REG_TR_NOOP("Reports", "Turns")), 0, true}};
    if (!held->activeOnly)
        t.aColumns.push_back({caption(kActive), 0, false});
    t.nRows = listed;
    t.cell = [held, keyPicture, activeTexts, turns, turnsMark](std::size_t row, std::size_t col) -> std::string {
        const BirthdayRow& b = held->rows[row];
        switch (col) {
        case 0:
            return std::to_string(b.day);
        case 1:
            return ZNTRIM(Number{static_cast<double>(b.matricula), 0}, keyPicture);
        case 2:
            return b.name;
        case 3:
            return dateToText(b.birth);
        case 4:
            return turnsMark == std::string::npos ? turns
                                                  : std::string(turns).replace(turnsMark, 2, std::to_string(b.age));
        default:
            return activeTexts[b.active ? 1 : 0];
        }
    };
    fitWidths(t);
    return t;
}

PrintTable ageBandTable(AgeBandCounts counts) {
    // A gender's columns are left out while they count nobody ("Not given", in a register whose
    // genders are all recorded).
    std::vector<std::size_t> shown;
    for (std::size_t g = 0; g < counts.genders.size(); ++g) {
        std::int64_t n = 0;
        for (std::size_t band = 0; band < kAgeBands; ++band)
            n += counts.count(band, g, true) + counts.count(band, g, false);
        if (n != 0 || g + 1 < counts.genders.size())
            shown.push_back(g);
    }
    const std::string total = shownText(REG_TR_NOOP("Reports", "Total"));
    std::vector<PrintColumn> columns{{shownText(REG_TR_NOOP("Reports", "Age band")), 0, false}};
    for (std::size_t g : shown) {
        const std::string gender = shownGender(counts, g);
        columns.push_back({translatedWith(kReportsContext, REG_TR_NOOP("Reports", "%1 active"), gender), 0, true});
        columns.push_back({translatedWith(kReportsContext, REG_TR_NOOP("Reports", "%1 inactive"), gender), 0, true});
    }
    columns.insert(columns.end(), {{shownText(REG_TR_NOOP("Reports", "Active")), 0, true},
                                   {shownText(REG_TR_NOOP("Reports", "Inactive")), 0, true},
                                   {total, 0, true}});

    std::vector<std::vector<std::string>> texts;
    std::vector<std::int64_t> sums(columns.size(), 0);
    for (std::size_t band = 0; band <= kAgeBands; ++band) {
        const bool totalRow = band == kAgeBands;
        std::vector<std::int64_t> line;
        if (!totalRow) {
            std::int64_t active = 0, inactive = 0;
            for (std::size_t g : shown) {
                line.push_back(counts.count(band, g, true));
                line.push_back(counts.count(band, g, false));
            }
            for (std::size_t g = 0; g < counts.genders.size(); ++g) {
                active += counts.count(band, g, true);
                inactive += counts.count(band, g, false);
            }
            line.insert(line.end(), {active, inactive, active + inactive});
            for (std::size_t c = 0; c < line.size(); ++c)
                sums[c + 1] += line[c];
        } else
            line.assign(sums.begin() + 1, sums.end());
        std::vector<std::string> row{totalRow ? total : shownAgeBandName(band)};
        for (std::int64_t n : line)
            row.push_back(countText(n));
        texts.push_back(std::move(row));
    }
    return tableOfTexts(shownText(REG_TR_NOOP("Reports", "Members by Age Band and Gender")),
                        {translatedWith(kReportsContext, REG_TR_NOOP("Reports", "On %1"), dateToText(counts.day))},
                        std::move(columns), std::move(texts));
}

PrintTable registrationsTable(MonthlyRegistrations registrations) {
    std::vector<std::vector<std::string>> texts;
    for (int m = 1; m <= 12; ++m)
        texts.push_back({shownMonthName(m), countText(registrations.months[static_cast<std::size_t>(m - 1)])});
    texts.push_back({shownText(REG_TR_NOOP("Reports", "Total")), countText(registrations.total())});
    return tableOfTexts(
        shownText(REG_TR_NOOP("Reports", "New Registrations per Month")),
        {translatedWith(kReportsContext, REG_TR_NOOP("Reports", "Year %1"), std::to_string(registrations.year))},
        {{shownText(REG_TR_NOOP("Reports", "Month")), 0, false},
         {shownText(REG_TR_NOOP("Reports", "Registrations")), 0, true}},
        std::move(texts));
}

} // namespace reg
