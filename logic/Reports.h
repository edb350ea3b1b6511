// The reports over the register of associates: the birthdays of a month, the members counted by
// age band and gender, the new registrations of each month of a year, and the programme's numbers
// of what members take part in (attendance, places, waiting lists, a member's participation, a
// month by age band and sex, the data still missing). Each is a query and its counts, kept in a
// plain result the screen can chart, and a printable table built from that result; showing,
// charting and printing are left to the screens. The results keep the English
// names (months, bands, "Not given"); the tables and the shown names are in the program's language,
// translated through the kit under "Reports" (the dictionary's texts under theirs).
#pragma once

#include "core/Value.h"
#include "logic/ListExport.h"
#include "logic/PrintLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// "January" to "December" for 1 to 12; "" for any other number.
std::string monthName(int month);
// The month's name as a heading or a cell shows it, in the program's language ("Janeiro"); "" for a
// number that names no month.
std::string shownMonthName(int month);

// ---- Birthdays of a month ------------------------------------------------------------------------

struct BirthdayRow {
    int day = 0; // of the month, from the birth date
    std::int64_t matricula = 0;
    std::string name;
    Date birth;
    int age = 0; // the age turned in the report's year: that year less the year of birth
    bool active = false;
};

struct BirthdayList {
    int month = 0;
    int year = 0;
    bool activeOnly = true;
    std::vector<BirthdayRow> rows; // by day, then name (byte order, as the Name index), then matricula
};

// The associates born in `month` (1 to 12), of any year, with the age each turns in `year`; only
// the active ones when `activeOnly`. Someone born on 29 February is listed in every February. A
// birth date that is empty or does not read as a date is never listed. Reads the table once,
// straight through. None after an SQL error (already shown).
std::optional<BirthdayList> birthdaysOfMonth(int month, int year, bool activeOnly = true);

// ---- Members by age band and gender --------------------------------------------------------------

// The bands in the order shown; the last one holds the birth dates that are empty or do not read
// as a date, so that the bands add up to every row of the table.
inline constexpr std::size_t kAgeBands = 9;
inline constexpr std::size_t kAgeBandNotGiven = kAgeBands - 1;
// "Under 60", "60–64", …, "85–89", "90 and over", "Birth date not given".
const std::array<std::string, kAgeBands>& ageBandNames();
// A band's name as shown, in the program's language. Assumes band < kAgeBands.
std::string shownAgeBandName(std::size_t band);

struct AgeBandCounts {
    Date day; // ages are the years completed on this day
    // The Gender field's items in their order, then "Not given" for a stored value that names none
    // of them (kept always; the printed table leaves its columns out while they count nobody).
    std::vector<std::string> genders;
    // counts[band][gender][1 for active, 0 for inactive]
    std::array<std::vector<std::array<std::int64_t, 2>>, kAgeBands> counts;

    std::int64_t count(std::size_t band, std::size_t gender, bool active) const {
        return counts[band][gender][active ? 1 : 0];
    }
    std::int64_t bandTotal(std::size_t band) const;
    std::int64_t total() const;
};

// A gender of the counts as shown: the Gender field's item as the dictionary's translation gives it,
// the last one "Not given" in the program's language. Assumes gender < counts.genders.size().
std::string shownGender(const AgeBandCounts& counts, std::size_t gender);

// Every associate counted once by the band of the age completed on `day`, by gender and by the
// Active flag. A birthday on `day` counts as completed; someone born on 29 February completes the
// year on 1 March in a common year. A birth date after `day` counts as "Under 60". Reads the
// table once. None after an SQL error (already shown).
std::optional<AgeBandCounts> membersByAgeBand(Date day);

// ---- New registrations per month -----------------------------------------------------------------

struct MonthlyRegistrations {
    int year = 0;
    std::array<std::int64_t, 12> months{}; // January first
    std::int64_t total() const;
};

// The associates, active or not, whose registration date falls in each month of `year`. A
// registration date that is empty or does not read as a date counts in no month. None after an
// SQL error (already shown).
std::optional<MonthlyRegistrations> registrationsPerMonth(int year);

// ---- The printable tables ------------------------------------------------------------------------
// Each table owns the result it reads, so it stays valid however long the screen keeps it. Counts
// and keys are right-aligned and written as the browse writes numbers; dates as dd/mm/yyyy; the
// counting tables end with a "Total" row. Column widths are 10 per character of the widest text
// of the column, caption included. The titles, captions and words below are the English ones; each
// table is made in the program's language (in Portuguese the Turns column reads "Faz 72 anos").

// "Birthdays of the Month": Day, Matriculation, Full Name, Birth, Turns, and Active when the
// list holds inactive members too. Subtitles: "March 2027 · active members only" (or "· active
// and inactive members") and the number of associates listed.
PrintTable birthdaysTable(BirthdayList list);

// "Members by Age Band and Gender": a row per band and a Total row; for each gender an active and
// an inactive column, then Active, Inactive and Total. Subtitle: "On 15/12/2026".
PrintTable ageBandTable(AgeBandCounts counts);

// "New Registrations per Month": a row per month and a Total row. Subtitle: "Year 2026".
PrintTable registrationsTable(MonthlyRegistrations registrations);

// ---- The programme's numbers ---------------------------------------------------------------------
// What members take part in, counted by the register itself: each figure is a count of a grouped or
// correlated query over the indexes of the classes, enrolments, sessions and presences (a row of
// Attendance is one presence), run through the register's connection in its dialect. A member is
// enrolled in a class on a day D when the enrolment's State is 1 (Enrolled), Since <= D, and Until
// is empty or >= D; waiting on D the same with State 2. Activities and classes come by their names.

// The class and the activity it belongs to, as the figures name them.
struct ClassName {
    std::int64_t activity = 0; // Actv_Cod
    std::string activityName;
    std::int64_t classCod = 0;
    std::string className;
    std::int64_t capacity = 0; // 0: no limit
};

// A figure of a group of classes against their places: none when some class of the group has no
// limit (the group then has no limit either), else `part` over `whole` as a percentage, none as
// well for a whole of 0.
std::optional<double> percentOf(std::int64_t part, std::int64_t whole, bool limited);

// ---- Attendance per activity and month

struct ClassAttendance {
    ClassName cls;
    std::int64_t sessions = 0;  // held in the month
    std::int64_t presences = 0; // at those sessions
    std::int64_t members = 0;   // distinct members present at them
};

struct ActivityAttendance {
    std::int64_t activity = 0;
    std::string name;
    std::vector<ClassAttendance> classes; // by name
    std::int64_t members = 0;             // distinct members present at any of its classes in the month
};

struct MonthlyAttendance {
    int year = 0;
    int month = 0;
    std::vector<ActivityAttendance> activities; // by name
    std::int64_t members = 0;                   // distinct members present at any class in the month
};

// The classes open in the month (started by its last day, not ended before its first) or that held
// a session in it, by activity, with their sessions, presences and distinct members of the month.
// Assumes 1 <= month <= 12. None after an SQL error (already shown).
std::optional<MonthlyAttendance> attendancePerActivity(int year, int month);

// ---- Members per activity and class on a day

struct ClassPlaces {
    ClassName cls;
    std::int64_t enrolled = 0;
    std::int64_t waiting = 0;
};

struct ClassesOnDay {
    Date day;
    std::vector<ClassPlaces> classes; // by activity, then class
};

// The classes open on `day` or with someone enrolled or waiting on it, with those counts. None
// after an SQL error (already shown).
std::optional<ClassesOnDay> membersPerClass(Date day);

// ---- Waiting lists

struct WaitingEntry {
    ClassName cls;
    std::int64_t enrolment = 0; // Enrol_Cod: the order they asked in
    std::int64_t matricula = 0;
    std::string name;
    Date since; // the day they asked
};

struct WaitingLists {
    Date day;
    std::vector<WaitingEntry> entries; // by activity, class, then the order they asked in
};

// Every member waiting on `day`, class by class in the order they asked. None after an SQL error.
std::optional<WaitingLists> waitingLists(Date day);

// ---- A member's participation

struct MemberClassFigures {
    ClassName cls;
    std::int64_t sessions = 0;  // of the class while the member was enrolled in it
    std::int64_t presences = 0; // of the member at those sessions
};

struct MemberParticipation {
    std::int64_t matricula = 0;
    bool found = false; // whether the register has that member
    std::string name;
    std::vector<MemberClassFigures> classes; // each class the member was ever enrolled in, by name
};

// The member's classes, each with the sessions held while enrolled (a session falls in any of the
// member's enrolments in it) and the member's presences at them. A member the register does not
// have gives found false and no classes. None after an SQL error (already shown).
std::optional<MemberParticipation> memberParticipation(std::int64_t matricula);

// ---- A month by age band and sex

struct MonthlyAgeBands {
    int year = 0;
    int month = 0;
    Date day; // ages are the years completed on the month's last day
    // The Gender field's items in their order, then "Not given", as AgeBandCounts has them.
    std::vector<std::string> genders;
    // members[band][gender]: distinct members present in the month; presences[band][gender].
    std::array<std::vector<std::int64_t>, kAgeBands> members;
    std::array<std::vector<std::int64_t>, kAgeBands> presences;
};

// The members present at any session of the month and their presences, by the band of their age on
// the month's last day and by sex. Assumes 1 <= month <= 12. None after an SQL error.
std::optional<MonthlyAgeBands> attendanceByAgeBand(int year, int month);

// ---- Missing data

struct MissingData {
    std::int64_t matricula = 0;
    std::string name;
    bool birth = false;     // no birth date
    bool cpf = false;       // no CPF
    bool address = false;   // no address
    bool phone = false;     // neither a phone nor a mobile
    bool enrolment = false; // enrolled in no class on the day
};

struct MissingDataList {
    Date day;
    std::vector<MissingData> rows; // active members lacking something, by name
};

// The active members lacking a birth date, a CPF, an address, a phone (neither Phone nor Celular)
// or an enrolment on `day`, each once with what they lack. None after an SQL error.
std::optional<MissingDataList> missingData(Date day);

// ---- The programme's numbers as tables ------------------------------------------------------------
// Each table keeps its figures as values, so that the same table goes on paper (through
// printable) and into a file a spreadsheet opens (through exportFigures): counts as whole numbers,
// averages and percentages with one decimal, dates, texts, and none where a figure has no meaning,
// which both show as "—". Rows that total a group (an activity) and the last "Total" row are rows
// like the others, named in their first columns.

struct FigureTable {
    std::string cTitle;
    std::vector<std::string> aSubtitle;
    std::vector<PrintColumn> aColumns; // the widths are fitted by printable
    std::vector<List> aRows;
    // The column of members' matriculations, written as the key is ("000012" under its picture);
    // none when there is none.
    std::size_t nKeyColumn = static_cast<std::size_t>(-1);
};

// The table as it is shown and printed: counts as the browse writes numbers ("1.234"), decimals
// with their one decimal ("12,5"), dates as dd/mm/yyyy, none as "—", columns as wide as their
// widest text.
PrintTable printable(FigureTable table);

// Writes the table to a CSV file as a list is exported (logic/ListExport.h: the same fields, a cell a
// spreadsheet would take for a formula as text, numbers plain, the file owner-only and put in place
// whole, the export in the audit trail), with "—" where the table shows it. As exportRows.
ExportResult exportFigures(const FigureTable& table, const std::string& path, const CsvOptions& options);

// "Attendance per Activity": Activity, Class, Places, Sessions, Presences, Members, Per session,
// Occupation (%); a row per class, one per activity ("All classes") and a Total row. Subtitle:
// "December 2026".
FigureTable attendanceTable(const MonthlyAttendance& figures);
// "Members per Class": Activity, Class, Places, Enrolled, Waiting, Free places; rows as above.
// Subtitle: "On 15/12/2026".
FigureTable classPlacesTable(const ClassesOnDay& figures);
// "Waiting Lists": Activity, Class, Order, Matriculation, Full Name, Since. Subtitles: the day, and
// how many are waiting.
FigureTable waitingTable(const WaitingLists& figures);
// "Participation of a Member": Activity, Class, Sessions while enrolled, Presences, Rate (%), and a
// Total row. Subtitle: "Matriculation 12 · MARIA DA SILVA" (or that no member has it).
FigureTable participationTable(const MemberParticipation& figures);
// "Attendance by Age Band and Sex": a row per band from 60–64 to 90 and over (Under 60 and no birth
// date only when they count someone) and a Total row; for each sex its members and presences, then
// both in total. Subtitle: "December 2026 · ages on 31/12/2026".
FigureTable ageBandAttendanceTable(const MonthlyAgeBands& figures);
// "Missing Data": Matriculation, Full Name, Missing (what the member lacks, in words). Subtitles:
// the day, and how many members.
FigureTable missingDataTable(const MissingDataList& figures);

} // namespace reg
