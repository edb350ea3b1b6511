// The benchmarks' rounds: the order, the clocks and the checks of every figure.
#include "bench/Rounds.h"

#include "Measure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace reg::bench {

namespace {

// Time the main thread has waited on the run queue, from the scheduler's statistics: one read of
// a file kept open, cheap enough to sit inside a sample's wall time.
double runQueueSeconds() {
    static const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[128];
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    unsigned long long onCpu = 0, waited = 0;
    std::sscanf(text, "%llu %llu", &onCpu, &waited);
    return static_cast<double>(waited) * 1e-9;
}

// One sample of the figure's work, in all (not yet per unit of it).
Sample timeOnce(Figure& f) {
    if (f.timedRun)
        return f.timedRun();
    // The run queue's wait read within the wall time, so that no wait outside it is counted.
    const double wall0 = clockSeconds(CLOCK_MONOTONIC);
    const double queued0 = runQueueSeconds();
    const double cpu0 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    f.run();
    const double cpu1 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double queued = runQueueSeconds() - queued0;
    const double wall1 = clockSeconds(CLOCK_MONOTONIC);
    return {cpu1 - cpu0, wall1 - wall0, queued};
}

} // namespace

RoundsRun runRounds(std::vector<Figure>& figures, const RoundsPlan& plan) {
    RoundsRun out;
    const std::size_t n = figures.size();
    const auto rounds = static_cast<std::size_t>(plan.rounds);
    for (int r = -plan.warmups; r < plan.rounds; ++r) {
        if (r == 0)
            out.loadBefore = loadAverage();
        const bool warming = r < 0;
        plan.beforeRound(warming);
        const auto at = static_cast<std::size_t>(r);
        const std::size_t start = warming ? 0 : plan.rotation == Rotation::ByOne ? at % n : at * n / rounds % n;
        for (std::size_t k = 0; k < n; ++k) {
            Figure& f = figures[(start + k) % n];
            if (!f.failure.empty() || f.skipped)
                continue;
            f.before();
            const Sample s = timeOnce(f);
            const double units = f.units();
            f.failure = f.after();
            if (!f.failure.empty()) {
                std::fprintf(stderr, "%s: %s: %s\n", plan.program, f.label.c_str(), f.failure.c_str());
            } else if (!warming) {
                f.samples.push_back({s.cpu / units, s.wall / units, s.queued / units});
                out.queued += s.queued;
                out.wall += s.wall;
            }
            plan.afterFigure(f);
        }
    }
    out.loadAfter = loadAverage();
    return out;
}

std::vector<double> series(const std::vector<Sample>& samples, Measure measure, double scale) {
    std::vector<double> out;
    out.reserve(samples.size());
    for (const Sample& s : samples)
        out.push_back(measure(s) * scale);
    return out;
}

std::vector<double> ratioSeries(const std::vector<Sample>& figure, const std::vector<Sample>& floor, Measure measure) {
    std::vector<double> out;
    for (std::size_t r = 0; r < figure.size() && r < floor.size(); ++r)
        out.push_back(measure(figure[r]) / measure(floor[r]));
    return out;
}

void printMinMedian(const std::vector<double>& values, int width, int precision) {
    std::printf(" %*.*f %*.*f", width, precision, minOf(values), width, precision, medianOf(values));
}

} // namespace reg::bench
