// The browse benchmark's summary: every figure's CPU, wall and queued times, every ratio to its
// floor with its target, the memory of an open list against the text it keeps, the export's and
// the print's figures per 10,000 rows, and the judgement of the targets.
#include "bench/BrowseBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace reg::bench {

// Prints the whole summary in a fixed order. The ratio and memory sections add to the same met and
// missed counters and report whether a figure fell below its floor, so the lines that read those
// results come last.
void BrowseBench::print(int rounds, int warmups) const {
    // Below a million rows, or in a smoke run, nothing is judged: verdict() then returns an empty
    // text and both counters stay at 0.
    const bool judged = rows_ >= 1'000'000 && !smoke_;
    std::printf("\nBrowse figures at %zu rows (%s, after %d warm-up round%s)%s\n", rows_,
                orderOfRounds(rounds, seed_).c_str(), warmups, warmups == 1 ? "" : "s",
                smoke_ ? " (smoke run: not a timing)" : "");
    std::printf("  load before: %s\n  load after:  %s\n", rounds_.loadBefore.c_str(), rounds_.loadAfter.c_str());
    // The share of wall time spent waiting: 0.5 s queued in 10 s of wall time prints 5.0%. With no
    // wall time recorded it prints 0.0 instead of dividing by zero.
    std::printf("  waited on the run queue: %.1f%% of the timed wall time\n",
                rounds_.wall > 0 ? 100 * rounds_.queued / rounds_.wall : 0.0);
    std::printf("  one screen: %zu rows x %zu columns, %zu screens per sample, each at a place not read before\n",
                screenRows_, columns_, kScreensPerSample);
    printFigures();
    if (samples_)
        printSamples();
    int met = 0, missed = 0;
    bool fault = printRatios(judged, met, missed);
    // printMemory() stands on the left of the || so that it runs even when a ratio has already
    // raised the fault. The other way round, short-circuiting would drop the memory lines and
    // their verdict from the counts.
    fault = printMemory(judged, met, missed) || fault;
    // Blocks are turned into rows and spread over the screens: with blocks of 100 rows, 6 blocks
    // for 20 screens would print 30.0. The guard keeps the division from a zero count of screens.
    if (screensTimed_)
        std::printf("  %-38s %9.1f  (%zu needed)\n", "rows fetched per screen",
                    static_cast<double>(blocksTimed_) * static_cast<double>(BrowseRows::kBlockRows) /
                        static_cast<double>(screensTimed_),
                    screenRows_);
    printExport();
    printPrint();
    std::printf("  %-38s %9zu\n", "blocks fetched by the first paint", paintBlocks_);
    std::printf("  %-38s %9.1f\n", "progress messages per MONTAGRID", progressPerRefresh());
    if (fault)
        std::printf("  MEASURING FAULT: a figure measured below its floor in some round; those ratios are no result\n");
    if (judged)
        std::printf("  targets: %d met, %d missed%s\n", met, missed, failed() ? ", some figures refused" : "");
    else
        std::printf("  targets: judged at 1,000,000 rows outside a smoke run\n");
}

void BrowseBench::printFigures() const {
    std::printf("  %-38s %21s %21s %9s\n", "figure, ms (min / median)", "CPU", "wall", "queued");
    for (const Figure& f : figures_) {
        // Figures that were not timed or were skipped leave no line at all, while a timed one
        // whose check failed keeps its line and gives the reason in place of its times.
        if (!f.timed || f.skipped)
            continue;
        if (!f.failure.empty()) {
            std::printf("  %-38s REFUSED: %s\n", f.label.c_str(), f.failure.c_str());
            continue;
        }
        std::printf("  %-38s", f.label.c_str());
        // The factor 1e3 turns samples held in seconds into the milliseconds of the heading.
        printMinMedian(series(f.samples, cpuTime, 1e3), 10, 3);
        printMinMedian(series(f.samples, wallTime, 1e3), 10, 3);
        std::printf(" %9.3f\n", medianOf(series(f.samples, queuedTime, 1e3)));
    }
}

void BrowseBench::printSamples() const {
    std::printf("  every sample, round by round, ms CPU / wall / queued\n");
    for (const Figure& f : figures_) {
        // Refused figures are passed over silently here, since printFigures() has already given
        // their reason.
        if (!f.timed || !f.failure.empty() || f.skipped)
            continue;
        std::printf("  %-38s", f.label.c_str());
        for (const Sample& s : f.samples)
            std::printf(" %.3f/%.3f/%.3f", s.cpu * 1e3, s.wall * 1e3, s.queued * 1e3);
        std::printf("\n");
    }
}

namespace {

// "met" or "MISSED" for a value judged against its target, counted; "" when it is not judged.
const char* verdict(bool judged, double value, double target, int& met, int& missed) {
    // NaN marks a ratio without a target. It has to be caught before the comparison, because any
    // comparison with NaN is false and the ratio would be counted as missed.
    if (std::isnan(target) || !judged)
        return "";
    // A value equal to its target meets it.
    const bool ok = value <= target;
    ++(ok ? met : missed);
    return ok ? "met" : "MISSED";
}

} // namespace

// Wall ratios twice: as measured, and less each sample's wait on the run queue. A floor of a few
// milliseconds stretched by another process's turn on the processor gives a raw wall ratio below 1
// that says nothing of the program; the second ratio leaves that turn out. Targets are judged on
// the median of the CPU ratio.
bool BrowseBench::printRatios(bool judged, int& met, int& missed) const {
    bool fault = false;
    std::printf("  %-38s %19s %19s %19s %8s\n", "ratio (min / median)", "CPU", "wall", "wall less queued", "target");
    for (const Ratio& q : ratios_) {
        const Figure& f = figures_[q.figure];
        const Figure& base = figures_[q.floor];
        if (f.skipped || base.skipped)
            continue;
        // One failed side is enough to refuse the ratio. It then counts neither as met nor as
        // missed, and cannot raise the fault.
        if (!f.failure.empty() || !base.failure.empty()) {
            std::printf("  %-38s REFUSED: a check failed\n", q.label.c_str());
            continue;
        }
        const std::vector<double> cpu = ratioSeries(f.samples, base.samples, cpuTime),
                                  wall = ratioSeries(f.samples, base.samples, wallTime),
                                  own = ratioSeries(f.samples, base.samples, ownTime);
        // Only a ratio marked physical has a floor that cannot be beaten. One round below 1, in
        // CPU or in wall less queued, is enough: a CPU minimum of 0.98 raises the fault even if
        // the median is 1.3.
        const bool below = q.physical && !smoke_ && (minOf(cpu) < 1 || minOf(own) < 1);
        // With minimums of 1.2 for CPU, 1.1 for wall less queued and 0.9 for raw wall, only the
        // note about the floor is printed and no fault is raised.
        const bool rawBelow = q.physical && !smoke_ && !below && minOf(wall) < 1;
        fault = fault || below;
        char goal[16] = "";
        // A target of 0.1 prints as "<= 0.1"; without a target the column stays blank but keeps
        // its width.
        if (!std::isnan(q.target))
            std::snprintf(goal, sizeof goal, "<= %g", q.target);
        std::printf("  %-38s", q.label.c_str());
        printMinMedian(cpu, 9, 4);
        printMinMedian(wall, 9, 4);
        printMinMedian(own, 9, 4);
        // The verdict goes by the median and the floor mark by the minimum, so one line can carry
        // both "met" and "BELOW ITS FLOOR". Calling verdict() also counts the result, so it must
        // run once per ratio.
        std::printf(" %8s  %s%s\n", goal, verdict(judged, medianOf(cpu), q.target, met, missed),
                    below      ? "  BELOW ITS FLOOR"
                    : rawBelow ? "  (raw wall below 1: a floor preempted)"
                               : "");
    }
    return fault;
}

// The private memory an open list adds per row, against the column text it keeps: the name's
// bytes and the 64-bit key. Whether it fell below that floor.
bool BrowseBench::printMemory(bool judged, int& met, int& missed) const {
    // The memory figure is found by its place, the last in the list. A figure added after it would
    // be taken for it here.
    const Figure& memory = figures_.back();
    if (memory.skipped)
        return false;
    // A refusal returns false because it is a failed check, not a value below its floor; the
    // target is left uncounted too.
    if (!memory.failure.empty()) {
        std::printf("  %-38s REFUSED: %s\n", "memory per row", memory.failure.c_str());
        return false;
    }
    // With names averaging 22 bytes the floor is 30 bytes per row, so a median of 54 bytes gives a
    // ratio of 1.8, within the target of 2.
    const double text = averageNameBytes_ + 8;
    std::printf("  %-38s %9.1f B  (name %.1f B + key 8 B)\n", "memory floor: column text per row", text,
                averageNameBytes_);
    const double anon = medianOf(anonPerRow_);
    // The lowest sample decides the fault, whereas the target below is judged on the median.
    const bool below = !smoke_ && minOf(anonPerRow_) < text;
    std::printf("  %-38s %9.1f B min %9.1f B median  ratio %.3f / %.3f %8s  %s%s\n", "private (RssAnon) per row",
                minOf(anonPerRow_), anon, minOf(anonPerRow_) / text, anon / text, "<= 2",
                verdict(judged, anon / text, 2.0, met, missed), below ? "  BELOW ITS FLOOR" : "");
    std::printf("  %-38s %9.1f B median\n", "mapped file pages added per row", medianOf(filePerRow_));
    std::printf("  %-38s %9.1f B median\n", "BrowseRows::bytesHeld per row", medianOf(heldPerRow_));
    return below;
}

void BrowseBench::printExport() const {
    const Figure& f = figures_[exportFigure_];
    if (f.skipped || !f.failure.empty() || f.samples.empty())
        return;
    // At 1,000,000 rows the factor is 10, so an export of 2.5 s prints as 25.000 ms. The row count
    // must not be zero.
    const double per = 1e4 / static_cast<double>(rows_) * 1e3; // ms per 10,000 rows
    std::printf("  %-38s", "export per 10,000 rows, ms");
    printMinMedian(series(f.samples, cpuTime, per), 10, 3);
    printMinMedian(series(f.samples, wallTime, per), 10, 3);
    std::printf("  (CPU, wall: min / median; file %.1f MB)\n", static_cast<double>(exportBytes_) / 1e6);
}

void BrowseBench::printPrint() const {
    const Figure& f = figures_[printFigure_];
    if (f.skipped || !f.failure.empty() || f.samples.empty())
        return;
    const double per = 1e4 / static_cast<double>(rows_) * 1e3;
    // Over 500 pages the factor is 2, so a print of 2 s comes to 4.000 ms per page.
    const double perPage = 1e3 / static_cast<double>(printPages_);
    std::printf("  %-38s", "print per 10,000 rows, ms");
    printMinMedian(series(f.samples, cpuTime, per), 10, 3);
    printMinMedian(series(f.samples, wallTime, per), 10, 3);
    std::printf("  (CPU, wall: min / median; %zu pages, file %.1f MB)\n", printPages_,
                static_cast<double>(printBytes_) / 1e6);
    std::printf("  %-38s", "print per page, ms");
    printMinMedian(series(f.samples, cpuTime, perPage), 10, 3);
    printMinMedian(series(f.samples, wallTime, perPage), 10, 3);
    std::printf("\n");
    // Bytes become decimal megabytes, 1e6 to one, as for the file sizes.
    std::vector<double> growth;
    for (const double g : printPeakGrowth_)
        growth.push_back(g / 1e6);
    // max_element returns the end iterator for an empty list, which must not be dereferenced,
    // hence kNone in that case.
    std::printf("  %-38s %10.1f %10.1f %10.1f  (min / median / max)\n", "print: peak resident growth, MB",
                minOf(growth), medianOf(growth),
                growth.empty() ? kNone : *std::max_element(growth.begin(), growth.end()));
    // The CPU time of the scan alone, brought from seconds to milliseconds.
    std::vector<double> scan;
    for (const double c : printFloorScanCpu_)
        scan.push_back(c * 1e3);
    std::printf("  %-38s %10.3f %10.3f  (CPU min / median; the rest is the drawing, file %.1f MB)\n",
                "print floor: of it the scan, ms", minOf(scan), medianOf(scan),
                static_cast<double>(printFloorBytes_) / 1e6);
}

} // namespace reg::bench
