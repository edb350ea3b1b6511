// The reports' window: a report on screen first (its choices at the top, its table and, for the
// counts, a bar chart), then printed or saved as PDF as a list is. The chart on paper is drawn
// from the same series as on screen. The programme's numbers are also exported as a CSV file.
#pragma once

#include <cstdint>

namespace reg {

enum class Report {
    Birthdays,
    AgeBands,
    Registrations,
    // The programme's numbers: what members take part in.
    Attendance,        // per activity and class, in a month
    ClassMembers,      // enrolled, waiting and free places per class, on a day
    WaitingLists,      // each class's waiting members in the order they asked
    Participation,     // a member's sessions and presences per class
    AgeBandAttendance, // members present and presences in a month, by age band and sex
    MissingData,       // active members lacking a birth date, a CPF, an address, a phone or a class
};

// Shows "Win_Report" for one report, modal over the active window, until it is closed.
void showReport(Report report);

// Shows the participation of the member of that matriculation (from the member's form); the
// matriculation can be changed in the window.
void showMemberParticipation(std::int64_t matricula);

} // namespace reg
