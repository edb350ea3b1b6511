// Attendance on paper: the sign-in sheet of a class for a day (a line per member enrolled that day,
// with room to sign) or for a month (a box to tick per day the class meets), and a member's record of
// attendance class by class. Each is a printable table made in the program's language; painting it
// is left to the screens' printing.
#pragma once

#include "appdata/Attendance.h"
#include "logic/PrintLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// Sheets wider than this on paper (in the tables' measure, 10 a character, with each column's margins)
// are printed across the page: about what a page held upright takes in the printed lists' letters.
inline constexpr int kUprightWidth = 900;

// "Sign-in sheet": Matriculation, Name and Signature (an empty cell as wide as the page leaves), a row
// per member given, in their order. Under the title: the activity and the class; the place, the time
// and the instructor (those given); the date.
PrintTable daySignInSheet(const SheetClass& c, Date day, const std::vector<SheetMember>& members);

// "Sign-in sheet" of a month (1 to 12): Matriculation, Name, then a column per day the class meets in
// the month ("03/02"), each holding a box to tick on the days the member was enrolled (blank on the
// others); across the page when wide. Under the title as the day's, with the month.
PrintTable monthSignInSheet(const SheetClass& c, int year, int month, const std::vector<SheetMember>& members);

// The day's sheet of the class as the register holds it now; none when the class is gone or after an
// SQL error (shown).
std::optional<PrintTable> daySignInSheetOf(std::int64_t classCod, Date day);
// The month's, with the members enrolled on at least one of its meeting days (on any day of the month
// when it has none); none likewise.
std::optional<PrintTable> monthSignInSheetOf(std::int64_t classCod, int year, int month);

// "Attendance" of a member: Class, Sessions, Presences and Rate ("83%"), a row per class as
// attendanceHistory gives them, the member's matriculation and name under the title.
PrintTable attendanceHistoryTable(std::int64_t matricula, const std::string& name,
                                  const std::vector<AttendanceRecord>& history);
// The member's, as the register holds it now; none when no member has that matriculation, or after an
// SQL error (shown).
std::optional<PrintTable> attendanceHistoryOf(std::int64_t matricula);

} // namespace reg
