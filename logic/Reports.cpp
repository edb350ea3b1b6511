// The reports' queries and counts, and their printable tables, whose words are put in the program's
// language as the tables are made (the results themselves keep the English names). The programme's
// numbers (what members take part in) are counted by the register in SQL, a few queries a report.
#include "logic/Reports.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

namespace reg {

namespace {

// The table and fields the reports read, named here only.
const std::string kTable = "Associate";
// These serve both as dictionary names for field() and as column names in the SQL. The queries of
// the programme's numbers below write Matricula, Name, Birth, Gender and Active out in their own
// text, so renaming a column means changing them too.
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

// The name must be in the dictionary: the result is a reference, which has no way to tell a caller
// that a field is missing.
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
    // Scale 0 gives no decimals; a double holds whole numbers exactly up to 2^53, far above a
    // count of members or presences.
    return ZNTRIM(Number{static_cast<double>(n), 0});
}

// A number in at least `width` digits, as stored dates write years, months and days.
std::string digits(int n, int width) {
    // Pads with zeros on the left and cuts nothing: digits(3, 2) is "03", digits(2026, 4) is
    // "2026". The buffer has room for an int's longest text, 11 characters with its sign, at the
    // widths 2 and 4 used here.
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, n);
    return text;
}

// Every column as wide as its widest text, caption included, at 10 per character.
void fitWidths(PrintTable& t) {
    // Asks the table for its cells, so nRows and cell must be set before the call.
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
    // The cell function shares ownership of the texts, so they live as long as some copy of the
    // table does, and copying the table does not copy them.
    auto held = std::make_shared<const std::vector<std::vector<std::string>>>(std::move(texts));
    // The indexes are unchecked: a row of texts needs as many entries as there are columns.
    t.cell = [held](std::size_t row, std::size_t col) { return (*held)[row][col]; };
    fitWidths(t);
    return t;
}

// Someone born on 29 February has not reached the day on 28 February of a common year and has
// passed it on 1 March, so completes the year then.
int yearsCompleted(Date birth, Date day) {
    // Pairs compare the month first, then the day. Born on 15 June 1950: on 14 June 2020 (6, 14)
    // is less than (6, 15), so 70 - 1 = 69; on 15 June it is 70.
    const bool beforeBirthday = std::make_pair(day.month(), day.day()) < std::make_pair(birth.month(), birth.day());
    return day.year() - birth.year() - (beforeBirthday ? 1 : 0);
}

std::size_t bandOf(Date birth, Date day) {
    if (birth.isEmpty())
        return kAgeBandNotGiven;
    const int age = yearsCompleted(birth, day);
    // Ages below 60 must leave here, negative ones for a birth after the day included: age - 60
    // below zero would wrap round when made unsigned.
    if (age < 60)
        return 0;
    // Five years a band: 60 to 64 give 1, 65 gives 2, 89 gives 6 and 90 gives 7. Higher ages are
    // held at the band just before the not-given one; 104 would otherwise give 1 + 8 = 9.
    return std::min<std::size_t>(1 + static_cast<std::size_t>(age - 60) / 5, kAgeBandNotGiven - 1);
}

} // namespace

std::string monthName(int month) {
    // The English texts; shownMonthName() translates them when a table is made. Their order
    // counts, as month 1 reads entry 0.
    static const char* const kNames[] = {
        REG_TR_NOOP("Reports", "January"), REG_TR_NOOP("Reports", "February"), REG_TR_NOOP("Reports", "March"),
        REG_TR_NOOP("Reports", "April"),   REG_TR_NOOP("Reports", "May"),      REG_TR_NOOP("Reports", "June"),
        REG_TR_NOOP("Reports", "July"),    REG_TR_NOOP("Reports", "August"),   REG_TR_NOOP("Reports", "September"),
        REG_TR_NOOP("Reports", "October"), REG_TR_NOOP("Reports", "November"), REG_TR_NOOP("Reports", "December")};
    // A month outside 1 to 12 gives an empty text instead of a read past the array.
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
    // The file stores dates as YYYY-MM-DD text, so characters 6 and 7 are the month: '1950-03-09'
    // gives '03', which is why the month is compared as two digits. A server has a real date
    // column and compares a number.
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
        // The age is the one reached on the birthday within the list's year, so the years are
        // simply subtracted: born in 1954 and listed for 2026, 72.
        list.rows.push_back({birth.day(), static_cast<std::int64_t>(rows->numberAt(r, 0)),
                             std::string(rows->textView(r, 1)), birth, year - birth.year(),
                             rows->value(r, 3).isTrue()});
    }
    // The query has no ORDER BY, so the order is made here. The matriculation comes last to settle
    // members with the same day and name, since std::sort promises no order between equal rows.
    std::sort(list.rows.begin(), list.rows.end(), [](const BirthdayRow& a, const BirthdayRow& b) {
        return std::tie(a.day, a.name, a.matricula) < std::tie(b.day, b.name, b.matricula);
    });
    return list;
}

const std::array<std::string, kAgeBands>& ageBandNames() {
    // The positions are those bandOf() gives: 0 under 60, 1 to 6 five years each, then 90 and
    // over, then no birth date. The names written in digits carry no translation mark.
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
    // The last entry is the reports' own "Not given", translated in their context; the ones before
    // it are items of the dictionary and are looked up there.
    return gender + 1 == counts.genders.size() ? shownText(counts.genders[gender])
                                               : dictionaryText(counts.genders[gender]);
}

std::int64_t AgeBandCounts::bandTotal(std::size_t band) const {
    std::int64_t n = 0;
    // byFlag[0] counts the inactive members and byFlag[1] the active ones, as membersByAgeBand()
    // fills them.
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

namespace {

// The Gender field's items in their order, then "Not given".
std::vector<std::string> genderNames() {
    std::vector<std::string> genders;
    const Value& items = field(kGender).aItems;
    // Without a list of items just "Not given" is left, so the result has at least one entry and
    // size() - 1 is a valid position for the callers.
    if (items.isList())
        for (const Value& item : items.list())
            genders.push_back(SQL2STRING(item));
    // Must stay last: genderOf(), shownGender() and the tables know it by its position.
    genders.push_back(REG_TR_NOOP("Reports", "Not given"));
    return genders;
}

// The place among genderNames() of a stored Gender: its item's, or the last for one naming none.
std::size_t genderOf(double g, std::size_t notGiven) {
    // Stored genders count from 1. With two items notGiven is 2: 1 gives 0, 2 gives 1, while 0, 3
    // and 1.5 give 2. The range is tested before the cast, as casting a double outside the
    // integer's range is undefined.
    return g >= 1 && g <= static_cast<double>(notGiven) && g == static_cast<double>(static_cast<std::int64_t>(g))
               ? static_cast<std::size_t>(g) - 1
               : notGiven;
}

} // namespace

std::optional<AgeBandCounts> membersByAgeBand(Date day) {
    assert(!day.isEmpty());
    AgeBandCounts result;
    result.day = day;
    result.genders = genderNames();
    const std::size_t notGiven = result.genders.size() - 1;
    // Sized by the genders up front, so the counting loop can index directly and a band with no
    // member still reads as zeros.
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
        const std::size_t gender = genderOf(rows->numberAt(r, 1), notGiven);
        // Band, then gender, then 1 for active and 0 for inactive. A row is counted in one cell,
        // so the cells add up to the rows read.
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
    // The text comparison below relies on years of four digits.
    assert(year >= 1 && year <= 9999);
    MonthlyRegistrations result;
    result.year = year;
    // No index on the registration date: one pass over the table, at most 366 groups. The bounds
    // are 'YYYY-01' and 'YYYY-13', not the years alone: the column's numeric affinity would turn
    // those into numbers, which every text sorts after.
    // A server's date column takes whole dates only.
    const Dialect dialect = registerDialect();
    const bool server = dialect == Dialect::Postgres;
    // Text order does the work: '2026-01' comes before '2026-01-01', being its beginning, and
    // '2026-13' after '2026-12-31' but before '2027-01-01'.
    const Value from = server ? Value{Date::fromYmd(year, 1, 1)} : Value{digits(year, 4) + "-01"};
    // The server's bound is the next 1 January, left out by "<". After 9999 there is no further
    // year of four digits, so 31 December is taken instead, and the query uses "<=" to keep that
    // day.
    const Value to = server ? (year < 9999 ? Value{Date::fromYmd(year + 1, 1, 1)} : Value{Date::fromYmd(9999, 12, 31)})
                            : Value{digits(year, 4) + "-13"};
    // Grouped by the whole date, not by month: the months are added up here, with no date function
    // that would differ between the dialects.
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT " + kRegDate + ",count(*) FROM " + kTable + " WHERE " + kRegDate + ">=" + C2SQL(from, dialect) +
        " AND " + kRegDate + (server && year == 9999 ? "<=" : "<") + C2SQL(to, dialect) + " GROUP BY " + kRegDate);
    if (!rows)
        return std::nullopt;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        // A stored text that names no day reads as the empty date; it is counted in no month, and
        // so not in total() either.
        const Date d = rows->value(r, 0).date();
        if (!d.isEmpty() && d.year() == year)
            result.months[static_cast<std::size_t>(d.month() - 1)] += countAt(*rows, r, 1);
    }
    return result;
}

PrintTable birthdaysTable(BirthdayList list) {
    // The list moves into shared storage that the cell function holds on to, since cells are made
    // when asked for, after this function has returned.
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
    // Looked up once for all rows; npos when the translation leaves the mark out, and the cell
    // then shows the text as it is.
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
    // Their order is that of the cases in the cell function below. The widths start at 0 and are
    // set by fitWidths() at the end.
    t.aColumns = {{shownText(REG_TR_NOOP("Reports", "Day")), 0, true},
                  {caption(kKey), 0, true},
                  {caption(kName), 0, false},
                  {caption(kBirth), 0, false},
                  {shownText(REG_TR_NOOP("Reports", "Turns")), 0, true}};
    // With active members alone the column would say the same in every row. It comes last, so the
    // columns before it keep their numbers either way.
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
            // Works on a copy, as the text serves all rows. The 2 is the length of "%1": "Faz %1
            // anos" with 72 gives "Faz 72 anos".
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
        // By this test "Not given" alone can drop out, being last; a gender of the dictionary
        // keeps its columns even when they hold zeros.
        if (n != 0 || g + 1 < counts.genders.size())
            shown.push_back(g);
    }
    const std::string total = shownText(REG_TR_NOOP("Reports", "Total"));
    std::vector<PrintColumn> columns{{shownText(REG_TR_NOOP("Reports", "Age band")), 0, false}};
    // Two columns a gender, active before inactive, in the order the rows' numbers are pushed
    // below.
    for (std::size_t g : shown) {
        const std::string gender = shownGender(counts, g);
        columns.push_back({translatedWith(kReportsContext, REG_TR_NOOP("Reports", "%1 active"), gender), 0, true});
        columns.push_back({translatedWith(kReportsContext, REG_TR_NOOP("Reports", "%1 inactive"), gender), 0, true});
    }
    columns.insert(columns.end(), {{shownText(REG_TR_NOOP("Reports", "Active")), 0, true},
                                   {shownText(REG_TR_NOOP("Reports", "Inactive")), 0, true},
                                   {total, 0, true}});

    std::vector<std::vector<std::string>> texts;
    // One sum a column, the first unused because it belongs to the band's name; hence c + 1 below.
    // With two genders shown there are 1 + 4 + 3 = 8 columns and 7 numbers a row.
    std::vector<std::int64_t> sums(columns.size(), 0);
    // Goes one step past the last band: that extra pass writes the total row from the sums, which
    // are complete by then.
    for (std::size_t band = 0; band <= kAgeBands; ++band) {
        const bool totalRow = band == kAgeBands;
        std::vector<std::int64_t> line;
        if (!totalRow) {
            std::int64_t active = 0, inactive = 0;
            for (std::size_t g : shown) {
                line.push_back(counts.count(band, g, true));
                line.push_back(counts.count(band, g, false));
            }
            // Over every gender, a hidden one included; that one counts nobody, so these totals
            // still match the columns shown.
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

// ---- The programme's numbers ---------------------------------------------------------------------

namespace {

// The statements of the programme's numbers, written for the register's dialect: table names as
// it writes them, dates as it stores them (the empty date is '' in the file, NULL on a server).
class Figures {
public:
    // The dialect is read once, so the pieces of a statement are all written for the same one.
    Figures() : dialect_(registerDialect()) {}

    std::string table(const char* name) const { return sqlName(name, dialect_); }
    std::string date(Date d) const { return C2SQL(Value{d}, dialect_); }
    std::string yes() const { return C2SQL(Value{true}, dialect_); }
    // In the file both NULL and '' count as empty. The parentheses hold the OR together when the
    // condition is joined to others by AND; the single test for a server needs none.
    std::string emptyDate(const std::string& column) const {
        return dialect_ == Dialect::Postgres ? column + " IS NULL"
                                             : "(" + column + " IS NULL OR " + column + "=" + date(Date{}) + ")";
    }
    // A text column holding nothing but blanks, or nothing.
    std::string emptyText(const std::string& column) const { return "coalesce(trim(" + column + "),'')=''"; }
    // Enrolment `e` of that state holds on `day`.
    std::string holdsOn(const std::string& e, int state, Date day) const {
        // Both ends count: Since 1 March and Until 31 March holds on 31 March, not on 1 April, and
        // without an Until it goes on. Callers use state 1 for enrolled and 2 for waiting. The
        // whole is not in parentheses, so a caller joining it by OR adds its own.
        return e + ".State=" + std::to_string(state) + " AND " + e + ".Since<=" + date(day) + " AND (" +
               emptyDate(e + ".Until") + " OR " + e + ".Until>=" + date(day) + ")";
    }
    // The class's columns readClass reads, from `c` joined to its activity `a`.
    std::string classColumns() const { return "a.Actv_Cod,a.Actv_Description,c.Class_Cod,c.Class_Name,c.Capacity"; }
    // An inner join: a class whose activity is not on file does not appear. The aliases c and a
    // are relied on by the columns, the order and the conditions of the other methods.
    std::string classesFrom() const {
        return " FROM " + table("Activity_Class") + " c JOIN " + table("Activity_Table") +
               " a ON a.Actv_Cod=c.Actv_Cod";
    }
    // Keeps an activity's classes together, and two activities of the same description apart by
    // their codes. attendancePerActivity(), classPlacesTable() and waitingTable() find their
    // groups by comparing neighbours, so they would split them in another order.
    static std::string classOrder() { return " ORDER BY a.Actv_Description,a.Actv_Cod,c.Class_Name,c.Class_Cod"; }
    // Class `c` is open on some day from `first` to `last`.
    std::string classOpen(Date first, Date last) const {
        // Two spans overlap when each starts no later than the other ends. A class from 20 March
        // to 10 April is open in March and in April, not in May. Parentheses surround the whole,
        // so callers can add an OR after it.
        return "(c.Start_Date<=" + date(last) + " AND (" + emptyDate("c.End_Date") + " OR c.End_Date>=" + date(first) +
               "))";
    }

private:
    Dialect dialect_;
};

// The five columns of Figures::classColumns, from `at` on.
ClassName readClass(const RowList& rows, std::size_t r, std::size_t at = 0) {
    // The positions follow classColumns(); a column added there shifts these and the figures that
    // callers read from column 5 on.
    return {countAt(rows, r, at), std::string(rows.textView(r, at + 1)), countAt(rows, r, at + 2),
            std::string(rows.textView(r, at + 3)), countAt(rows, r, at + 4)};
}

Date firstOfMonth(int year, int month) {
    return Date::fromYmd(year, month, 1);
}
Date firstOfNextMonth(int year, int month) {
    // December goes over to the next year: 2026 and 12 give 1 January 2027.
    return month == 12 ? Date::fromYmd(year + 1, 1, 1) : Date::fromYmd(year, month + 1, 1);
}

// Sessions `s` held in the month.
std::string inMonth(const Figures& f, int year, int month) {
    // Runs up to the next month's first day without including it, so the month's length is not
    // needed. The column stands bare, with no function around it, which lets an index on the date
    // serve. The query must call its sessions `s`.
    return "s.Session_Date>=" + f.date(firstOfMonth(year, month)) + " AND s.Session_Date<" +
           f.date(firstOfNextMonth(year, month));
}

} // namespace

std::optional<double> percentOf(std::int64_t part, std::int64_t whole, bool limited) {
    // There is no percentage without a limit to measure against, nor with nothing to divide by;
    // the tables then show "—".
    if (!limited || whole == 0)
        return std::nullopt;
    // 45 of 60 gives 75.0. The result is not held at 100: more presences than places give more.
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The first query lists the classes open on some day of the month, and those with a session in it
// even if their dates say otherwise; the second gives the presences. The two are brought together
// here by class code, and a failure of either gives no result.
std::optional<MonthlyAttendance> attendancePerActivity(int year, int month) {
    assert(month >= 1 && month <= 12);
    const Figures f;
    // The same condition goes into both queries, so sessions and presences are counted over the
    // same days.
    const std::string held = inMonth(f, year, month);
    const std::string sessions = f.table("Class_Session"), attendance = f.table("Attendance");
    // Each class's sessions through its own range of the (Class_Cod, Session_Date) index.
    const std::optional<RowList> classes =
        MYDB_EXECQUERY("SELECT " + f.classColumns() + ",(SELECT count(*) FROM " + sessions +
                       " s WHERE s.Class_Cod=c.Class_Cod AND " + held + ")" + f.classesFrom() + " WHERE " +
                       f.classOpen(firstOfMonth(year, month), firstOfNextMonth(year, month).plusDays(-1)) +
                       " OR EXISTS (SELECT 1 FROM " + sessions + " s WHERE s.Class_Cod=c.Class_Cod AND " + held + ")" +
                       Figures::classOrder());
    if (!classes)
        return std::nullopt;
    // The month's presences in one pass, class by class and member by member (each session's through
    // the (Session_Cod, Matricula) index; the sessions read class by class, each a range of the
    // (Class_Cod, Session_Date) one: the month alone would have the whole table read). A class's
    // presences and members, an activity's members (one present in two of its classes counted once)
    // and the month's are all counted from these pairs.
    const std::optional<RowList> pairs =
        MYDB_EXECQUERY("SELECT s.Class_Cod,p.Matricula,count(*) FROM " + sessions + " s JOIN " + attendance +
                       " p ON p.Session_Cod=s.Session_Cod WHERE s.Class_Cod IN (SELECT Class_Cod FROM " +
                       f.table("Activity_Class") + ") AND " + held + " GROUP BY s.Class_Cod,p.Matricula");
    if (!pairs)
        return std::nullopt;
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> byClass; // presences, members
    std::map<std::int64_t, std::int64_t> activityOf;
    for (std::size_t r = 0; r < classes->size(); ++r)
        activityOf[countAt(*classes, r, 2)] = readClass(*classes, r).activity;
    std::map<std::int64_t, std::set<std::int64_t>> activityMembers;
    std::set<std::int64_t> everyone;
    for (std::size_t r = 0; r < pairs->size(); ++r) {
        const std::int64_t cls = countAt(*pairs, r, 0), member = countAt(*pairs, r, 1);
        auto& [presences, members] = byClass[cls];
        presences += countAt(*pairs, r, 2);
        // The query gives one row for each class and member, so the rows count members while their
        // third column counts presences.
        ++members;
        // Sets, since members cannot be added up: member 7 with 3 presences in one class and 2 in
        // another of the same activity makes one member in each class, one in the activity, and 5
        // presences.
        activityMembers[activityOf[cls]].insert(member);
        everyone.insert(member);
    }

    MonthlyAttendance result;
    result.year = year;
    result.month = month;
    result.members = static_cast<std::int64_t>(everyone.size());
    for (std::size_t r = 0; r < classes->size(); ++r) {
        // A class with no presences is not in the map yet and gets zeros.
        const auto& [presences, members] = byClass[countAt(*classes, r, 2)];
        ClassAttendance c{readClass(*classes, r), countAt(*classes, r, 5), presences, members};
        // A new activity starts when the code differs from the last one's; classOrder() brings the
        // classes of an activity one after another.
        if (result.activities.empty() || result.activities.back().activity != c.cls.activity) {
            ActivityAttendance a;
            a.activity = c.cls.activity;
            a.name = c.cls.activityName;
            a.members = static_cast<std::int64_t>(activityMembers[a.activity].size());
            result.activities.push_back(std::move(a));
        }
        result.activities.back().classes.push_back(std::move(c));
    }
    return result;
}

std::optional<ClassesOnDay> membersPerClass(Date day) {
    assert(!day.isEmpty());
    const Figures f;
    const std::string enrolments = f.table("Enrolment");
    // A subquery counting one class's enrolments of that state on the day, tied to the outer query
    // by its alias c.
    const auto counted = [&](int state) {
        return "(SELECT count(*) FROM " + enrolments + " e WHERE e.Class_Cod=c.Class_Cod AND " +
               f.holdsOn("e", state, day) + ")";
    };
    // A class outside its dates is still listed while someone is enrolled or waiting in it on the
    // day, so those people are not lost from the totals. Each holdsOn() is put in parentheses here
    // because of the OR between them.
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT " + f.classColumns() + "," + counted(1) + "," + counted(2) + f.classesFrom() + " WHERE " +
        f.classOpen(day, day) + " OR EXISTS (SELECT 1 FROM " + enrolments + " e WHERE e.Class_Cod=c.Class_Cod AND ((" +
        f.holdsOn("e", 1, day) + ") OR (" + f.holdsOn("e", 2, day) + ")))" + Figures::classOrder());
    if (!rows)
        return std::nullopt;
    ClassesOnDay result;
    result.day = day;
    for (std::size_t r = 0; r < rows->size(); ++r)
        result.classes.push_back({readClass(*rows, r), countAt(*rows, r, 5), countAt(*rows, r, 6)});
    return result;
}

std::optional<WaitingLists> waitingLists(Date day) {
    assert(!day.isEmpty());
    const Figures f;
    // Within a class the entries come by enrolment code, the order in which waitingTable() numbers
    // them. The class's own dates are not tested, just the entry's.
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT " + f.classColumns() + ",e.Enrol_Cod,e.Matricula,m.Name,e.Since" + f.classesFrom() + " JOIN " +
        f.table("Enrolment") + " e ON e.Class_Cod=c.Class_Cod JOIN " + f.table("Associate") +
        " m ON m.Matricula=e.Matricula WHERE " + f.holdsOn("e", 2, day) + Figures::classOrder() + ",e.Enrol_Cod");
    if (!rows)
        return std::nullopt;
    WaitingLists result;
    result.day = day;
    for (std::size_t r = 0; r < rows->size(); ++r)
        result.entries.push_back({readClass(*rows, r), countAt(*rows, r, 5), countAt(*rows, r, 6),
                                  std::string(rows->textView(r, 7)), rows->value(r, 8).date()});
    return result;
}

std::optional<MemberParticipation> memberParticipation(std::int64_t matricula) {
    const Figures f;
    // An integer written out in digits, so it can go into the SQL text without quoting.
    const std::string member = std::to_string(matricula);
    MemberParticipation result;
    result.matricula = matricula;
    const std::optional<RowList> who =
        MYDB_EXECQUERY("SELECT Name FROM " + f.table("Associate") + " WHERE Matricula=" + member);
    if (!who)
        return std::nullopt;
    // An unknown matriculation is an answer, not a failed query: the result comes back without
    // `found` being set here, and participationTable() puts the message in its subtitle.
    if (who->empty())
        return result;
    result.found = true;
    result.name = std::string(who->textView(0, 0));

    // Enrolled on the session's own day; a session counts once however many of the member's
    // enrolments in its class it falls in.
    const std::string enrolments = f.table("Enrolment"), sessions = f.table("Class_Session");
    // Used in both counts, so a session on a day the member was not enrolled adds neither to the
    // sessions nor to the presences. It relies on c from the outer query and s from the subquery
    // it is put in.
    const std::string onSessionDay = "EXISTS (SELECT 1 FROM " + enrolments + " e WHERE e.Matricula=" + member +
                                     " AND e.Class_Cod=c.Class_Cod AND e.State=1 AND e.Since<=s.Session_Date AND (" +
                                     f.emptyDate("e.Until") + " OR e.Until>=s.Session_Date))";
    // Lists the classes with an enrolment of state 1 at some time, ended ones included; a class
    // the member has just waited for is not among them.
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT " + f.classColumns() + ",(SELECT count(*) FROM " + sessions + " s WHERE s.Class_Cod=c.Class_Cod AND " +
        onSessionDay + "),(SELECT count(*) FROM " + sessions + " s JOIN " + f.table("Attendance") +
        " p ON p.Session_Cod=s.Session_Cod AND p.Matricula=" + member + " WHERE s.Class_Cod=c.Class_Cod AND " +
        onSessionDay + ")" + f.classesFrom() + " WHERE EXISTS (SELECT 1 FROM " + enrolments +
        " e WHERE e.Matricula=" + member + " AND e.Class_Cod=c.Class_Cod AND e.State=1)" + Figures::classOrder());
    if (!rows)
        return std::nullopt;
    for (std::size_t r = 0; r < rows->size(); ++r)
        result.classes.push_back({readClass(*rows, r), countAt(*rows, r, 5), countAt(*rows, r, 6)});
    return result;
}

std::optional<MonthlyAgeBands> attendanceByAgeBand(int year, int month) {
    assert(month >= 1 && month <= 12);
    const Figures f;
    MonthlyAgeBands result;
    result.year = year;
    result.month = month;
    // The month's last day. Ages are taken on it and not on the day of each session, so a member
    // stays in one band for the whole month.
    result.day = firstOfNextMonth(year, month).plusDays(-1);
    result.genders = genderNames();
    const std::size_t notGiven = result.genders.size() - 1;
    for (auto& byGender : result.members)
        byGender.assign(result.genders.size(), 0);
    // Copies the shape and the zeros, so it must come after the loop that sizes members.
    result.presences = result.members;
    // Counted by birth date and sex, each member under one birth date: the bands add the groups up.
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT m.Birth,m.Gender,count(DISTINCT p.Matricula),count(*) FROM " + f.table("Class_Session") + " s JOIN " +
        f.table("Attendance") + " p ON p.Session_Cod=s.Session_Cod JOIN " + f.table("Associate") +
        " m ON m.Matricula=p.Matricula WHERE " + inMonth(f, year, month) + " GROUP BY m.Birth,m.Gender");
    if (!rows)
        return std::nullopt;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        // Many birth dates share a band, hence the adding up. A member with 3 presences adds 1 to
        // members and 3 to presences.
        const std::size_t band = bandOf(rows->value(r, 0).date(), result.day);
        const std::size_t gender = genderOf(rows->numberAt(r, 1), notGiven);
        result.members[band][gender] += countAt(*rows, r, 2);
        result.presences[band][gender] += countAt(*rows, r, 3);
    }
    return result;
}

std::optional<MissingDataList> missingData(Date day) {
    assert(!day.isEmpty());
    const Figures f;
    // The order here fixes the flag columns from 2 on, which the reading loop below takes in the
    // same order. A phone is lacking when both numbers are empty, and someone merely waiting for a
    // class counts as not enrolled.
    const std::string lacks[] = {
        f.emptyDate("m.Birth"),
        f.emptyText("m.Cpf"),
        f.emptyText("m.Res_Address"),
        f.emptyText("m.Phone") + " AND " + f.emptyText("m.Celular"),
        "NOT EXISTS (SELECT 1 FROM " + f.table("Enrolment") + " e WHERE e.Matricula=m.Matricula AND " +
            f.holdsOn("e", 1, day) + ")",
    };
    // One list of conditions makes both the flags and the filter, so an active member is listed
    // exactly when at least one flag is 1.
    std::string columns, any;
    for (const std::string& lack : lacks) {
        columns += ",CASE WHEN " + lack + " THEN 1 ELSE 0 END";
        any += (any.empty() ? "(" : " OR (") + lack + ")";
    }
    const std::optional<RowList> rows =
        MYDB_EXECQUERY("SELECT m.Matricula,m.Name" + columns + " FROM " + f.table("Associate") +
                       " m WHERE m.Active=" + f.yes() + " AND (" + any + ") ORDER BY m.Name,m.Matricula");
    if (!rows)
        return std::nullopt;
    MissingDataList result;
    result.day = day;
    for (std::size_t r = 0; r < rows->size(); ++r)
        result.rows.push_back({countAt(*rows, r, 0), std::string(rows->textView(r, 1)), countAt(*rows, r, 2) != 0,
                               countAt(*rows, r, 3) != 0, countAt(*rows, r, 4) != 0, countAt(*rows, r, 5) != 0,
                               countAt(*rows, r, 6) != 0});
    return result;
}

// ---- The programme's numbers as tables -----------------------------------------------------------

namespace {

// The figures' cells: "—" stands for a figure with no meaning there.
const char* const kNoFigure = "—";

// Scale 0 marks a count: figureText() tells counts from averages by it.
Value whole(std::int64_t n) {
    return Value{Number{static_cast<double>(n), 0}};
}
// An average or a percentage, with its one decimal; none when there is none.
Value decimal(std::optional<double> v) {
    // An average of exactly 12 still has scale 1, and so is not taken for a count.
    return v ? Value{Number{*v, 1}} : Value{};
}
// A class's places: none for a class without a limit.
Value places(std::int64_t capacity) {
    // A capacity of 0 means no limit, and is shown as "—" rather than as no places.
    return capacity > 0 ? whole(capacity) : Value{};
}
std::optional<double> ratio(std::int64_t part, std::int64_t whole) {
    if (whole == 0)
        return std::nullopt;
    return static_cast<double>(part) / static_cast<double>(whole);
}

std::string word(const char* text) {
    return shownText(text);
}

// "December 2026", as a report's month is named.
std::string monthAndYear(int year, int month) {
    return translatedWith(kReportsContext, REG_TR_NOOP("Reports", "%1 %2"),
                          {shownMonthName(month), std::to_string(year)});
}

std::string associatesText(std::size_t n) {
    return translatedWith(kReportsContext,
                          n == 1 ? REG_TR_NOOP("Reports", "%1 associate") : REG_TR_NOOP("Reports", "%1 associates"),
                          countText(static_cast<std::int64_t>(n)));
}

std::string onDayText(Date day) {
    return translatedWith(kReportsContext, REG_TR_NOOP("Reports", "On %1"), dateToText(day));
}

// A figure's text on screen and paper.
std::string figureText(const Value& v) {
    if (v.isNone())
        return kNoFigure;
    // Scale 0 is a count from whole(); another scale is an average or a percentage and keeps its
    // decimal.
    if (v.isNumber())
        return v.number().scale == 0 ? countText(static_cast<std::int64_t>(v.num())) : ZNTRIM(v.number());
    if (v.isDate())
        return dateToText(v.date());
    return v.isText() ? v.text() : SQL2STRING(v);
}

} // namespace

// Takes the table by value so that its title, subtitle and columns can be moved into the result; a
// caller that still needs the figures passes a copy.
PrintTable printable(FigureTable table) {
    const FieldDesc& key = field(kKey);
    const Value keyPicture = key.cPicture.empty() ? Value{} : Value{key.cPicture};
    std::vector<std::vector<std::string>> texts;
    texts.reserve(table.aRows.size());
    for (const List& row : table.aRows) {
        assert(row.size() == table.aColumns.size() && "a row has a figure in every column");
        std::vector<std::string> line;
        // A matriculation identifies and does not count, so its column takes the key field's
        // picture instead of going through figureText().
        for (std::size_t c = 0; c < row.size(); ++c)
            line.push_back(c == table.nKeyColumn && row[c].isNumber() ? ZNTRIM(row[c].number(), keyPicture)
                                                                      : figureText(row[c]));
        texts.push_back(std::move(line));
    }
    return tableOfTexts(std::move(table.cTitle), std::move(table.aSubtitle), std::move(table.aColumns),
                        std::move(texts));
}

ExportResult exportFigures(const FigureTable& table, const std::string& path, const CsvOptions& options) {
    std::vector<std::string> captions;
    for (const PrintColumn& c : table.aColumns)
        captions.push_back(c.cCaption);
    // A copy, as the caller's table keeps its empty values. Numbers and dates stay values here;
    // just the empty ones are replaced by the dash that the printed tables show.
    std::vector<List> rows = table.aRows;
    for (List& row : rows)
        for (Value& v : row)
            if (v.isNone())
                v = Value{kNoFigure};
    return exportRows(captions, rows, path, options, table.cTitle);
}

FigureTable attendanceTable(const MonthlyAttendance& figures) {
    FigureTable t;
    t.cTitle = word(REG_TR_NOOP("Reports", "Attendance per Activity"));
    t.aSubtitle = {monthAndYear(figures.year, figures.month)};
    t.aColumns = {{word(REG_TR_NOOP("Reports", "Activity")), 0, false},
                  {word(REG_TR_NOOP("Reports", "Class")), 0, false},
                  {word(REG_TR_NOOP("Reports", "Places")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Sessions")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Presences")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Members")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Per session")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Occupation (%)")), 0, true}};
    // Occupation: presences over the places offered (each session's capacity), "—" for a group
    // holding a class without a limit.
    struct Sum {
        std::int64_t sessions = 0, presences = 0, offered = 0;
        bool limited = true;
        void add(const ClassAttendance& c) {
            sessions += c.sessions;
            presences += c.presences;
            // Places are counted per session: 4 sessions of a class of 15 offer 60, and 45
            // presences in them make 75.0 percent.
            offered += c.sessions * c.cls.capacity;
            // Once false it stays false: a class without a limit adds presences but no places, and
            // the percentage would come out too high.
            limited = limited && c.cls.capacity > 0;
        }
    };
    // The member count is handed in rather than kept in Sum, because adding up the classes'
    // members would count someone present in two of them twice.
    const auto line = [](Value activity, Value cls, Value capacity, const Sum& s, std::int64_t members) {
        return List{std::move(activity),
                    std::move(cls),
                    std::move(capacity),
                    whole(s.sessions),
                    whole(s.presences),
                    whole(members),
                    decimal(ratio(s.presences, s.sessions)),
                    decimal(percentOf(s.presences, s.offered, s.limited))};
    };
    const std::string allClasses = word(REG_TR_NOOP("Reports", "All classes"));
    Sum total;
    for (const ActivityAttendance& a : figures.activities) {
        Sum activity;
        for (const ClassAttendance& c : a.classes) {
            Sum one;
            one.add(c);
            activity.add(c);
            total.add(c);
            t.aRows.push_back(line(Value{a.name}, Value{c.cls.className}, places(c.cls.capacity), one, c.members));
        }
        t.aRows.push_back(line(Value{a.name}, Value{allClasses}, Value{}, activity, a.members));
    }
    // Written even when there are no activities: zeros then, with a dash for the average and the
    // percentage, as there is nothing to divide by.
    t.aRows.push_back(line(Value{word(REG_TR_NOOP("Reports", "Total"))}, Value{""}, Value{}, total, figures.members));
    return t;
}

FigureTable classPlacesTable(const ClassesOnDay& figures) {
    FigureTable t;
    t.cTitle = word(REG_TR_NOOP("Reports", "Members per Class"));
    t.aSubtitle = {onDayText(figures.day)};
    t.aColumns = {
        {word(REG_TR_NOOP("Reports", "Activity")), 0, false}, {word(REG_TR_NOOP("Reports", "Class")), 0, false},
        {word(REG_TR_NOOP("Reports", "Places")), 0, true},    {word(REG_TR_NOOP("Reports", "Enrolled")), 0, true},
        {word(REG_TR_NOOP("Reports", "Waiting")), 0, true},   {word(REG_TR_NOOP("Reports", "Free places")), 0, true}};
    // A group holding a class without a limit has no limit either: its places and free places "—".
    struct Sum {
        std::int64_t capacity = 0, enrolled = 0, waiting = 0, free = 0;
        bool limited = true;
        void add(const ClassPlaces& c) {
            capacity += c.cls.capacity;
            enrolled += c.enrolled;
            waiting += c.waiting;
            // Held at 0 class by class before adding: 12 enrolled in 10 places and 7 in another 10
            // leave 3 free, not 20 - 19 = 1.
            free += std::max<std::int64_t>(0, c.cls.capacity - c.enrolled);
            limited = limited && c.cls.capacity > 0;
        }
    };
    const auto line = [](Value activity, Value cls, const Sum& s) {
        return List{std::move(activity), std::move(cls),   s.limited ? whole(s.capacity) : Value{},
                    whole(s.enrolled),   whole(s.waiting), s.limited ? whole(s.free) : Value{}};
    };
    const std::string allClasses = word(REG_TR_NOOP("Reports", "All classes"));
    // Plain sums of enrolments: someone enrolled in two classes counts twice in the total, unlike
    // the members of attendanceTable().
    Sum total, activity;
    for (std::size_t i = 0; i < figures.classes.size(); ++i) {
        const ClassPlaces& c = figures.classes[i];
        Sum one;
        one.add(c);
        activity.add(c);
        total.add(c);
        t.aRows.push_back(line(Value{c.cls.activityName}, Value{c.cls.className}, one));
        // Closes the activity at the last class, or when the next one belongs to another activity.
        // The end is tested first, so i + 1 is not read past the list.
        if (i + 1 == figures.classes.size() || figures.classes[i + 1].cls.activity != c.cls.activity) {
            t.aRows.push_back(line(Value{c.cls.activityName}, Value{allClasses}, activity));
            // Back to zeros and to limited = true; otherwise one class without a limit would take
            // the places from the activities after it too.
            activity = {};
        }
    }
    t.aRows.push_back(line(Value{word(REG_TR_NOOP("Reports", "Total"))}, Value{""}, total));
    return t;
}

FigureTable waitingTable(const WaitingLists& figures) {
    FigureTable t;
    t.cTitle = word(REG_TR_NOOP("Reports", "Waiting Lists"));
    t.aSubtitle = {onDayText(figures.day), associatesText(figures.entries.size())};
    t.aColumns = {{word(REG_TR_NOOP("Reports", "Activity")), 0, false},
                  {word(REG_TR_NOOP("Reports", "Class")), 0, false},
                  {word(REG_TR_NOOP("Reports", "Order")), 0, true},
                  {caption(kKey), 0, true},
                  {caption(kName), 0, false},
                  {word(REG_TR_NOOP("Reports", "Since")), 0, false}};
    // Column 3 holds the matriculation, which printable() writes with the key's picture; the
    // number must move with the column.
    t.nKeyColumn = 3;
    std::int64_t order = 0;
    for (std::size_t i = 0; i < figures.entries.size(); ++i) {
        const WaitingEntry& e = figures.entries[i];
        // The place in the queue starts again at 1 with each class: entries of classes 4, 4 and 9
        // get 1, 2 and 1. It comes from the order of the list alone.
        order = i > 0 && figures.entries[i - 1].cls.classCod == e.cls.classCod ? order + 1 : 1;
        t.aRows.push_back({Value{e.cls.activityName}, Value{e.cls.className}, whole(order), whole(e.matricula),
                           Value{e.name}, Value{e.since}});
    }
    return t;
}

FigureTable participationTable(const MemberParticipation& figures) {
    FigureTable t;
    t.cTitle = word(REG_TR_NOOP("Reports", "Participation of a Member"));
    t.aSubtitle = {figures.found
                       ? translatedWith(kReportsContext, REG_TR_NOOP("Reports", "Matriculation %1 · %2"),
                                        {std::to_string(figures.matricula), figures.name})
                       : translatedWith(kReportsContext, REG_TR_NOOP("Reports", "No member has the matriculation %1."),
                                        std::to_string(figures.matricula))};
    t.aColumns = {{word(REG_TR_NOOP("Reports", "Activity")), 0, false},
                  {word(REG_TR_NOOP("Reports", "Class")), 0, false},
                  {word(REG_TR_NOOP("Reports", "Sessions while enrolled")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Presences")), 0, true},
                  {word(REG_TR_NOOP("Reports", "Rate (%)")), 0, true}};
    // The subtitle already says that nobody was found; the table keeps its columns and has no
    // rows, not even a total.
    if (!figures.found)
        return t;
    // The limit is given as true, so having no sessions is the one case without a rate.
    const auto rate = [](std::int64_t presences, std::int64_t sessions) {
        return decimal(percentOf(presences, sessions, true));
    };
    std::int64_t sessions = 0, presences = 0;
    for (const MemberClassFigures& c : figures.classes) {
        sessions += c.sessions;
        presences += c.presences;
        t.aRows.push_back({Value{c.cls.activityName}, Value{c.cls.className}, whole(c.sessions), whole(c.presences),
                           rate(c.presences, c.sessions)});
    }
    // The total rate is made from the sums, not from the mean of the rates: 3 of 4 and 1 of 6 make
    // 4 of 10, 40.0, where the mean would be 45.8.
    t.aRows.push_back({Value{word(REG_TR_NOOP("Reports", "Total"))}, Value{""}, whole(sessions), whole(presences),
                       rate(presences, sessions)});
    return t;
}

FigureTable ageBandAttendanceTable(const MonthlyAgeBands& figures) {
    FigureTable t;
    t.cTitle = word(REG_TR_NOOP("Reports", "Attendance by Age Band and Sex"));
    t.aSubtitle = {translatedWith(kReportsContext, REG_TR_NOOP("Reports", "%1 · ages on %2"),
                                  {monthAndYear(figures.year, figures.month), dateToText(figures.day)})};
    const auto counted = [&](std::size_t band, std::size_t g) {
        return figures.members[band][g] + figures.presences[band][g];
    };
    // A sex's columns are left out while they count nobody ("Not given" when every sex is recorded),
    // and the bands outside the programme's (under 60, no birth date) likewise.
    std::vector<std::size_t> sexes;
    for (std::size_t g = 0; g < figures.genders.size(); ++g) {
        std::int64_t n = 0;
        for (std::size_t band = 0; band < kAgeBands; ++band)
            n += counted(band, g);
        // As in ageBandTable(), just the last entry can drop out; the sexes of the dictionary
        // stay, with zeros if need be.
        if (n != 0 || g + 1 < figures.genders.size())
            sexes.push_back(g);
    }
    t.aColumns = {{word(REG_TR_NOOP("Reports", "Age band")), 0, false}};
    for (std::size_t g : sexes) {
        const std::string sex =
            g + 1 == figures.genders.size() ? word(figures.genders[g].c_str()) : dictionaryText(figures.genders[g]);
        t.aColumns.push_back({translatedWith(kReportsContext, REG_TR_NOOP("Reports", "Members (%1)"), sex), 0, true});
        t.aColumns.push_back({translatedWith(kReportsContext, REG_TR_NOOP("Reports", "Presences (%1)"), sex), 0, true});
    }
    t.aColumns.push_back({word(REG_TR_NOOP("Reports", "Members")), 0, true});
    t.aColumns.push_back({word(REG_TR_NOOP("Reports", "Presences")), 0, true});
    // Two sums a sex and two for the row's totals: 6 with two sexes. Unlike the sums of
    // ageBandTable(), these keep no place for the band's name.
    std::vector<std::int64_t> sums(2 * sexes.size() + 2, 0);
    for (std::size_t band = 0; band < kAgeBands; ++band) {
        std::int64_t members = 0, presences = 0;
        for (std::size_t g = 0; g < figures.genders.size(); ++g) {
            members += figures.members[band][g];
            presences += figures.presences[band][g];
        }
        // The bands from 60 on are shown even when empty, the other two just when someone falls in
        // them.
        const bool programmes = band != 0 && band != kAgeBandNotGiven;
        // Nothing is lost from the sums, as a band without members has no presences either.
        if (!programmes && members == 0)
            continue;
        List row{Value{shownAgeBandName(band)}};
        // Walks the sums in step with the cells pushed on the row, so both must keep the order of
        // the columns.
        std::size_t col = 0;
        for (std::size_t g : sexes) {
            sums[col++] += figures.members[band][g];
            sums[col++] += figures.presences[band][g];
            row.push_back(whole(figures.members[band][g]));
            row.push_back(whole(figures.presences[band][g]));
        }
        sums[col++] += members;
        sums[col] += presences;
        row.push_back(whole(members));
        row.push_back(whole(presences));
        t.aRows.push_back(std::move(row));
    }
    List total{Value{word(REG_TR_NOOP("Reports", "Total"))}};
    for (std::int64_t n : sums)
        total.push_back(whole(n));
    t.aRows.push_back(std::move(total));
    return t;
}

FigureTable missingDataTable(const MissingDataList& figures) {
    FigureTable t;
    t.cTitle = word(REG_TR_NOOP("Reports", "Missing Data"));
    t.aSubtitle = {
        translatedWith(kReportsContext, REG_TR_NOOP("Reports", "Active members on %1"), dateToText(figures.day)),
        associatesText(figures.rows.size())};
    t.aColumns = {
        {caption(kKey), 0, true}, {caption(kName), 0, false}, {word(REG_TR_NOOP("Reports", "Missing")), 0, false}};
    t.nKeyColumn = 0;
    // Each word translated once, not once a row.
    const std::string birth = word(REG_TR_NOOP("Reports", "birth date")), cpf = word(REG_TR_NOOP("Reports", "CPF")),
                      address = word(REG_TR_NOOP("Reports", "address")), phone = word(REG_TR_NOOP("Reports", "phone")),
                      enrolment = word(REG_TR_NOOP("Reports", "enrolment in a class"));
    for (const MissingData& m : figures.rows) {
        std::string lacks;
        // The pairs hold pointers, so the words are not copied for each member. Their order is
        // that of the text: someone without a birth date and a phone gets "birth date, phone".
        for (const auto& [lacking, what] : {std::pair{m.birth, &birth},
                                            {m.cpf, &cpf},
                                            {m.address, &address},
                                            {m.phone, &phone},
                                            {m.enrolment, &enrolment}})
            if (lacking)
                lacks += (lacks.empty() ? "" : ", ") + *what;
        t.aRows.push_back({whole(m.matricula), Value{m.name}, Value{lacks}});
    }
    return t;
}

} // namespace reg
