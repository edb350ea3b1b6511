// The associate browse measured on a register of a given size. Every figure and its floor run in
// the same rounds of one process, each round in a new random order of the figures' groups (a figure
// with the floors of its ratios) so that no figure always runs first; each is timed as the
// process's CPU time, as wall time and by the main thread's wait on the run queue, and its result
// checked after the timing. At the end: min and median of each figure and of each ratio, the
// targets, and the machine's load before and after. The saves write, so the run works on a copy of
// the generated register. With --gbench the same figures (and the opening of the dictionary) run
// under Google Benchmark instead, one at a time, for profiling.
// Usage: bench_browse --rows=N [--data=FOLDER] [--rounds=N] [--seed=N] [--samples] [--only=NAME,...]
// [--smoke] [--gbench [benchmark flags]]. The figures are in BrowseBench.h and the files it names.
#include "Measure.h"
#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "bench/BrowseBench.h"
#include "bench/Options.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace reg::bench {

namespace {

CountingKit gKit;

// The same figures under Google Benchmark, one after the other, and the opening of the dictionary
// on the existing file: for profiling a figure alone, not for the ratios.
int runGoogleBenchmark(BrowseBench& bench, const Options& options) {
    for (Figure& f : bench.figures()) {
        if (!f.timed)
            continue;
        benchmark::internal::Benchmark* b =
            benchmark::RegisterBenchmark(f.name.c_str(), [&bench, &f](benchmark::State& state) {
                for (auto _ : state) {
                    state.PauseTiming();
                    f.before();
                    state.ResumeTiming();
                    f.run();
                    state.PauseTiming();
                    if (const std::string why = f.after(); !why.empty()) {
                        state.SkipWithError(why.c_str());
                        state.ResumeTiming();
                        break;
                    }
                    state.ResumeTiming();
                }
            });
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (options.smoke)
            b->Iterations(1);
    }
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark("MyDatabase", [&bench](benchmark::State& state) {
        bench.releaseStatements();
        const int before = gKit.messages;
        for (auto _ : state) {
            state.PauseTiming();
            resetMyDatabaseForTests();
            state.ResumeTiming();
            benchmark::DoNotOptimize(MYDATABASE());
        }
        if (gKit.messages != before)
            state.SkipWithError("the program showed a message");
    });
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (options.smoke)
        b->Iterations(1);

    class Reporter : public benchmark::ConsoleReporter {
    public:
        Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs)
                failed = failed || run.error_occurred;
            ConsoleReporter::ReportRuns(runs);
        }
        bool failed = false;
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.failed ? 1 : 0;
}

} // namespace

} // namespace reg::bench

int main(int argc, char** argv) {
    using namespace reg::bench;
    namespace fs = std::filesystem;
    benchmark::Initialize(&argc, argv);
    const Options options = readOptions(argc, argv, kSamplesOption | kOnlyOption | kGbenchOption, {});
    const fs::path& data = options.data;
    // The browse needs a screen: an offscreen one of 1920 x 1080, as the screen tests use.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" REG_SOURCE_DIR "/tests/offscreen-screen.json", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    reg::setKit(&gKit);
    // The identity texts as the program sets them at its start: the print's pages show its name.
    reg::createProgramValues();

    fs::create_directories(data);
    // The saves write to the register: a copy of it, so that the generated file stays as generated.
    const fs::path source = associateFolder(data, options.rows);
    const fs::path work = data / ("saving-" + std::to_string(options.rows));
    fs::create_directories(work);
    fs::remove(work / (std::string(reg::kRegisterFileName) + "-journal"));
    fs::copy_file(source / reg::kRegisterFileName, work / reg::kRegisterFileName, fs::copy_options::overwrite_existing);
    fs::current_path(work);

    BrowseBench bench(options, gKit);
    // The copy goes when the run ends; the connection's open file is unlinked, not closed.
    struct RemoveCopy {
        fs::path folder;
        ~RemoveCopy() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } removeCopy{work};
    if (options.gbench) {
        const int rc = runGoogleBenchmark(bench, options);
        benchmark::Shutdown();
        return rc;
    }
    // One warm-up round, untimed: every page of the file mapped and cached, Qt's fonts and
    // pictures loaded, before any figure or floor is timed.
    const int warmups = 1;
    if (!options.only.empty())
        bench.keepOnly(options.only);
    bench.run(options.rounds, warmups);
    bench.print(options.rounds, warmups);
    return bench.failed() ? 1 : 0;
}
