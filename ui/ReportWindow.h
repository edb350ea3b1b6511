// The reports' window: a report on screen first (its choices at the top, its table and, for the
// counts, a bar chart), then printed or saved as PDF as a list is. The chart on paper is drawn
// from the same series as on screen.
#pragma once

namespace reg {

enum class Report { Birthdays, AgeBands, Registrations };

// Shows "Win_Report" for one report, modal over the active window, until it is closed.
void showReport(Report report);

} // namespace reg
