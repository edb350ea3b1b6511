// The sign-in sheets and a member's attendance as printable tables. Their own words are translated
// under "SignIn"; the captions the register already has (a field's) are the dictionary's, as the
// record form shows them.
#include "logic/SignInSheets.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "logic/Reports.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <numeric>

namespace reg {

namespace {

constexpr const char* kContext = "SignIn";
constexpr int kColumnMargins = 15;

std::string shown(const char* text) {
    return kit().translate(kContext, text);
}

// A field's caption as the record form shows it, in the program's language.
std::string caption(const char* table, const char* field) {
    const FieldDesc* f = MYDB_TABFIELD(table, field);
    assert(f && "the sheets' fields are in the schema");
    return f->cLabel.empty() ? f->cName : dictionaryText(f->cLabel);
}

std::string keyText(std::int64_t matricula) {
    const FieldDesc* key = MYDB_TABFIELD("Associate", "Matricula");
    const Value picture = key && !key->cPicture.empty() ? Value{key->cPicture} : Value{};
    return ZNTRIM(Number{static_cast<double>(matricula), 0}, picture);
}

std::string countText(std::int64_t n) {
    return ZNTRIM(Number{static_cast<double>(n), 0});
}

// "03/02": a day of a month's sheet, as a calendar on the wall writes it.
std::string dayAndMonth(Date d) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d/%02d", d.day() % 100, d.month() % 100);
    return text;
}

// The lines under the title of either sheet: what the class is, where and when it meets and with
// whom (what the class gives of it), then `when`.
std::vector<std::string> classLines(const SheetClass& c, std::string when) {
    const auto piece = [](const char* field, const std::string& value) {
        return caption("Activity_Class", field) + ": " + value;
    };
    std::vector<std::string> lines{piece("Actv_Cod", c.activity) + " · " + piece("Class_Name", c.className)};
    std::string where;
    for (const auto& [field, value] :
         {std::pair{"Place", c.place}, std::pair{"Class_Time", c.time}, std::pair{"Instructor", c.instructor}})
        if (!value.empty())
            where += (where.empty() ? "" : " · ") + piece(field, value);
    if (!where.empty())
        lines.push_back(where);
    lines.push_back(std::move(when));
    return lines;
}

// A column as wide as its widest text, caption included, at 10 a character.
void fitColumn(PrintTable& t, std::size_t col) {
    int widest = charCount(t.aColumns[col].cCaption);
    for (std::size_t r = 0; r < t.nRows; ++r)
        widest = std::max(widest, charCount(t.cell(r, col)));
    t.aColumns[col].nWidth = 10 * widest;
}

void fitColumns(PrintTable& t) {
    for (std::size_t c = 0; c < t.aColumns.size(); ++c)
        fitColumn(t, c);
}

// The table's width on paper, in its own measure: each column's, and its margins either side (about
// a character and a half).
int paperWidth(const PrintTable& t) {
    return std::accumulate(t.aColumns.begin(), t.aColumns.end(), 0,
                           [](int sum, const PrintColumn& c) { return sum + c.nWidth + kColumnMargins; });
}

// The members' lines, held by the table that reads them.
using Members = std::shared_ptr<const std::vector<SheetMember>>;

// The title and the members' two columns that both sheets open with.
PrintTable membersTable(std::vector<std::string> subtitle, std::size_t rows) {
    PrintTable t;
    t.cTitle = shown(REG_TR_NOOP("SignIn", "Sign-in sheet"));
    t.aSubtitle = std::move(subtitle);
    t.aColumns = {{caption("Associate", "Matricula"), 0, true}, {shown(REG_TR_NOOP("SignIn", "Name")), 0, false}};
    t.nRows = rows;
    return t;
}

} // namespace

PrintTable daySignInSheet(const SheetClass& c, Date day, const std::vector<SheetMember>& members) {
    const Members held = std::make_shared<const std::vector<SheetMember>>(members);
    PrintTable t =
        membersTable(classLines(c, caption("Class_Session", "Session_Date") + ": " + dateToText(day)), held->size());
    t.cell = [held](std::size_t row, std::size_t col) -> std::string {
        const SheetMember& m = (*held)[row];
        return col == 0 ? keyText(m.matricula) : col == 1 ? m.name : std::string();
    };
    fitColumns(t);
    // Room to sign: whatever an upright page leaves beside the other two, and never too little.
    const int left = kUprightWidth - paperWidth(t) - kColumnMargins;
    t.aColumns.push_back({shown(REG_TR_NOOP("SignIn", "Signature")), std::max(250, left), false});
    t.lLandscape = paperWidth(t) > kUprightWidth;
    return t;
}

PrintTable monthSignInSheet(const SheetClass& c, int year, int month, const std::vector<SheetMember>& members) {
    assert(month >= 1 && month <= 12);
    const Members held = std::make_shared<const std::vector<SheetMember>>(members);
    const auto days = std::make_shared<const std::vector<Date>>(meetingDaysOfMonth(c, year, month));
    PrintTable t = membersTable(classLines(c, translatedWith(kContext, REG_TR_NOOP("SignIn", "Month: %1 %2"),
                                                             {shownMonthName(month), std::to_string(year)})),
                                held->size());
    for (Date d : *days)
        t.aColumns.push_back({dayAndMonth(d), 0, false});
    // A box to tick, drawn as a character so that it prints wherever text does.
    const std::string box = "\u2610";
    t.cell = [held, days, box](std::size_t row, std::size_t col) -> std::string {
        const SheetMember& m = (*held)[row];
        if (col == 0)
            return keyText(m.matricula);
        if (col == 1)
            return m.name;
        return m.enrolledOn((*days)[col - 2]) ? box : std::string();
    };
    fitColumns(t);
    t.lLandscape = paperWidth(t) > kUprightWidth;
    return t;
}

std::optional<PrintTable> daySignInSheetOf(std::int64_t classCod, Date day) {
    const std::optional<SheetClass> c = classOf(classCod);
    if (!c)
        return std::nullopt;
    const std::optional<std::vector<SheetMember>> members = membersEnrolledBetween(classCod, day, day);
    if (!members)
        return std::nullopt;
    return daySignInSheet(*c, day, *members);
}

std::optional<PrintTable> monthSignInSheetOf(std::int64_t classCod, int year, int month) {
    assert(month >= 1 && month <= 12);
    const std::optional<SheetClass> c = classOf(classCod);
    if (!c)
        return std::nullopt;
    const std::vector<Date> days = meetingDaysOfMonth(*c, year, month);
    const Date monthStart = Date::fromYmd(year, month, 1);
    std::optional<std::vector<SheetMember>> members =
        days.empty() ? membersEnrolledBetween(classCod, monthStart, ZLAST_DATE(Value{monthStart}))
                     : membersEnrolledBetween(classCod, days.front(), days.back());
    if (!members)
        return std::nullopt;
    // Someone enrolled only between two meeting days has no box to tick: not on the month's sheet.
    if (!days.empty())
        std::erase_if(*members, [&days](const SheetMember& m) {
            return std::none_of(days.begin(), days.end(), [&m](Date d) { return m.enrolledOn(d); });
        });
    return monthSignInSheet(*c, year, month, *members);
}

PrintTable attendanceHistoryTable(std::int64_t matricula, const std::string& name,
                                  const std::vector<AttendanceRecord>& history) {
    const auto held = std::make_shared<const std::vector<AttendanceRecord>>(history);
    PrintTable t;
    t.cTitle = shown(REG_TR_NOOP("SignIn", "Attendance"));
    t.aSubtitle = {caption("Associate", "Matricula") + " " + keyText(matricula) + " · " + name};
    t.aColumns = {{caption("Activity_Class", "Class_Name"), 0, false},
                  {shown(REG_TR_NOOP("SignIn", "Sessions")), 0, true},
                  {shown(REG_TR_NOOP("SignIn", "Presences")), 0, true},
                  {shown(REG_TR_NOOP("SignIn", "Rate")), 0, true}};
    t.nRows = held->size();
    t.cell = [held](std::size_t row, std::size_t col) -> std::string {
        const AttendanceRecord& a = (*held)[row];
        switch (col) {
        case 0:
            return a.caption;
        case 1:
            return countText(a.sessions);
        case 2:
            return countText(a.presences);
        default:
            return std::to_string(a.ratePercent()) + "%";
        }
    };
    fitColumns(t);
    return t;
}

std::optional<PrintTable> attendanceHistoryOf(std::int64_t matricula) {
    const std::optional<RowList> member = MYDB_SELECT("Associate", "Name", "Matricula = " + std::to_string(matricula));
    if (!member || member->empty())
        return std::nullopt;
    const std::optional<std::vector<AttendanceRecord>> history = attendanceHistory(matricula);
    if (!history)
        return std::nullopt;
    return attendanceHistoryTable(matricula, std::string(trimView(SQL2STRING(member->value(0, 0)))), *history);
}

} // namespace reg
