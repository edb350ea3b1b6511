// Attendance as the office types it from paper: the sheet of a class on a day (the members enrolled
// that day, each marked present or not as saved), written back whole in one transaction with its one
// entry in the audit trail; the days a class meets by its weekdays and period; and each member's
// record of sessions held and attended. The screens and the printed sheets are left to ui/ and logic/.
//
// A member is enrolled in a class on a day D when the enrolment's State is 1 (Enrolled), its Since is
// on or before D and its Until is empty or on or after D. A waiting member is on no sheet.
#pragma once

#include "core/Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reg {

// A class as the sheets and their choice show it.
struct SheetClass {
    std::int64_t classCod = 0;
    std::string activity; // the activity's description
    std::string className;
    std::array<bool, 7> weekdays{}; // Monday first
    std::string time;               // "14:00", as stored
    std::string place;
    std::string instructor;
    Date start;
    Date end; // empty: open

    // "CORAL - TER 14:00": the activity, then the class.
    std::string caption() const;
    // Whether the day lies within the class's period (on or after Start, on or before End when given).
    bool runsOn(Date day) const;
    // Whether the class meets that day: within its period, on one of its weekdays.
    bool meetsOn(Date day) const;
};

// The class of that key; none when there is none, or after an SQL error (shown).
std::optional<SheetClass> classOf(std::int64_t classCod);

// Every class, those running on `day` first, each group in reading order of its caption (as a phone
// book orders names). None after an SQL error (shown).
std::optional<std::vector<SheetClass>> classesForSheets(Date day);

// The days of a month (1 to 12) on which the class meets, in order: its weekdays, within its period.
std::vector<Date> meetingDaysOfMonth(const SheetClass& c, int year, int month);

// How a day stands for a sheet of the class: a day it meets, a day of its period on which it does not
// meet by its weekdays, a day outside its period, or a day still to come. A sheet may be saved for any
// day but the last (a trip, an extra session); the window says which.
enum class SheetDay { Meets, OffWeekday, OutsidePeriod, ToCome };
SheetDay sheetDayOf(const SheetClass& c, Date day);

// A member on a sheet, with the spans of their enrolments in the class (Since, Until; an empty Until
// for one still open), so that a month's sheet can tell the days they were enrolled.
struct SheetMember {
    std::int64_t matricula = 0;
    std::string name;
    bool present = false; // at the session of the sheet's day, as saved
    std::vector<std::pair<Date, Date>> spans;

    bool enrolledOn(Date day) const;
};

// The members enrolled in the class on at least one day from `first` to `last`, in reading order of
// their names (then by matriculation). None after an SQL error (shown).
std::optional<std::vector<SheetMember>> membersEnrolledBetween(std::int64_t classCod, Date first, Date last);

// The sheet of a class on a day: the members enrolled that day, each present as saved for the class's
// session of that day (nobody, when the day has no session yet). `sessionCod` is 0 without one.
struct AttendanceSheet {
    std::int64_t classCod = 0;
    Date day;
    std::int64_t sessionCod = 0;
    std::vector<SheetMember> members;

    std::size_t presentCount() const;
};
// None after an SQL error (shown). Assumes a day that is not empty.
std::optional<AttendanceSheet> sheetOf(std::int64_t classCod, Date day);

// Stores the sheet of the class on the day: the class's session of that day (made when missing; never
// a second one), its presences made exactly `present` (those missing added, the others removed), and
// one entry in the audit trail (an Insert of the session when it was made, else a Change; none when
// nothing changed), all in one transaction. Refused first, with the plain message and nothing
// written, unless the session may enter records (Command::EnterRecords); refused with a message for
// a day still to come. False after a refusal or a failed write (told where it happened).
bool saveSheet(std::int64_t classCod, Date day, const std::vector<std::int64_t>& present);

// A member's record in one class: the sessions held on days they were enrolled, and those they were
// present at.
struct AttendanceRecord {
    std::int64_t classCod = 0;
    std::string caption; // as SheetClass::caption
    std::int64_t sessions = 0;
    std::int64_t presences = 0;

    // The presences as a whole percentage of the sessions (0 when none was held).
    int ratePercent() const;
};

// The classes the member has been enrolled in (State Enrolled, at any time), in reading order of their
// captions, each with their sessions and presences. None after an SQL error (shown).
std::optional<std::vector<AttendanceRecord>> attendanceHistory(std::int64_t matricula);

// The member's attendance in a line, class by class, in the program's language: "Attendance: CORAL -
// TER 14:00, 20 of 24 sessions (83 %)." "" for a member never enrolled (or after an SQL error, shown).
std::string attendanceSummary(std::int64_t matricula);

} // namespace reg
