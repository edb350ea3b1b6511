// The associate browse measured on a register of a given size, every figure side by side in one
// process so that their ratios to the floor (a plain SQLite read of the browse query) are taken
// on the same machine at the same moment. At the end the figures, their ratios and the targets
// are printed. Usage: bench_browse --rows=N [--data=FOLDER] [--smoke] [Google Benchmark flags].
#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "logic/BrowseLogic.h"
#include "ui/Rot_Grid.h"
#include "util/Rotinas.h"

#include <QApplication>
#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace reg::bench {

namespace {

const char* const kBrowseQuery = "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate ORDER BY Name";
const char* const kBrowseFields = "Matricula,Name,Gender,Birth,BloodType,Active";
// A prefix that sorts after every generated name, so the search reads every row and finds none.
const char* const kNoPrefix = "ZZZZ";
// A pattern no generated name matches; it has no prefix, so every row goes through the matcher.
const char* const kNoPattern = "%SOUZA%QUINTELA";

const double kNone = std::nan("");

std::size_t gRows = 0;
bool gSmoke = false;

// Every message the program would show goes to standard error and is counted: a benchmark that
// made the program speak has measured something else than its figure.
class StderrKit : public Kit {
public:
    void message(MessageKind, const std::string& text, const std::string& title) override {
        std::fprintf(stderr, "message: %s %s\n", title.c_str(), text.c_str());
        ++messages;
    }
    bool question(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "question: %s\n", text.c_str());
        ++messages;
        return false;
    }
    void endProgram() override { ++messages; }
    Value controlValue(const std::string&, const std::string&) override { return {}; }
    void setControlValue(const std::string&, const std::string&, const Value&) override {}
    void setFocus(const std::string&, const std::string&) override {}
    void releaseWindow(const std::string&) override {}
    int messages = 0;
};

StderrKit gKit;

// Fails the benchmark when the program has shown a message since `before`.
bool silent(benchmark::State& state, int before) {
    if (gKit.messages == before)
        return true;
    state.SkipWithError("the program showed a message (see standard error)");
    return false;
}

// Resident memory of the process, from /proc/self/status: private (anonymous) and file-backed.
struct Resident {
    double anon = 0;
    double file = 0;
};

Resident resident() {
    malloc_trim(0);
    Resident r;
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0;
    std::string unit;
    while (in >> key) {
        if (key == "RssAnon:" && in >> kb >> unit)
            r.anon = kb * 1024;
        else if (key == "RssFile:" && in >> kb >> unit)
            r.file = kb * 1024;
        else
            in.ignore(1 << 20, '\n');
    }
    return r;
}

// The browse of the associates as the main window opens it.
std::unique_ptr<BrowseWindow> openAssociateBrowse() {
    return std::make_unique<BrowseWindow>("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
}

bool checkBrowse(benchmark::State& state, const BrowseWindow& w) {
    if (w.state()._CFIELDS != kBrowseFields) {
        state.SkipWithError("the browse does not read the columns of the floor query");
        return false;
    }
    if (w.state()._ARETURN_SQL.size() != gRows || w.selectedRow() != (gRows ? 1 : 0)) {
        state.SkipWithError("the browse did not load every row with row 1 selected");
        return false;
    }
    return true;
}

// 1. The floor: the browse query through SQLite alone, every column read as text.
void Floor(benchmark::State& state) {
    DbConnection db = CONNECT2DB("KAVET_Idosos.Sqlite");
    std::size_t rows = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.get(), kBrowseQuery, -1, &st, nullptr);
        rows = 0;
        bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
            }
            ++rows;
        }
        sqlite3_finalize(st);
    }
    if (rows != gRows)
        state.SkipWithError("the floor query did not read every row");
    state.counters["text_bytes_per_row"] = rows ? static_cast<double>(bytes) / static_cast<double>(rows) : 0;
}

// 2. MYDB_SELECT of the browse query, as the browse calls it.
void MyDbSelect(benchmark::State& state) {
    const int before = gKit.messages;
    MYDATABASE();
    std::size_t rows = 0;
    for (auto _ : state) {
        std::optional<RowList> list = MYDB_SELECT("Associate", kBrowseFields, "", "Name");
        rows = list ? list->size() : 0;
        benchmark::DoNotOptimize(list);
    }
    if (silent(state, before) && rows != gRows)
        state.SkipWithError("MYDB_SELECT did not read every row");
}

// 3. MONTAGRID: the whole load of the browse, until the grid has its rows and row 1 is selected.
// The window is on the (offscreen) screen, as at a refresh, so a long load paints its progress.
void Montagrid(benchmark::State& state) {
    const int before = gKit.messages;
    std::unique_ptr<BrowseWindow> w = openAssociateBrowse();
    w->window()->show();
    QCoreApplication::processEvents();
    int progressShown = 0;
    QObject::connect(w->window()->findChild<QStatusBar*>(), &QStatusBar::messageChanged,
                     [&](const QString& text) { progressShown += !text.isEmpty(); });
    for (auto _ : state)
        w->MONTAGRID();
    if (silent(state, before))
        checkBrowse(state, *w);
    state.counters["progress_shown"] = benchmark::Counter(progressShown, benchmark::Counter::kAvgIterations);
}

// 4. GRID_QUERY for every cell of one screen of rows, from the middle of the list: the rows the
// browse's grid shows at its opening size.
void GridQueryScreen(benchmark::State& state) {
    const int before = gKit.messages;
    std::unique_ptr<BrowseWindow> w = openAssociateBrowse();
    if (!silent(state, before) || !checkBrowse(state, *w))
        return;
    const auto* grid = w->window()->findChild<QTableView*>(QStringLiteral("Meu_Grid"));
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const std::size_t screen = static_cast<std::size_t>((grid->height() + rowHeight - 1) / rowHeight);
    const BrowseState& s = w->state();
    const std::size_t first = gRows / 2 + 1;
    const std::size_t last = std::min(gRows, first + screen - 1);
    const std::size_t columns = s._AGRIDFIELDS.size();
    for (auto _ : state)
        for (std::size_t r = first; r <= last; ++r)
            for (std::size_t c = 1; c <= columns; ++c)
                benchmark::DoNotOptimize(GRID_QUERY(s, r, c));
    state.counters["cells"] = static_cast<double>((last - first + 1) * columns);
}

// 5. The search over all rows with no row matching.
void searchNoMatch(benchmark::State& state, const char* key) {
    const int before = gKit.messages;
    std::unique_ptr<BrowseWindow> w = openAssociateBrowse();
    if (!silent(state, before) || !checkBrowse(state, *w))
        return;
    const BrowseState& s = w->state();
    // Every row must be read: no name may sort at or after the plain prefix.
    const BrowseRows& rows = s._ARETURN_SQL;
    std::string upper;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ZUPPER_INTO(rows.textView(r, 1), upper);
        if (upper.compare(0, std::string::npos, kNoPrefix) >= 0) {
            state.SkipWithError("a name sorts after the no-match prefix: the search would stop early");
            return;
        }
    }
    std::optional<std::size_t> found;
    bool tooComplex = false;
    for (auto _ : state) {
        found = searchRow(s, key, &tooComplex);
        benchmark::DoNotOptimize(found);
    }
    if (found || tooComplex)
        state.SkipWithError(found ? "the search found a row" : "the search ran out of time or matches");
}

void SearchPrefix(benchmark::State& state) {
    searchNoMatch(state, kNoPrefix);
}
void SearchPattern(benchmark::State& state) {
    searchNoMatch(state, kNoPattern);
}

// 6. Resident memory per loaded row of the browse, taken from the process before and after the
// load. The dictionary is opened afresh first, so that pages of the file mapped by earlier
// benchmarks do not hide the load's own; a first browse has already warmed Qt's caches.
void Memory(benchmark::State& state) {
    const int before = gKit.messages;
    openAssociateBrowse().reset();
    for (auto _ : state) {
        resetMyDatabaseForTests();
        MYDATABASE();
        const Resident start = resident();
        std::unique_ptr<BrowseWindow> w = openAssociateBrowse();
        const Resident loaded = resident();
        if (!silent(state, before) || !checkBrowse(state, *w))
            return;
        const double n = static_cast<double>(gRows);
        state.counters["anon_bytes_per_row"] = (loaded.anon - start.anon) / n;
        state.counters["file_bytes_per_row"] = (loaded.file - start.file) / n;
        state.counters["held_bytes_per_row"] = static_cast<double>(w->state()._ARETURN_SQL.bytesHeld()) / n;
    }
}

// 7. MYDATABASE on the existing file: the dictionary registered and the file opened and checked.
void MyDatabase(benchmark::State& state) {
    const int before = gKit.messages;
    for (auto _ : state) {
        state.PauseTiming();
        resetMyDatabaseForTests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(MYDATABASE());
    }
    silent(state, before);
}

// The figures of the run, by benchmark name, kept as they are reported.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed = true;
            // With repetitions, the median stands for the figure; without, the single run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            Figure& f = figures[name];
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                f.counters[counter] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Figure {
        double seconds = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figure> figures;
    bool failed = false;
};

void printSummary(const RatioReporter& r) {
    auto seconds = [&](const char* name) {
        auto it = r.figures.find(name);
        return it == r.figures.end() ? kNone : it->second.seconds;
    };
    auto counter = [&](const char* name, const char* c) {
        auto it = r.figures.find(name);
        if (it == r.figures.end())
            return kNone;
        auto jt = it->second.counters.find(c);
        return jt == it->second.counters.end() ? kNone : jt->second;
    };
    const double floor = seconds("Floor");
    // The targets are set for a million rows; smaller registers show their ratios only.
    const bool judged = gRows >= 1'000'000 && !gSmoke;
    auto verdict = [&](bool met) { return !judged ? "" : met ? "met" : "MISSED"; };
    std::printf("\nFigures at %zu rows%s\n", gRows, gSmoke ? " (smoke run: one iteration each, not a timing)" : "");
    std::printf("  %-38s %12s %10s %10s\n", "figure", "value", "ratio", "target");
    auto line = [&](const char* label, double value, const char* unit, double ratio, double target) {
        char goal[16] = "";
        if (!std::isnan(target))
            std::snprintf(goal, sizeof goal, "<= %g", target);
        std::printf("  %-38s %9.3f %-2s %10.5f %10s  %s\n", label, value, unit, ratio, goal,
                    std::isnan(target) ? "" : verdict(ratio <= target));
    };
    auto timing = [&](const char* label, const char* name, double target) {
        line(label, seconds(name) * 1e3, "ms", seconds(name) / floor, target);
    };
    timing("floor (SQLite prepare/step)", "Floor", kNone);
    timing("MYDB_SELECT", "MyDbSelect", 1.3);
    timing("MONTAGRID", "Montagrid", 1.4);
    timing("GRID_QUERY, one screen", "GridQueryScreen", 0.001);
    timing("search, prefix, no match", "SearchPrefix", 0.1);
    timing("search, pattern, no match", "SearchPattern", 0.25);
    timing("MYDATABASE, existing file", "MyDatabase", 0.02);
    // Memory ratios are to the row's bytes of column text, as the floor reads them.
    const double text = counter("Floor", "text_bytes_per_row");
    const double anon = counter("Memory", "anon_bytes_per_row");
    const double file = counter("Memory", "file_bytes_per_row");
    const double held = counter("Memory", "held_bytes_per_row");
    line("column text per row (floor)", text, "B", 1, kNone);
    line("resident per row, private", anon, "B", anon / text, 2.5);
    line("resident per row, mapped file pages", file, "B", file / text, kNone);
    line("resident per row, both", anon + file, "B", (anon + file) / text, kNone);
    line("RowList::bytesHeld per row", held, "B", held / text, kNone);
    std::printf("  %-38s %9.0f\n", "cells of one screen", counter("GridQueryScreen", "cells"));
    std::printf("  %-38s %9.1f\n", "progress messages per MONTAGRID", counter("Montagrid", "progress_shown"));
}

} // namespace

} // namespace reg::bench

int main(int argc, char** argv) {
    using namespace reg::bench;
    namespace fs = std::filesystem;
    benchmark::Initialize(&argc, argv);
    fs::path data = fs::current_path() / "data";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.starts_with("--rows="))
            gRows = std::stoul(a.substr(7));
        else if (a.starts_with("--data="))
            data = fs::absolute(a.substr(7));
        else if (a == "--smoke")
            gSmoke = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (gRows == 0) {
        std::fprintf(stderr, "usage: %s --rows=N [--data=FOLDER] [--smoke] [benchmark flags]\n", argv[0]);
        return 2;
    }
    // The browse needs a screen: an offscreen one of 1920 x 1080, as the screen tests use.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" REG_SOURCE_DIR "/tests/offscreen-screen.json", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    reg::setKit(&gKit);

    fs::create_directories(data);
    fs::current_path(associateFolder(data, gRows));

    auto add = [](const char* name, void (*fn)(benchmark::State&), benchmark::TimeUnit unit) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, fn)->Unit(unit)->UseRealTime();
        if (gSmoke)
            b->Iterations(1);
        else
            b->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly();
        return b;
    };
    add("Floor", Floor, benchmark::kMillisecond);
    add("MyDbSelect", MyDbSelect, benchmark::kMillisecond);
    add("Montagrid", Montagrid, benchmark::kMillisecond);
    add("GridQueryScreen", GridQueryScreen, benchmark::kMicrosecond);
    add("SearchPrefix", SearchPrefix, benchmark::kMillisecond);
    add("SearchPattern", SearchPattern, benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Memory", Memory)->Iterations(1);
    add("MyDatabase", MyDatabase, benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter);
    return reporter.failed ? 1 : 0;
}
