// The attendance sheet on screen, typed from paper: first the class and the day are chosen, then the
// members enrolled that day are marked present or not, by keys alone, and saved; from it, the day's
// and the month's sign-in sheets are printed. The sheet's reading and saving are the core's
// (appdata/Attendance), the printed sheets logic/SignInSheets'.
#pragma once

#include "core/Value.h"

#include <cstdint>

namespace reg {

// Asks for the class ("Activity - Class", those running today first) and the day (today unless
// another is typed), then shows that day's sheet, modal over the active window, until it is closed.
// Says so, and shows nothing, while no class is registered.
void showAttendanceSheet();

// The sheet of that class on that day, without asking ("Win_Attendance"): Down or Enter moves to the
// next member, Space marks or unmarks, Ctrl+S saves, Ctrl+P prints the day's sign-in sheet, Esc closes
// (asking before marks not saved are left). A Reader sees it and changes nothing.
void showAttendanceSheet(std::int64_t classCod, Date day);

// A member's attendance, class by class, in the print preview (for the member's form). Needs the right
// to print lists; the print is written in the audit trail.
void printAttendanceHistory(std::int64_t matricula);

} // namespace reg
