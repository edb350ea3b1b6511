// The participation benchmark's data: a register of associates (bench/AssociateData.h) with what its
// members take part in, 200 classes of 20 activities, two enrolments per associate, ten years of
// sessions twice a week and the presences at them, generated once per size and kept beside the
// associate registers. What it holds, row for row, is a matter of the size alone: a fixed-seed
// generator, one transaction, prepared statements.
#pragma once

#include <cstddef>
#include <filesystem>

namespace reg::bench {

// The span of the generated sessions: every class starts on the first day (a Monday) and meets on
// its two weekdays up to the last, with a session and its presences on each of those days.
inline constexpr int kFirstYear = 2017, kFirstMonth = 1, kFirstDay = 2;
inline constexpr int kLastYear = 2026, kLastMonth = 12, kLastDay = 31;
inline constexpr int kClasses = 200;
inline constexpr int kActivities = 20;
// Every class numbered 1, 26, 51, ... has the largest capacity, 40 places, so that every size has
// sheets of 40 to measure; the others draw theirs from 15 to 40.
inline constexpr int kLargestCapacity = 40;
inline constexpr int kLargestEvery = 25;

// The folder holding the register file (KAVET_Idosos.Sqlite) of `rows` associates and their
// participation under `cacheDir` ("participation-<rows>"), generated when missing: its associates
// are generated afresh by AssociateData in a scratch folder, the program opens it (its tables made as
// the program makes them), then every participation row is written in one transaction, and the
// folder is renamed into place only when complete. The time generation took is printed on standard
// output. Aborts the process, after a message on standard error, when the file cannot be written.
std::filesystem::path participationFolder(const std::filesystem::path& cacheDir, std::size_t rows);

} // namespace reg::bench
