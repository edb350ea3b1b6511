// The reports over the register of associates: the birthdays of a month, the members counted by
// age band and gender, and the new registrations of each month of a year. Each is a query and its
// counts, kept in a plain result the screen can chart, and a printable table built from that
// result; showing, charting and printing are left to the screens. The results keep the English
// names (months, bands, "Not given"); the tables and the shown names are in the program's language,
// translated through the kit under "Reports" (the dictionary's texts under theirs).
#pragma once

#include "core/Value.h"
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

} // namespace reg
