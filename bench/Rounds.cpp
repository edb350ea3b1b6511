// The benchmarks' rounds: the order, the clocks and the checks of every figure.
#include "bench/Rounds.h"

#include "Measure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>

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

// The figures by group: each group's figures in the list's order, the groups in the order of their
// first figures.
std::vector<std::vector<std::size_t>> groupsOf(const std::vector<Figure>& figures) {
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> named;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i].group.empty()) {
            groups.push_back({i});
            continue;
        }
        const auto [at, fresh] = named.try_emplace(figures[i].group, groups.size());
        if (fresh)
            groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
}

// A uniform permutation of `order`, drawn by Fisher and Yates from the generator's own numbers:
// std::shuffle and the standard's distributions differ from one library to another, and a seed
// must give the same orders wherever the run is repeated. The modulo's bias, on lists of a few
// tens, is below 2^-58.
void permute(std::vector<std::size_t>& order, std::mt19937_64& random) {
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(random() % i)]);
}

} // namespace

std::string orderOfRounds(int rounds, std::uint64_t seed) {
    const bool one = rounds == 1;
    char text[96];
    std::snprintf(text, sizeof text, "%d round%s in %srandom order%s, seed %" PRIu64, rounds, one ? "" : "s",
                  one ? "" : "a new ", one ? "" : " each", seed);
    return text;
}

RoundsRun runRounds(std::vector<Figure>& figures, const RoundsPlan& plan) {
    RoundsRun out;
    const std::vector<std::vector<std::size_t>> groups = groupsOf(figures);
    std::vector<std::size_t> groupOrder(groups.size());
    std::iota(groupOrder.begin(), groupOrder.end(), std::size_t{0});
    std::mt19937_64 random(plan.seed);
    std::vector<std::size_t> order;
    for (int r = -plan.warmups; r < plan.rounds; ++r) {
        if (r == 0)
            out.loadBefore = loadAverage();
        const bool warming = r < 0;
        plan.beforeRound(warming);
        if (warming) {
            order.resize(figures.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
        } else {
            permute(groupOrder, random);
            order.clear();
            for (std::size_t g : groupOrder)
                order.insert(order.end(), groups[g].begin(), groups[g].end());
        }
        // Every figure once in every round.
        assert(order.size() == figures.size());
        for (std::size_t i : order) {
            Figure& f = figures[i];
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
