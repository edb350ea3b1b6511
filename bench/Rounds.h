// The rounds every benchmark takes its figures in, and what it reads off them. Each figure and its
// floor run in the same rounds of one process, every timed round in a new random order so that no
// figure always runs first nor always after the same one; a figure's group (it and the floors of
// its ratios) stays together, so that a ratio's two samples are taken moments apart. Each sample
// is timed as the process's CPU time, as wall time and by the main thread's wait on the run queue,
// and the figure's result is checked after the timing, untimed. A figure whose check fails is
// refused: it runs no more, and keeps no sample of the round that failed. What each benchmark
// prints, and its ratios' targets, are its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace reg::bench {

struct Sample {
    double cpu = 0;
    double wall = 0;
    // Time the main thread stood ready while another process had the processor: wall time that
    // measured that process, not ours.
    double queued = 0;
    // Wall time less that wait: the time the work took running, or waiting on what it waits for.
    double own() const { return wall - queued; }
};

// One of a sample's times, for the series and ratios below.
using Measure = double (*)(const Sample&);
inline double cpuTime(const Sample& s) {
    return s.cpu;
}
inline double wallTime(const Sample& s) {
    return s.wall;
}
inline double ownTime(const Sample& s) {
    return s.own();
}
inline double queuedTime(const Sample& s) {
    return s.queued;
}

struct Figure {
    std::string name{}; // how --only and --gbench name it, where a benchmark names its figures
    std::string label{};
    // The figures of one group run one after another, in the list's order, wherever the round
    // puts the group: a figure and the floors its ratios use. "" is a group of the figure alone.
    std::string group{};
    std::function<void()> before = [] {}; // set-up, untimed
    std::function<void()> run{};          // the timed work
    // Instead of `run`, work that times itself (a child process timed by the one that waits for it).
    std::function<Sample()> timedRun{};
    std::function<std::string()> after = [] { return std::string(); }; // checks and tidies up, untimed:
                                                                       // why it failed, or ""
    std::function<double()> units = [] { return 1.0; };                // units of work of the last sample (screens)
    bool timed = true;                                                 // false: only its own measures count
    bool skipped = false;                                              // left out of the run (--only)
    std::vector<Sample> samples{};                                     // per unit, one per timed round
    std::string failure{};
};

struct RoundsPlan {
    const char* program = "bench"; // names the benchmark in what it says of a refused figure
    int rounds = 1;
    int warmups = 0; // untimed rounds before the timed ones, in the list's order
    // Draws the order of the groups, afresh for every timed round: the same seed, the same orders.
    std::uint64_t seed = 0;
    std::function<void(bool warming)> beforeRound = [](bool) {};
    std::function<void(const Figure&)> afterFigure = [](const Figure&) {}; // after its check
};

struct RoundsRun {
    std::string loadBefore, loadAfter; // /proc/loadavg as the timed rounds begin and end
    double queued = 0;                 // the run queue's wait, summed over the samples kept
    double wall = 0;                   // and their wall time
};

// Runs the figures not refused nor skipped in plan.warmups untimed rounds, then plan.rounds timed
// ones, as the header above describes: each timed round puts the groups in an order of its own,
// drawn by a std::mt19937_64 seeded with plan.seed, and runs each group's figures in the list's
// order. A refusal is told on standard error as "<program>: <label>: <why>" and left in the
// figure's `failure`.
RoundsRun runRounds(std::vector<Figure>& figures, const RoundsPlan& plan);

// "7 rounds in a new random order each, seed 42" ("1 round in random order, seed 42"): how the
// rounds were ordered, for a run's header line, so that the run can be repeated with --seed.
std::string orderOfRounds(int rounds, std::uint64_t seed);

// One of the times of every sample, multiplied by `scale` (1e3 for milliseconds).
std::vector<double> series(const std::vector<Sample>& samples, Measure measure, double scale = 1);

// A figure's time over its floor's, round by round: the least work the figure must do taken in the
// same round, moments apart.
std::vector<double> ratioSeries(const std::vector<Sample>& figure, const std::vector<Sample>& floor, Measure measure);

// " <min> <median>" of the values, each printed as %<width>.<precision>f.
void printMinMedian(const std::vector<double>& values, int width, int precision);

} // namespace reg::bench
