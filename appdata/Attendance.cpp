// The attendance sheets' queries and their save. Each query is one statement over the participation
// tables, written for the register's dialect: an empty date is '' in the file and NULL on a server,
// and both read as empty; names are put in reading order here (their folds, then their bytes), as the
// browse orders a name column.
#include "appdata/Attendance.h"

#include "appdata/Audit.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace reg {

namespace {

constexpr const char* kContext = "Attendance";

const char* const kClasses = "Activity_Class";
const char* const kActivities = "Activity_Table";
const char* const kEnrolments = "Enrolment";
const char* const kSessions = "Class_Session";
const char* const kPresences = "Attendance";
const char* const kMembers = "Associate";

// The State an enrolment holds while the member has a place (the other, 2, is waiting for one).
constexpr int kEnrolled = 1;

std::string name(const char* table) {
    return sqlName(table, registerDialect());
}

std::string literal(const Value& v) {
    return C2SQL(v, registerDialect());
}

// The condition that a date column is empty or on or after `day`.
std::string emptyOrFrom(const std::string& column, const std::string& day) {
    const bool file = registerDialect() == Dialect::Sqlite;
    return "(" + column + " IS NULL" + (file ? " OR " + column + " = ''" : std::string()) + " OR " + column +
           " >= " + day + ")";
}

// The condition that the enrolment `e` gives its member a place in its class on the day `day` (an SQL
// expression: a literal or a column).
std::string enrolledOn(const std::string& e, const std::string& day) {
    return e + ".State = " + std::to_string(kEnrolled) + " AND " + e + ".Since <= " + day + " AND " +
           emptyOrFrom(e + ".Until", day);
}

Date dateIn(const RowList& rows, std::size_t r, std::size_t c) {
    const Value v = rows.value(r, c);
    return v.isDate() ? v.date() : dateFromIso(SQL2STRING(v));
}

std::string textIn(const RowList& rows, std::size_t r, std::size_t c) {
    return std::string(trimView(SQL2STRING(rows.value(r, c))));
}

std::int64_t keyIn(const RowList& rows, std::size_t r, std::size_t c) {
    return static_cast<std::int64_t>(std::llround(rows.numberAt(r, c)));
}

// A logical column as either register gives it: a logical, or 1 and 0.
bool flagIn(const RowList& rows, std::size_t r, std::size_t c) {
    const Value v = rows.value(r, c);
    if (v.isLogical())
        return v.logical();
    if (v.isNumber())
        return v.num() != 0;
    const std::string t = SQL2STRING(v);
    return t == "1" || t == "t" || t == "true";
}

// The reading order of two names: their folds (blind to case and accents), then their bytes.
bool readsBefore(const std::string& a, const std::string& foldA, const std::string& b, const std::string& foldB) {
    return std::tie(foldA, a) < std::tie(foldB, b);
}

std::optional<std::vector<SheetClass>> classesWhere(const std::string& condition) {
    std::string query = "SELECT c.Class_Cod, a.Actv_Description, c.Class_Name, c.Week_Mon, c.Week_Tue, c.Week_Wed, "
                        "c.Week_Thu, c.Week_Fri, c.Week_Sat, c.Week_Sun, c.Class_Time, c.Place, c.Instructor, "
                        "c.Start_Date, c.End_Date FROM " +
                        name(kClasses) + " c JOIN " + name(kActivities) + " a ON a.Actv_Cod = c.Actv_Cod";
    if (!condition.empty())
        query += " WHERE " + condition;
    const std::optional<RowList> rows = MYDB_EXECQUERY(query);
    if (!rows)
        return std::nullopt;
    std::vector<SheetClass> classes;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        SheetClass c;
        c.classCod = keyIn(*rows, r, 0);
        c.activity = textIn(*rows, r, 1);
        c.className = textIn(*rows, r, 2);
        for (std::size_t d = 0; d < 7; ++d)
            c.weekdays[d] = flagIn(*rows, r, 3 + d);
        c.time = textIn(*rows, r, 10);
        c.place = textIn(*rows, r, 11);
        c.instructor = textIn(*rows, r, 12);
        c.start = dateIn(*rows, r, 13);
        c.end = dateIn(*rows, r, 14);
        classes.push_back(std::move(c));
    }
    return classes;
}

// Monday 0 to Sunday 6.
std::size_t weekdayIndex(Date day) {
    return std::chrono::weekday{day.days()}.iso_encoding() - 1;
}

// The class's session of the day: its key, 0 when there is none; none after an SQL error.
std::optional<std::int64_t> sessionOf(std::int64_t classCod, Date day) {
    const std::optional<RowList> rows =
        MYDB_EXECQUERY("SELECT Session_Cod FROM " + name(kSessions) + " WHERE Class_Cod = " + std::to_string(classCod) +
                       " AND Session_Date = " + literal(Value{day}));
    if (!rows)
        return std::nullopt;
    return rows->empty() ? 0 : keyIn(*rows, 0, 0);
}

// The members present at a session, as saved; none after an SQL error.
std::optional<std::set<std::int64_t>> presentAt(std::int64_t sessionCod) {
    std::set<std::int64_t> present;
    if (sessionCod == 0)
        return present;
    const std::optional<RowList> rows = MYDB_EXECQUERY("SELECT Matricula FROM " + name(kPresences) +
                                                       " WHERE Session_Cod = " + std::to_string(sessionCod));
    if (!rows)
        return std::nullopt;
    for (std::size_t r = 0; r < rows->size(); ++r)
        present.insert(keyIn(*rows, r, 0));
    return present;
}

std::string joined(const std::set<std::int64_t>& keys) {
    std::string list;
    for (std::int64_t k : keys)
        list += (list.empty() ? "" : ", ") + std::to_string(k);
    return list;
}

} // namespace

std::string SheetClass::caption() const {
    return activity + " - " + className;
}

bool SheetClass::runsOn(Date day) const {
    return !day.isEmpty() && (start.isEmpty() || start <= day) && (end.isEmpty() || day <= end);
}

bool SheetClass::meetsOn(Date day) const {
    return runsOn(day) && weekdays[weekdayIndex(day)];
}

std::optional<SheetClass> classOf(std::int64_t classCod) {
    std::optional<std::vector<SheetClass>> classes = classesWhere("c.Class_Cod = " + std::to_string(classCod));
    if (!classes || classes->empty())
        return std::nullopt;
    return std::move(classes->front());
}

std::optional<std::vector<SheetClass>> classesForSheets(Date day) {
    std::optional<std::vector<SheetClass>> classes = classesWhere("");
    if (!classes)
        return std::nullopt;
    std::vector<std::pair<std::string, SheetClass>> keyed;
    for (SheetClass& c : *classes)
        keyed.emplace_back(fold(c.caption()), std::move(c));
    std::sort(keyed.begin(), keyed.end(), [day](const auto& a, const auto& b) {
        const bool runsA = a.second.runsOn(day), runsB = b.second.runsOn(day);
        if (runsA != runsB)
            return runsA;
        return readsBefore(a.second.caption(), a.first, b.second.caption(), b.first);
    });
    classes->clear();
    for (auto& [key, c] : keyed)
        classes->push_back(std::move(c));
    return classes;
}

std::vector<Date> meetingDaysOfMonth(const SheetClass& c, int year, int month) {
    std::vector<Date> days;
    for (Date d = Date::fromYmd(year, month, 1); !d.isEmpty() && d.month() == month; d = d.plusDays(1))
        if (c.meetsOn(d))
            days.push_back(d);
    return days;
}

SheetDay sheetDayOf(const SheetClass& c, Date day) {
    if (day > today())
        return SheetDay::ToCome;
    if (!c.runsOn(day))
        return SheetDay::OutsidePeriod;
    return c.meetsOn(day) ? SheetDay::Meets : SheetDay::OffWeekday;
}

bool SheetMember::enrolledOn(Date day) const {
    return std::any_of(spans.begin(), spans.end(), [day](const std::pair<Date, Date>& s) {
        return s.first <= day && (s.second.isEmpty() || day <= s.second);
    });
}

std::optional<std::vector<SheetMember>> membersEnrolledBetween(std::int64_t classCod, Date first, Date last) {
    assert(!first.isEmpty() && !last.isEmpty() && first <= last);
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT e.Matricula, m.Name, e.Since, e.Until FROM " + name(kEnrolments) + " e JOIN " + name(kMembers) +
        " m ON m.Matricula = e.Matricula WHERE e.Class_Cod = " + std::to_string(classCod) +
        " AND e.State = " + std::to_string(kEnrolled) + " AND e.Since <= " + literal(Value{last}) + " AND " +
        emptyOrFrom("e.Until", literal(Value{first})));
    if (!rows)
        return std::nullopt;
    std::map<std::int64_t, SheetMember> byKey;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        SheetMember& m = byKey[keyIn(*rows, r, 0)];
        m.matricula = keyIn(*rows, r, 0);
        m.name = textIn(*rows, r, 1);
        m.spans.emplace_back(dateIn(*rows, r, 2), dateIn(*rows, r, 3));
    }
    std::vector<std::pair<std::string, SheetMember>> keyed;
    for (auto& [key, m] : byKey)
        keyed.emplace_back(fold(m.name), std::move(m));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.name != b.second.name)
            return readsBefore(a.second.name, a.first, b.second.name, b.first);
        return a.second.matricula < b.second.matricula;
    });
    std::vector<SheetMember> members;
    for (auto& [key, m] : keyed)
        members.push_back(std::move(m));
    return members;
}

std::size_t AttendanceSheet::presentCount() const {
    return static_cast<std::size_t>(
        std::count_if(members.begin(), members.end(), [](const SheetMember& m) { return m.present; }));
}

std::optional<AttendanceSheet> sheetOf(std::int64_t classCod, Date day) {
    assert(!day.isEmpty());
    AttendanceSheet sheet;
    sheet.classCod = classCod;
    sheet.day = day;
    std::optional<std::vector<SheetMember>> members = membersEnrolledBetween(classCod, day, day);
    const std::optional<std::int64_t> session = members ? sessionOf(classCod, day) : std::nullopt;
    const std::optional<std::set<std::int64_t>> present = session ? presentAt(*session) : std::nullopt;
    if (!present)
        return std::nullopt;
    sheet.sessionCod = *session;
    sheet.members = std::move(*members);
    for (SheetMember& m : sheet.members)
        m.present = present->count(m.matricula) > 0;
    return sheet;
}

bool saveSheet(std::int64_t classCod, Date day, const std::vector<std::int64_t>& present) {
    assert(!day.isEmpty());
    if (!allowedOrTold(Command::EnterRecords))
        return false;
    if (day > today()) {
        msgStop(REG_TR_NOOP("Messages", "Presences are saved on the day of the session or after it, not before."),
                REG_TR_NOOP("Messages", "Attention"));
        return false;
    }
    const std::set<std::int64_t> marks(present.begin(), present.end());
    assert(marks.size() == present.size() && "each member is marked once");
    return workInOneTransaction(kSessions, [&] {
        std::optional<std::int64_t> session = sessionOf(classCod, day);
        if (!session)
            return false;
        const bool made = *session == 0;
        if (made) {
            // Another workstation may have made the day's session since it was looked for: the unique
            // (class, day) keeps one, and this save then takes that one.
            if (!MYDB_WRITE(kSessions, "INSERT INTO " + name(kSessions) + " (Class_Cod, Session_Date) VALUES (" +
                                           std::to_string(classCod) + ", " + literal(Value{day}) +
                                           ") ON CONFLICT (Class_Cod, Session_Date) DO NOTHING;"))
                return false;
            session = sessionOf(classCod, day);
            if (!session || *session == 0)
                return false;
        }
        const std::optional<std::set<std::int64_t>> saved = presentAt(*session);
        const std::optional<std::vector<SheetMember>> members = membersEnrolledBetween(classCod, day, day);
        const std::optional<SheetClass> info = classOf(classCod);
        if (!saved || !members || !info)
            return false;
        std::set<std::int64_t> gone, come;
        std::set_difference(saved->begin(), saved->end(), marks.begin(), marks.end(), std::inserter(gone, gone.end()));
        std::set_difference(marks.begin(), marks.end(), saved->begin(), saved->end(), std::inserter(come, come.end()));
        if (!made && gone.empty() && come.empty())
            return true; // nothing to write, and so nothing to record
        const std::string at = std::to_string(*session);
        if (!gone.empty() && !MYDB_WRITE(kPresences, "DELETE FROM " + name(kPresences) + " WHERE Session_Cod = " + at +
                                                         " AND Matricula IN (" + joined(gone) + ");"))
            return false;
        if (!come.empty()) {
            std::string values;
            for (std::int64_t m : come)
                values += (values.empty() ? "(" : ", (") + at + ", " + std::to_string(m) + ")";
            if (!MYDB_WRITE(kPresences,
                            "INSERT INTO " + name(kPresences) + " (Session_Cod, Matricula) VALUES " + values + ";"))
                return false;
        }
        const std::string details = translatedWith(
            kContext, REG_TR_NOOP("Attendance", "Class: %1; Date: %2; Presences: %3 of %4"),
            {info->caption(), dateToText(day), std::to_string(marks.size()), std::to_string(members->size())});
        return appendAudit(made ? AuditAction::Insert : AuditAction::Change, kSessions, at, details);
    });
}

int AttendanceRecord::ratePercent() const {
    return sessions == 0 ? 0 : static_cast<int>(std::lround(100.0 * double(presences) / double(sessions)));
}

std::optional<std::vector<AttendanceRecord>> attendanceHistory(std::int64_t matricula) {
    const std::string member = std::to_string(matricula);
    const bool file = registerDialect() == Dialect::Sqlite;
    // The sessions read are those between the member's first day in the class and their last (an
    // open enrolment: none), a range of the class's days: a class of ten years holds a thousand, a
    // member's few. Whether the state gave a place is left to the test below: with it here, the
    // look-up would take another index and read the class's every enrolment.
    const std::string mine = name(kEnrolments) + " x WHERE x.Matricula = " + member + " AND x.Class_Cod = c.Class_Cod";
    const std::string open = file ? "x.Until IS NULL OR x.Until = ''" : "x.Until IS NULL";
    const std::string within = " AND s.Session_Date >= (SELECT min(x.Since) FROM " + mine +
                               ") AND s.Session_Date <= (SELECT max(CASE WHEN " + open + " THEN " +
                               literal(Value{Date::fromYmd(9999, 12, 31)}) + " ELSE x.Until END) FROM " + mine + ")";
    // A session counts when one of the member's enrolments in its class gave them a place that day;
    // sessions and presences are counted in one pass over the class's range (a class without a session
    // of theirs still has its row).
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        "SELECT c.Class_Cod, a.Actv_Description, c.Class_Name, count(s.Session_Cod), count(p.Matricula) FROM " +
        name(kClasses) + " c JOIN " + name(kActivities) + " a ON a.Actv_Cod = c.Actv_Cod LEFT JOIN " + name(kSessions) +
        " s ON s.Class_Cod = c.Class_Cod" + within + " AND EXISTS (SELECT 1 FROM " + name(kEnrolments) +
        " e WHERE e.Matricula = " + member + " AND e.Class_Cod = s.Class_Cod AND " + enrolledOn("e", "s.Session_Date") +
        ") LEFT JOIN " + name(kPresences) + " p ON p.Session_Cod = s.Session_Cod AND p.Matricula = " + member +
        " WHERE c.Class_Cod IN (SELECT Class_Cod FROM " + name(kEnrolments) + " WHERE Matricula = " + member +
        " AND State = " + std::to_string(kEnrolled) + ") GROUP BY c.Class_Cod, a.Actv_Description, c.Class_Name");
    if (!rows)
        return std::nullopt;
    std::vector<std::pair<std::string, AttendanceRecord>> keyed;
    for (std::size_t r = 0; r < rows->size(); ++r) {
        AttendanceRecord a;
        a.classCod = keyIn(*rows, r, 0);
        a.caption = textIn(*rows, r, 1) + " - " + textIn(*rows, r, 2);
        a.sessions = countAt(*rows, r, 3);
        a.presences = countAt(*rows, r, 4);
        assert(a.presences <= a.sessions);
        keyed.emplace_back(fold(a.caption), std::move(a));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        return readsBefore(x.second.caption, x.first, y.second.caption, y.first);
    });
    std::vector<AttendanceRecord> history;
    for (auto& [key, a] : keyed)
        history.push_back(std::move(a));
    return history;
}

std::string attendanceSummary(std::int64_t matricula) {
    const std::optional<std::vector<AttendanceRecord>> history = attendanceHistory(matricula);
    if (!history || history->empty())
        return "";
    std::string classes;
    for (const AttendanceRecord& r : *history)
        classes += (classes.empty() ? "" : "; ") +
                   translatedWith("Classes", REG_TR_NOOP("Classes", "%1, %2 of %3 sessions (%4 %)"),
                                  {r.caption, std::to_string(r.presences), std::to_string(r.sessions),
                                   std::to_string(r.ratePercent())});
    return translatedWith("Classes", REG_TR_NOOP("Classes", "Attendance: %1."), classes);
}

} // namespace reg
