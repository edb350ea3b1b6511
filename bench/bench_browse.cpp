// The associate browse measured on a register of a given size. Every figure and its floor run in
// the same rounds of one process, the order rotating from round to round so that no figure always
// runs first; each is timed as the process's CPU time, as wall time and by the main thread's wait
// on the run queue, and its result checked after the timing. At the end: min and median of each
// figure and of each ratio, the targets, and the machine's load before and after. The saves
// write, so the run works on a copy of the generated register. With --gbench the same figures (and
// the opening of the dictionary) run under Google Benchmark instead, one at a time, for profiling. Usage: bench_browse
// --rows=N [--data=FOLDER] [--rounds=N] [--samples] [--smoke]
// [--gbench [benchmark flags]].
#include "Measure.h"
#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "logic/BrowseLogic.h"
#include "logic/Duplicates.h"
#include "logic/ListExport.h"
#include "logic/PrintLayout.h"
#include "ui/Printing.h"
#include "ui/Rot_Grid.h"
#include "util/Rotinas.h"

#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace reg::bench {

namespace {

const char* const kBrowseFields = "Matricula,Name,Gender,Birth,BloodType,Active";
// The floors. Integer columns are read as integers: a floor that converts them to text does work
// the least reader need not do.
const char* const kOpenFloorQuery = "SELECT Matricula, Name FROM Associate ORDER BY Name";
const char* const kOldFloorQuery = "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate ORDER BY Name";
const char* const kRowFloorQuery =
    "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate WHERE Matricula=?";
// The saves' floors: each statement alone, prepared once, as the least a save must write.
const char* const kUpdateFloorQuery = "UPDATE Associate SET Name=? WHERE Matricula=?";
const char* const kDeleteFloorQuery = "DELETE FROM Associate WHERE Matricula=?";
// The sort's floor: the one column the list has not loaded, with the key, in the table's order.
const char* const kBirthFloorQuery = "SELECT Matricula, Birth FROM Associate ORDER BY rowid";
// The export's floor: the list's columns of every row in one plain scan of the table.
const char* const kScanFloorQuery = "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate";
const char* const kExportHeader = "Matriculation,Full Name,Gender,Birth,Blood Type,Active";
// A prefix that sorts after every generated name, so the search reads every row and finds none.
const char* const kNoPrefix = "ZZZZ";
// A pattern no generated name matches; it has no prefix, so every row goes through the matcher.
const char* const kNoPattern = "%SOUZA%QUINTELA";
// Typed into the quick filter one key at a time, as a clerk types it, without its accents.
const char* const kFilterText = "conceicao";
// Screens read per sample of the screen figure: one screen is a few tens of microseconds, too short
// a sample on a machine whose speed wanders from moment to moment.
constexpr std::size_t kScreensPerSample = 100;
constexpr int kPaintTimeoutMs = 20000;

std::size_t gRows = 0;
bool gSmoke = false;
bool gSamples = false;

CountingKit gKit;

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

// The process's resident memory now and at its peak since the peak was last reset, from
// splitmix64, so that the screens read are the same on every run and machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::size_t below(std::size_t n) {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>((z ^ (z >> 31)) % n);
    }

private:
    std::uint64_t state_;
};

// The file system written out, untimed, before every save and its floor: on ext4 a save's sync
// also writes what other processes (a build alongside) left dirty, and would time that writing.
void settleDisk() {
    static const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        ::syncfs(folder);
}

// The PDF printer of the print and of its floor: a file on A4 portrait at the printer's high
// resolution, with the document's name and creator that saveTablePdf gives its own.
std::unique_ptr<QPrinter> pdfPrinter(const char* file, const std::string& title) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setOutputFileName(QString::fromUtf8(file));
    printer->setDocName(QString::fromStdString(title));
    printer->setCreator(QString::fromStdString(_NAMESYSTEM_));
    return printer;
}

// The pages of a PDF as its page objects count them ("/Type /Page", not "/Type /Pages"); -1 when
// the file cannot be read.
long pdfPages(const char* file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return -1;
    const std::string_view tag = "/Type /Page";
    long pages = 0;
    std::string window;
    std::vector<char> chunk(std::size_t{1} << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        window.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        // A tag is judged only with the character after it read; a tag at the very end waits for
        // the next chunk, in the tail kept.
        std::size_t at = 0;
        while ((at = window.find(tag, at)) != std::string::npos && at + tag.size() < window.size()) {
            pages += window[at + tag.size()] != 's';
            at += tag.size();
        }
        window.erase(0, window.size() - std::min(window.size(), tag.size()));
    }
    return pages;
}

// The text of one page (from 1) of a PDF, as pdftotext reads it; "" when it cannot.
std::string pdfPageText(const char* file, std::size_t page) {
    const std::string n = std::to_string(page);
    const std::string command = "pdftotext -q -f " + n + " -l " + n + " '" + file + "' - 2>/dev/null";
    std::string text;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, got);
        ::pclose(out);
    }
    return text;
}

// The browse of the associates as the main window opens it: ROT_GRID("Associate", {}, {}, "Name",
// {}, {}, 1) up to the point where it shows the window.
std::unique_ptr<BrowseWindow> openAssociateBrowse() {
    return std::make_unique<BrowseWindow>("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
}

// What is wrong with an opened browse; "" when it holds every row with row 1 selected.
std::string browseProblem(const BrowseWindow& w) {
    if (!w.window())
        return "the browse did not open";
    if (w.state()._CFIELDS != kBrowseFields)
        return "the browse does not show the columns of the floors (" + w.state()._CFIELDS + ")";
    if (w.state()._ARETURN_SQL.size() != gRows || w.selectedRow() != (gRows ? 1 : 0))
        return "the browse did not load every row with row 1 selected";
    return {};
}

QTableView* gridOf(const BrowseWindow& w) {
    return w.window()->findChild<QTableView*>(QStringLiteral("Meu_Grid"));
}

// Tells a loop to end once the watched widget has painted: the paint is let through, and the
// loop ends after the event that carried it (the backing store flushed with it).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QEventLoop& loop) : loop_(loop) {}
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QEventLoop& loop_;
};

// Runs `action`, then the event loop until `viewport` has been painted (or the time allowed has
// passed); whether it was.
bool paintedAfter(QWidget* viewport, const std::function<void()>& action) {
    QEventLoop loop;
    PaintWatch watch(loop);
    viewport->installEventFilter(&watch);
    QTimer::singleShot(kPaintTimeoutMs, &loop, &QEventLoop::quit);
    action();
    loop.exec();
    viewport->removeEventFilter(&watch);
    return watch.painted;
}

struct Sample {
    double cpu = 0;
    double wall = 0;
    // Time the main thread stood ready while another process had the processor: wall time that
    // measured that process, not ours.
    double queued = 0;
    // Wall time less that wait: the time the work took running, or waiting on what it waits for.
    double own() const { return wall - queued; }
};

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

struct Figure {
    std::string name; // for --gbench
    std::string label;
    std::function<void()> before = [] {}; // set-up, untimed
    std::function<void()> run;            // the timed work
    std::function<std::string()> after;   // checks the result and tidies up, untimed: why it failed, or ""
    std::function<double()> units = [] { return 1.0; }; // units of work of the last sample (screens)
    bool timed = true;                                  // false: only its measures count
    std::vector<Sample> samples{};                      // per unit, one per round
    std::string failure{};
    bool skipped = false; // left out by --only
};

struct Ratio {
    std::string label;
    std::size_t figure = 0;
    std::size_t floor = 0;
    double target = kNone;
    // The floor is the least work the figure itself must do, so a ratio below 1 is a measuring
    // fault; otherwise it is a reference for comparison only.
    bool physical = true;
};

// The figures of the browse and their floors, with everything they share.
class BrowseBench {
public:
    BrowseBench() {
        DSQLite* d = MYDATABASE();
        db_ = d ? sqliteHandle(d->oDb_.get()) : nullptr;
        if (!db_)
            fatal("the register could not be opened as the program opens it");
        // The floors read through the program's own connection, so that they find the file in the
        // same page cache and memory map as the browse does.
        openFloor_ = prepare(kOpenFloorQuery);
        oldFloor_ = prepare(kOldFloorQuery);
        rowFloor_ = prepare(kRowFloorQuery);
        begin_ = prepare("BEGIN");
        commit_ = prepare("COMMIT");
        listWindow_ = openAssociateBrowse();
        if (const std::string why = browseProblem(*listWindow_); !why.empty())
            fatal(why);
        const QTableView* grid = gridOf(*listWindow_);
        const int rowHeight = grid->verticalHeader()->defaultSectionSize();
        screenRows_ =
            std::min<std::size_t>(gRows, static_cast<std::size_t>((grid->height() + rowHeight - 1) / rowHeight));
        columns_ = listWindow_->state()._AGRIDFIELDS.size();
        // The prefix search must read every row: no name may sort at or after its prefix.
        const BrowseRows& rows = listWindow_->state()._ARETURN_SQL;
        std::string upper;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            zupperInto(rows.textView(r, 1), upper);
            if (upper.compare(0, std::string::npos, kNoPrefix) >= 0)
                fatal("a name sorts after the no-match prefix: the search would stop early");
        }
        // What the filter must keep, by a plain reference: the names holding the text once accents
        // are taken off and both are upper-cased.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string plain = ZUPPER(EAC(rows.textView(r, 1)));
            filterFirstRows_ += plain.find(ZUPPER(kFilterText).substr(0, 1)) != std::string::npos;
            filterRows_ += plain.find(ZUPPER(kFilterText)) != std::string::npos;
        }
        prepareSaves();
        prepareSort();
        build();
    }
    ~BrowseBench() { releaseStatements(); }
    BrowseBench(const BrowseBench&) = delete;
    BrowseBench& operator=(const BrowseBench&) = delete;

    std::vector<Figure>& figures() { return figures_; }
    const std::vector<Ratio>& ratios() const { return ratios_; }

    // The floors' statements belong to the program's connection, which must be free of them
    // before the dictionary is dropped.
    void releaseStatements() {
        for (sqlite3_stmt** st : {&openFloor_, &oldFloor_, &rowFloor_, &begin_, &commit_, &insertFloor_, &updateFloor_,
                                  &deleteFloor_, &countRows_, &namesBefore_, &reloadAt_, &birthFloor_, &dupFloor_[0],
                                  &dupFloor_[1], &dupFloor_[2], &scanFloor_}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
    }

    // A new round: the screen figure and its floor read the same fresh places within it.
    void newRound() { ++round_; }

    void runRounds(int rounds, int warmups);
    // Keeps only the figures named (and the floors of their ratios).
    void keepOnly(const std::vector<std::string>& names);
    void print(int rounds, int warmups) const;
    bool failed() const {
        return std::any_of(figures_.begin(), figures_.end(), [](const Figure& f) { return !f.failure.empty(); });
    }

private:
    [[noreturn]] static void fatal(const std::string& why) {
        std::fprintf(stderr, "bench_browse: %s\n", why.c_str());
        std::exit(1);
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            fatal(std::string(sqlite3_errmsg(db_)) + " in " + sql);
        return st;
    }

    std::size_t add(Figure f) {
        figures_.push_back(std::move(f));
        return figures_.size() - 1;
    }

    void build();
    void buildSaves();
    void buildSort();
    void buildFilter(std::size_t open);
    void buildDuplicates();
    void buildExport();
    std::string exportProblem();
    void buildPrint();
    std::string printProblem(const char* file, bool print);
    void pickScreens();
    void prepareSaves();
    void prepareSort();
    std::size_t readKeyAndText(sqlite3_stmt* st, std::size_t& bytes);
    std::int64_t oneNumber(sqlite3_stmt* st);
    std::string nameAfter(std::size_t row) const;
    std::size_t placeOf(const std::string& name);
    void select(std::size_t row);
    std::string listShows(std::size_t rows, std::int64_t key, const std::string& name, bool present, int selected);
    // The moved row selected and its new name given to the form stand-in; after the save, the row
    // given back its name through the list, and the checks of both (`why` the save's, first).
    void prepareMove();
    std::string undoMove(std::string why);
    int stepWrite(sqlite3_stmt* st);
    std::string writeFloorProblem(int restored, const char* what);
    void fillRecord(const std::string& name);
    int selectName(const std::string& name);
    std::size_t rowsByKey(bool oneTransaction);
    std::string rowsFound(const char* what) const {
        return floorRows_ == screenKeys_.size() ? std::string()
                                                : std::string("a screen's row was not found by key (") + what + ")";
    }
    std::string messagesSince(int before, const char* what) const {
        return gKit.messages == before ? std::string() : std::string("the program showed a message during ") + what;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* openFloor_ = nullptr;
    sqlite3_stmt* oldFloor_ = nullptr;
    sqlite3_stmt* rowFloor_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::vector<Figure> figures_;
    std::vector<Ratio> ratios_;
    std::string loadBefore_, loadAfter_;
    double queuedTotal_ = 0;
    double wallTotal_ = 0;
    std::uint64_t sink_ = 0;
    int messagesBefore_ = 0;
    int round_ = 0;
    bool warming_ = false;

    // The list every search reads, opened once.
    std::unique_ptr<BrowseWindow> listWindow_;
    // The filter: a list of its own typed into, and a fresh one for the first key typed.
    std::unique_ptr<BrowseWindow> filterWindow_;
    std::unique_ptr<BrowseWindow> filterFresh_;
    std::size_t filterRows_ = 0;      // rows the whole text keeps
    std::size_t filterFirstRows_ = 0; // rows its first letter keeps
    // The duplicate check: a registered person, typed again three ways.
    Value dupKey_;
    std::string dupName_, dupTypo_, dupCpf_;
    Value dupBirth_;
    std::vector<std::vector<PossibleDuplicate>> dupFound_;
    sqlite3_stmt* dupFloor_[3] = {nullptr, nullptr, nullptr};
    std::size_t screenRows_ = 0;
    std::size_t columns_ = 0;

    // The floors' results, for their checks and for the memory floor.
    std::size_t floorRows_ = 0;
    std::uintmax_t floorBytes_ = 0;
    std::size_t floorNameBytes_ = 0;
    double averageNameBytes_ = 0;

    // The screen figure: a list of its own, and the blocks of rows it has read, so that every
    // screen timed is at a place that list has not read before.
    std::unique_ptr<BrowseWindow> screenWindow_;
    std::set<std::size_t> touchedBlocks_;
    std::vector<std::size_t> screenFirsts_; // first row (from 0) of each screen of the round
    std::vector<std::int64_t> screenKeys_;  // the key of every row of those screens, in order
    std::size_t screenBlocks_ = 0;          // blocks those screens cover
    std::size_t blocksBefore_ = 0;
    std::size_t cells_ = 0;
    std::size_t emptyCells_ = 0;
    std::size_t screensTimed_ = 0;
    std::size_t blocksTimed_ = 0;
    Random random_{20261216};

    // The saves: a list of their own, on which a stand-in for the record form writes what it is
    // told, and the rows they change. Every figure leaves the table as it found it.
    std::unique_ptr<BrowseWindow> saveWindow_;
    sqlite3_stmt* insertFloor_ = nullptr;
    sqlite3_stmt* updateFloor_ = nullptr;
    sqlite3_stmt* deleteFloor_ = nullptr;
    sqlite3_stmt* countRows_ = nullptr;
    sqlite3_stmt* namesBefore_ = nullptr;
    sqlite3_stmt* reloadAt_ = nullptr;
    std::vector<std::pair<std::string, Value>> record_; // a stored associate's fields, key and Name aside
    std::string formName_;                              // the Name the form stand-in writes
    std::string insertName_;                            // sorts near the middle of the list
    std::int64_t movedKey_ = 0;                         // a row near the top, moved near the bottom
    std::string movedName_, movedTo_;
    std::int64_t savedKey_ = 0;
    int saveSelected_ = 0;
    int floorChanges_ = 0;  // rows the floor's timed statement changed
    int floorRestored_ = 0; // and its untimed counterpart

    // The sort: a fresh list for every sample, and the keys in Birth order as SQLite gives them.
    std::unique_ptr<BrowseWindow> sortWindow_;
    sqlite3_stmt* birthFloor_ = nullptr;
    std::size_t birthColumn_ = 0;
    std::vector<std::int64_t> birthOrder_;
    std::int64_t sortSelectedKey_ = 0;

    // The export: a list of its own, written whole to a file in the working folder, and its floor.
    std::unique_ptr<BrowseWindow> exportWindow_;
    sqlite3_stmt* scanFloor_ = nullptr;
    ExportResult exported_ = ExportResult::Failed;
    std::size_t exportTold_ = 0;     // calls of the progress
    std::uintmax_t exportBytes_ = 0; // the file's size, which the floor writes too
    std::size_t exportFigure_ = 0;

    // The print: a list of its own painted whole into a PDF in the working folder, and its floor,
    // which draws as many texts of the same lengths on as many pages.
    std::unique_ptr<BrowseWindow> printWindow_;
    std::unique_ptr<QPrinter> printer_;
    std::size_t printPages_ = 0;               // the list's pages, as pageCount gives them
    std::size_t printTold_ = 0;                // pages the progress was told of
    bool printed_ = false;                     // what painting gave back
    std::vector<std::uint8_t> printLengths_;   // every text a page holds, in UTF-16 units, page by page
    std::vector<std::size_t> printPageTexts_;  // texts on each page
    std::vector<QString> constantTexts_;       // the floor's text of each length
    std::string firstPageText_, lastPageText_; // what the first and last pages must show
    std::uintmax_t printBytes_ = 0;
    std::uintmax_t printFloorBytes_ = 0;
    std::size_t printFigure_ = 0;
    double rssBeforePrint_ = 0;
    double floorScanCpu_ = 0;

    std::unique_ptr<BrowseWindow> opened_;
    std::unique_ptr<BrowseWindow> refreshWindow_;
    int progressShown_ = 0;
    int refreshes_ = 0;
    std::optional<RowList> selected_;
    std::optional<std::size_t> found_;
    bool tooComplex_ = false;
    bool painted_ = false;
    std::size_t paintBlocks_ = 0;
    Resident memoryStart_;

public:
    // Measures for the summary.
    std::vector<double> anonPerRow, filePerRow, heldPerRow;
    std::vector<double> printPeakGrowth;   // bytes above the resident memory before the print
    std::vector<double> printFloorScanCpu; // the floor's SQLite share, seconds
    std::size_t screensPerSample() const { return kScreensPerSample; }
    std::size_t screenRows() const { return screenRows_; }
    std::size_t columns() const { return columns_; }
    double averageNameBytes() const { return averageNameBytes_; }
    double progressPerRefresh() const { return refreshes_ ? static_cast<double>(progressShown_) / refreshes_ : 0; }
    std::size_t paintBlocks() const { return paintBlocks_; }
};

// The six browse columns of the current row, integers as integers, folded into a sum that keeps
// the reads from being optimised away.
std::uint64_t readBrowseColumns(sqlite3_stmt* st) {
    std::uint64_t sum = static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
    const unsigned char* name = sqlite3_column_text(st, 1);
    sum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, 1)) + (name ? name[0] : 0);
    sum += static_cast<std::uint64_t>(sqlite3_column_int64(st, 2));
    const unsigned char* birth = sqlite3_column_text(st, 3);
    sum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, 3)) + (birth ? birth[0] : 0);
    sum += static_cast<std::uint64_t>(sqlite3_column_int64(st, 4));
    sum += static_cast<std::uint64_t>(sqlite3_column_int64(st, 5));
    return sum;
}

// The rows of the round's screens by key, each screen in one read transaction (the least a
// screen's reading needs) or each row in its own. The rows found.
std::size_t BrowseBench::rowsByKey(bool oneTransaction) {
    std::size_t found = 0;
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < screenKeys_.size(); at += screenRows_) {
        if (oneTransaction) {
            sqlite3_step(begin_);
            sqlite3_reset(begin_);
        }
        for (std::size_t k = at; k < at + screenRows_; ++k) {
            sqlite3_bind_int64(rowFloor_, 1, screenKeys_[k]);
            if (sqlite3_step(rowFloor_) == SQLITE_ROW) {
                sum += readBrowseColumns(rowFloor_);
                ++found;
            }
            sqlite3_reset(rowFloor_);
        }
        if (oneTransaction) {
            sqlite3_step(commit_);
            sqlite3_reset(commit_);
        }
    }
    sink_ += sum;
    return found;
}

// Places not read before, fresh for every sample of the screen and of its floors alike: a floor
// that read the figure's own rows just after it (or before) would find them in the processor's
// caches, and its ratio would say which ran first.
void BrowseBench::pickScreens() {
    constexpr std::size_t kBlock = BrowseRows::kBlockRows;
    const std::size_t places = gRows - screenRows_ + 1;
    for (int attempt = 0;; ++attempt) {
        if (!screenWindow_ || attempt > 0) {
            // Every place of this list read, or too few left for a sample: a fresh list.
            screenWindow_ = openAssociateBrowse();
            if (const std::string why = browseProblem(*screenWindow_); !why.empty())
                fatal(why);
            touchedBlocks_.clear();
        }
        std::set<std::size_t> picked;
        screenFirsts_.clear();
        for (int tries = 0; tries < 2000 && screenFirsts_.size() < kScreensPerSample; ++tries) {
            const std::size_t first = random_.below(places);
            const std::size_t b0 = first / kBlock, b1 = (first + screenRows_ - 1) / kBlock;
            // A fetch runs from the screen's first row on, so it may reach into the next block too.
            if (touchedBlocks_.contains(b0) || touchedBlocks_.contains(b1) || touchedBlocks_.contains(b1 + 1) ||
                picked.contains(b0) || picked.contains(b1) || picked.contains(b1 + 1))
                continue;
            picked.insert(b0);
            picked.insert(b1);
            picked.insert(b1 + 1);
            screenFirsts_.push_back(first);
        }
        // A small register has room for fewer screens; a sample then reads what there is.
        const std::size_t enough = std::min<std::size_t>(kScreensPerSample, gRows / (4 * kBlock) + 1);
        if (screenFirsts_.size() >= enough || attempt > 0) {
            if (screenFirsts_.empty())
                fatal("no place of the list is left unread for a screen");
            touchedBlocks_.insert(picked.begin(), picked.end());
            screenBlocks_ = screenFirsts_.size(); // one fetch for each screen, at a place not read before
            break;
        }
    }
    const BrowseRows& rows = screenWindow_->state()._ARETURN_SQL;
    screenKeys_.clear();
    for (std::size_t first : screenFirsts_)
        for (std::size_t r = first; r < first + screenRows_; ++r)
            screenKeys_.push_back(static_cast<std::int64_t>(rows.value(r, 0).num()));
}

// Every row of a statement of a key and a text, read as integer and text; the rows read, and the
// text's bytes into `bytes`.
std::size_t BrowseBench::readKeyAndText(sqlite3_stmt* st, std::size_t& bytes) {
    std::size_t rows = 0;
    std::uint64_t sum = 0;
    bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
        const unsigned char* text = sqlite3_column_text(st, 1);
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 1));
        sum += text ? text[0] : 0;
        ++rows;
    }
    sqlite3_reset(st);
    sink_ += sum;
    return rows;
}

std::int64_t BrowseBench::oneNumber(sqlite3_stmt* st) {
    const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return n;
}

// A name no row has, sorting right after the name of a row (from 0) of the save list, within the
// column's 40 characters.
std::string BrowseBench::nameAfter(std::size_t row) const {
    const BrowseRows& rows = saveWindow_->state()._ARETURN_SQL;
    for (std::size_t r = row; r < rows.size(); ++r)
        if (const std::string_view name = rows.textView(r, 1); name.size() <= 36)
            return std::string(name) + " Bis";
    fatal("no name is short enough to make a new one of");
}

// The place (from 0) of a name in the order a reload reads, asked of the table itself.
std::size_t BrowseBench::placeOf(const std::string& name) {
    sqlite3_bind_text(namesBefore_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    return static_cast<std::size_t>(oneNumber(namesBefore_));
}

// Selects a row (from 0) of the save list, as a click would.
void BrowseBench::select(std::size_t row) {
    QTableView* grid = gridOf(*saveWindow_);
    grid->selectionModel()->setCurrentIndex(grid->model()->index(static_cast<int>(row), 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Selects the row of a name; gives the row selected (from 1).
int BrowseBench::selectName(const std::string& name) {
    const std::size_t at = placeOf(name);
    select(at);
    return static_cast<int>(at) + 1;
}

void BrowseBench::prepareMove() {
    messagesBefore_ = gKit.messages;
    saveSelected_ = selectName(movedName_);
    formName_ = movedTo_;
}

std::string BrowseBench::undoMove(std::string why) {
    saveSelected_ = selectName(movedTo_);
    formName_ = movedName_;
    saveWindow_->OPER_TABLE("Update");
    if (why.empty())
        why = messagesSince(messagesBefore_, "the update or its undoing");
    if (why.empty())
        why = listShows(gRows, movedKey_, movedName_, true, saveSelected_);
    return why;
}

// The stored associate's fields and the given name into the record buffer, as the form would.
void BrowseBench::fillRecord(const std::string& name) {
    for (const auto& [field, value] : record_)
        MYDB_FIELDVALUE("Associate", field, value);
    MYDB_FIELDVALUE("Associate", "Name", Value{name});
}

// Steps a floor's write once; the rows it changed, or -1 when it failed.
int BrowseBench::stepWrite(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? sqlite3_changes(db_) : -1;
}

std::string BrowseBench::writeFloorProblem(int restored, const char* what) {
    if (floorChanges_ != 1 || restored != 1)
        return std::string("the floor's ") + what + " or its undoing did not change one row";
    if (oneNumber(countRows_) != static_cast<std::int64_t>(gRows))
        return std::string("the floor's ") + what + " did not leave the table as it was";
    return {};
}

// What the save list shows that a reload would not: the row count, the row of `key` at its name's
// place in the order (or gone from it), that row's cells, the rows about it and the list's ends,
// and the row selected. "" when it shows what a reload would.
std::string BrowseBench::listShows(std::size_t expected, std::int64_t key, const std::string& name, bool present,
                                   int selected) {
    const BrowseState& s = saveWindow_->state();
    const BrowseRows& rows = s._ARETURN_SQL;
    const auto n = static_cast<std::size_t>(oneNumber(countRows_));
    if (n != expected)
        return "the table holds " + std::to_string(n) + " rows, not " + std::to_string(expected);
    if (rows.size() != n || gridOf(*saveWindow_)->model()->rowCount() != static_cast<int>(n))
        return "the list does not hold the table's " + std::to_string(n) + " rows";
    const std::size_t at = placeOf(name);
    const auto keyAt = [&rows](std::size_t r) { return static_cast<std::int64_t>(rows.numberAt(r, 0)); };
    if (present) {
        if (at >= n || keyAt(at) != key || rows.textView(at, 1) != name)
            return "the row saved is not at its place in the order";
        if (GRID_QUERY(s, at + 1, 2) != name)
            return "the row saved shows another name";
        for (std::size_t c = 1; c <= columns_; ++c)
            if (GRID_QUERY(s, at + 1, c).empty())
                return "a cell of the row saved is empty";
    } else if (at < n && keyAt(at) == key) {
        return "the row deleted is still in the list";
    }
    for (const std::size_t r : {std::size_t{0}, at > 0 ? at - 1 : 0, at, at + 1, n - 1}) {
        if (r >= n)
            continue;
        sqlite3_bind_int64(reloadAt_, 1, static_cast<sqlite3_int64>(r));
        const bool same =
            sqlite3_step(reloadAt_) == SQLITE_ROW && sqlite3_column_int64(reloadAt_, 0) == keyAt(r) &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(reloadAt_, 1)),
                             static_cast<std::size_t>(sqlite3_column_bytes(reloadAt_, 1))) == rows.textView(r, 1);
        sqlite3_reset(reloadAt_);
        if (!same)
            return "row " + std::to_string(r + 1) + " differs from a reload's";
    }
    if (saveWindow_->selectedRow() != selected)
        return "row " + std::to_string(selected) + " is not the one selected";
    return {};
}

void BrowseBench::prepareSaves() {
    saveWindow_ = openAssociateBrowse();
    if (const std::string why = browseProblem(*saveWindow_); !why.empty())
        fatal(why);
    // The record form's stand-in: the record is in the buffer (defaults, or the row read), and it
    // writes it as the form does on OK.
    saveWindow_->setFormOpener(
        [this](const std::string& table, const std::string& operation, std::optional<double>, std::optional<double>) {
            if (operation == "Insert")
                fillRecord(formName_);
            else if (operation == "Update")
                MYDB_FIELDVALUE(table, "Name", Value{formName_});
            const std::string condition = operation == "Insert" ? "" : MYDB_MOUNTWHERE(table);
            return MYDB_OPERATION(operation, table, condition) ? operation : std::string();
        });
    countRows_ = prepare("SELECT count(*) FROM Associate");
    namesBefore_ = prepare("SELECT count(*) FROM Associate WHERE Name < ?");
    reloadAt_ = prepare("SELECT Matricula, Name FROM Associate ORDER BY Name LIMIT 1 OFFSET ?");
    updateFloor_ = prepare(kUpdateFloorQuery);
    deleteFloor_ = prepare(kDeleteFloorQuery);

    // The insert lands mid-list; the update takes a row a tenth down to nine tenths down.
    const BrowseRows& rows = saveWindow_->state()._ARETURN_SQL;
    insertName_ = nameAfter(gRows / 2);
    movedKey_ = static_cast<std::int64_t>(rows.numberAt(gRows / 10, 0));
    movedName_ = rows.textView(gRows / 10, 1);
    movedTo_ = nameAfter(gRows * 9 / 10);
    for (const std::string* name : {&insertName_, &movedTo_})
        if (const std::size_t at = placeOf(*name); at < rows.size() && rows.textView(at, 1) == *name)
            fatal("the name " + *name + " is taken");

    // A stored associate's other fields, written again under the new name by every insert.
    const auto model = static_cast<std::int64_t>(rows.numberAt(gRows / 2, 0));
    if (!recordOperation(Operation::Read, "Associate", "Matricula=" + std::to_string(model)))
        fatal("an associate could not be read as the form reads it");
    for (const FieldDesc& f : *MYDB_TABSTRUCT("Associate"))
        if (!f.lVirtual && !f.lPrimaryKey && f.cName != "Name")
            record_.emplace_back(f.cName, f.xValue);
    // The floor's insert writes the same row in the same literals as the record operation.
    recordOperation(Operation::Start, "Associate");
    fillRecord(insertName_);
    std::string columns, values;
    for (const FieldDesc& f : *MYDB_TABSTRUCT("Associate")) {
        if (f.lVirtual || (f.lPrimaryKey && f.lAutoInc))
            continue;
        columns += (columns.empty() ? "" : ",") + f.cName;
        values += (values.empty() ? "" : ",") + C2SQL(f.xValue, registerDialect());
    }
    insertFloor_ = prepare(("INSERT INTO Associate(" + columns + ") VALUES(" + values + ")").c_str());
    if (gKit.messages != 0)
        fatal("the program showed a message while the saves were set up");
}

void BrowseBench::prepareSort() {
    birthFloor_ = prepare(kBirthFloorQuery);
    const std::vector<GridColumn>& columns = listWindow_->state()._AGRIDFIELDS;
    const auto birth =
        std::find_if(columns.begin(), columns.end(), [](const GridColumn& c) { return c.cName == "Birth"; });
    if (birth == columns.end())
        fatal("the list has no Birth column");
    birthColumn_ = static_cast<std::size_t>(birth - columns.begin());
    if (listWindow_->state()._ARETURN_SQL.isLoaded(birthColumn_))
        fatal("the list loads Birth, so its sort would not read the column");
    // The order a reload by Birth would give, for the sort's check; the saves leave the table as
    // they found it, so it holds for every round.
    sqlite3_stmt* st = prepare("SELECT Matricula FROM Associate ORDER BY Birth, Matricula");
    while (sqlite3_step(st) == SQLITE_ROW)
        birthOrder_.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (birthOrder_.size() != gRows)
        fatal("the rows could not be read in Birth order");
}

void BrowseBench::buildSaves() {
    // Each save's floor is its statement alone, prepared once and stepped in the connection's own
    // transaction, with its journal and syncs: the least a save can write. Each figure and floor
    // undoes its change untimed, the figures through the list again, so every round starts alike.
    const std::size_t insertFloor = add({
        .name = "InsertFloor",
        .label = "floor: INSERT of a row, prepared",
        .before = settleDisk,
        .run = [this] { floorChanges_ = stepWrite(insertFloor_); },
        .after =
            [this] {
                sqlite3_bind_int64(deleteFloor_, 1, sqlite3_last_insert_rowid(db_));
                return writeFloorProblem(stepWrite(deleteFloor_), "insert");
            },
    });
    const std::size_t insert = add({
        .name = "SaveInsert",
        .label = "save: Insert -> list usable",
        .before =
            [this] {
                messagesBefore_ = gKit.messages;
                formName_ = insertName_;
                settleDisk();
            },
        .run = [this] { saveWindow_->OPER_TABLE("Insert"); },
        .after =
            [this] {
                savedKey_ = lastInsertedRowid();
                std::string why = listShows(gRows + 1, savedKey_, insertName_, true, 1);
                selectName(insertName_);
                saveWindow_->OPER_TABLE("Delete");
                if (why.empty())
                    why = messagesSince(messagesBefore_, "the insert or its undoing");
                if (why.empty())
                    why = listShows(gRows, savedKey_, insertName_, false, 1);
                return why;
            },
    });
    const std::size_t updateFloor = add({
        .name = "UpdateFloor",
        .label = "floor: UPDATE of Name, prepared",
        .before =
            [this] {
                sqlite3_bind_text(updateFloor_, 1, movedTo_.data(), static_cast<int>(movedTo_.size()), SQLITE_STATIC);
                sqlite3_bind_int64(updateFloor_, 2, movedKey_);
                settleDisk();
            },
        .run = [this] { floorChanges_ = stepWrite(updateFloor_); },
        .after =
            [this] {
                sqlite3_bind_text(updateFloor_, 1, movedName_.data(), static_cast<int>(movedName_.size()),
                                  SQLITE_STATIC);
                return writeFloorProblem(stepWrite(updateFloor_), "update");
            },
    });
    const std::size_t update = add({
        .name = "SaveUpdate",
        .label = "save: Update (moved) -> list usable",
        .before =
            [this] {
                prepareMove();
                settleDisk();
            },
        .run = [this] { saveWindow_->OPER_TABLE("Update"); },
        .after = [this] { return undoMove(listShows(gRows, movedKey_, movedTo_, true, saveSelected_)); },
    });
    const std::size_t deleteFloor = add({
        .name = "DeleteFloor",
        .label = "floor: DELETE by key, prepared",
        .before =
            [this] {
                floorRestored_ = stepWrite(insertFloor_);
                sqlite3_bind_int64(deleteFloor_, 1, sqlite3_last_insert_rowid(db_));
                settleDisk();
            },
        .run = [this] { floorChanges_ = stepWrite(deleteFloor_); },
        .after = [this] { return writeFloorProblem(floorRestored_, "delete"); },
    });
    const std::size_t remove = add({
        .name = "SaveDelete",
        .label = "save: Delete -> list usable",
        .before =
            [this] {
                messagesBefore_ = gKit.messages;
                formName_ = insertName_;
                saveWindow_->OPER_TABLE("Insert");
                savedKey_ = lastInsertedRowid();
                selectName(insertName_);
                settleDisk();
            },
        .run = [this] { saveWindow_->OPER_TABLE("Delete"); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the delete or the insert before it");
                if (why.empty())
                    why = listShows(gRows, savedKey_, insertName_, false, 1);
                return why;
            },
    });
    // The same update as the user sees it: the list on the screen, from OK to the grid painted
    // again (offscreen), the save's row moved out of sight and another row in its place.
    const std::size_t updatePainted = add({
        .name = "SaveUpdatePainted",
        .label = "save: Update (moved) -> list painted",
        .before =
            [this] {
                saveWindow_->window()->centreOnScreen();
                saveWindow_->window()->show();
                QCoreApplication::processEvents();
                prepareMove();
                QCoreApplication::processEvents();
                settleDisk();
            },
        .run =
            [this] {
                painted_ =
                    paintedAfter(gridOf(*saveWindow_)->viewport(), [this] { saveWindow_->OPER_TABLE("Update"); });
            },
        .after =
            [this] {
                std::string why = painted_ ? listShows(gRows, movedKey_, movedTo_, true, saveSelected_)
                                           : std::string("the grid did not paint again after the save");
                why = undoMove(why);
                saveWindow_->window()->hide();
                QCoreApplication::processEvents();
                return why;
            },
    });
    ratios_.push_back({"save Insert / INSERT floor", insert, insertFloor, 5.0, true});
    ratios_.push_back({"save Update / UPDATE floor", update, updateFloor, 5.0, true});
    ratios_.push_back({"save Delete / DELETE floor", remove, deleteFloor, 5.0, true});
    ratios_.push_back({"save Update painted / UPDATE floor", updatePainted, updateFloor, kNone, true});
}

void BrowseBench::buildSort() {
    const std::size_t floor = add({
        .name = "BirthFloor",
        .label = "floor: Matricula, Birth by rowid",
        .run =
            [this] {
                std::size_t bytes = 0;
                floorRows_ = readKeyAndText(birthFloor_, bytes);
            },
        .after =
            [this] { return floorRows_ == gRows ? std::string() : std::string("the floor did not read every row"); },
    });
    // A fresh list for every sample, as the user finds it, so that each sort reads the column.
    const std::size_t sort = add({
        .name = "SortBirth",
        .label = "sort by Birth (sortBy, fresh list)",
        .before =
            [this] {
                sortWindow_.reset();
                sortWindow_ = openAssociateBrowse();
                if (const std::string why = browseProblem(*sortWindow_); !why.empty())
                    fatal(why);
                sortSelectedKey_ = static_cast<std::int64_t>(sortWindow_->state()._ARETURN_SQL.numberAt(0, 0));
                messagesBefore_ = gKit.messages;
            },
        .run = [this] { sortWindow_->sortBy(static_cast<int>(birthColumn_)); },
        .after =
            [this] {
                const BrowseState& s = sortWindow_->state();
                const BrowseRows& rows = s._ARETURN_SQL;
                std::string why = messagesSince(messagesBefore_, "the sort");
                if (why.empty() && (s.nSortColumn != birthColumn_ || s.lSortDescending))
                    why = "the list is not noted as sorted upwards by Birth";
                if (why.empty() && rows.size() != gRows)
                    why = "the sort changed the number of rows";
                for (std::size_t r = 0; why.empty() && r < rows.size(); ++r)
                    if (static_cast<std::int64_t>(rows.numberAt(r, 0)) != birthOrder_[r])
                        why = "row " + std::to_string(r + 1) + " is not where ORDER BY Birth puts it";
                const int selected = sortWindow_->selectedRow();
                if (why.empty() &&
                    (selected <= 0 || static_cast<std::int64_t>(rows.numberAt(static_cast<std::size_t>(selected - 1),
                                                                              0)) != sortSelectedKey_))
                    why = "the record selected before the sort is no longer selected";
                sortWindow_.reset();
                return why;
            },
    });
    ratios_.push_back({"sort by Birth / Birth floor", sort, floor, 2.0, true});
}

void BrowseBench::buildFilter(std::size_t open) {
    auto filterBox = [](BrowseWindow& b) {
        auto* box = b.window() ? b.window()->findChild<QLineEdit*>(QStringLiteral("tbox_QuickFilter")) : nullptr;
        if (!box)
            fatal("the list has no filter box");
        return box;
    };
    // Keys typed into a list that has been filtered before: what each key costs while a clerk types.
    const std::size_t keys = add({
        .name = "FilterKeys",
        .label = "filter, one key (\"conceicao\")",
        .before =
            [this, filterBox] {
                if (!filterWindow_) {
                    filterWindow_ = openAssociateBrowse();
                    filterBox(*filterWindow_)->insert(QStringLiteral("x"));
                }
                filterBox(*filterWindow_)->clear();
                messagesBefore_ = gKit.messages;
            },
        .run =
            [this, filterBox] {
                QLineEdit* box = filterBox(*filterWindow_);
                for (const char* c = kFilterText; *c; ++c)
                    box->insert(QString(QChar(*c)));
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the filter");
                const BrowseRows& rows = filterWindow_->state()._ARETURN_SQL;
                if (why.empty() && (rows.size() != filterRows_ || rows.wholeSize() != gRows))
                    why =
                        "the filter kept " + std::to_string(rows.size()) + " rows, not " + std::to_string(filterRows_);
                if (why.empty() && filterRows_ > 0 && filterWindow_->selectedRow() < 1)
                    why = "no row is selected";
                return why;
            },
        .units = [] { return static_cast<double>(std::strlen(kFilterText)); },
    });
    // Coming to the filter box of a list just opened, which folds every name once, as the focus
    // event does it; then the first key typed there.
    auto arrive = [filterBox](BrowseWindow& b) {
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(filterBox(b), &focus);
        QCoreApplication::processEvents();
    };
    const std::size_t arrival = add({
        .name = "FilterArrive",
        .label = "filter box given the focus, fresh list",
        .before =
            [this] {
                filterFresh_.reset();
                filterFresh_ = openAssociateBrowse();
                QCoreApplication::processEvents();
                messagesBefore_ = gKit.messages;
            },
        .run = [this, arrive] { arrive(*filterFresh_); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the filter's preparation");
                const BrowseState& s = filterFresh_->state();
                if (why.empty() &&
                    (s.filterIndex.stamp != s._ARETURN_SQL.stamp() || s.filterIndex.starts.size() != gRows + 1))
                    why = "the focus did not prepare the filter";
                filterFresh_.reset();
                return why;
            },
    });
    const std::size_t first = add({
        .name = "FilterFirstKey",
        .label = "filter, first key after the focus",
        .before =
            [this, arrive] {
                filterFresh_.reset();
                filterFresh_ = openAssociateBrowse();
                arrive(*filterFresh_);
                messagesBefore_ = gKit.messages;
            },
        .run = [this, filterBox] { filterBox(*filterFresh_)->insert(QString(QChar(kFilterText[0]))); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the filter");
                if (why.empty() && filterFresh_->state()._ARETURN_SQL.size() != filterFirstRows_)
                    why = "the first key kept " + std::to_string(filterFresh_->state()._ARETURN_SQL.size()) +
                          " rows, not " + std::to_string(filterFirstRows_);
                filterFresh_.reset();
                return why;
            },
    });
    ratios_.push_back({"filter key / open", keys, open, 0.1, false});
    ratios_.push_back({"first filter key / open", first, open, 0.1, false});
    ratios_.push_back({"filter box focused / open", arrival, open, kNone, false});
}

void BrowseBench::buildDuplicates() {
    // A person of the register typed again: in small letters without accents (found by name), with
    // its last letter wrong and the same birth date (found by birth and name), and as a new name
    // with its CPF (found by CPF). Each check is typed in full: name, birth date and CPF.
    const BrowseRows& rows = listWindow_->state()._ARETURN_SQL;
    const std::size_t at = rows.size() / 3;
    const std::string name(rows.textView(at, 1));
    dupKey_ = rows.value(at, 0);
    const std::optional<RowList> person =
        MYDB_SELECT("Associate", "Birth,Cpf", "Matricula=" + C2SQL(dupKey_, registerDialect()));
    if (!person || person->size() != 1)
        fatal("the person to type again could not be read");
    dupBirth_ = person->value(0, 0);
    dupCpf_ = SQL2STRING(person->value(0, 1));
    dupName_ = ZLOWER(EAC(name));
    dupTypo_ = name;
    dupTypo_.back() = dupTypo_.back() == 'x' ? 'y' : 'x';
    // The floor: the three indexes searched once each for an equal value, prepared statements.
    dupFloor_[0] = prepare("SELECT Matricula FROM Associate WHERE Cpf=?");
    dupFloor_[1] = prepare("SELECT Matricula, Name FROM Associate WHERE Birth=?");
    dupFloor_[2] = prepare("SELECT Matricula FROM Associate WHERE Name=?");
    const std::size_t floor = add({
        .name = "DuplicateFloor",
        .label = "floor: Cpf, Birth, Name searched by =",
        .run =
            [this] {
                // The date as its literal writes it, without the quotes.
                const std::string literal = C2SQL(dupBirth_, registerDialect());
                const std::string birth = literal.substr(1, literal.size() - 2);
                for (int check = 0; check < 3; ++check) {
                    sqlite3_bind_text(dupFloor_[0], 1, dupCpf_.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(dupFloor_[1], 1, birth.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(dupFloor_[2], 1, dupName_.c_str(), -1, SQLITE_STATIC);
                    for (sqlite3_stmt* st : dupFloor_) {
                        while (sqlite3_step(st) == SQLITE_ROW)
                            sink_ += static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
                        sqlite3_reset(st);
                    }
                }
            },
        .after = [] { return std::string(); },
        .units = [] { return 3.0; },
    });
    const std::size_t check = add({
        .name = "DuplicateCheck",
        .label = "duplicate check, one person",
        .before = [this] { messagesBefore_ = gKit.messages; },
        .run =
            [this] {
                const Value otherBirth{Date::fromYmd(1901, 1, 1)};
                dupFound_ = {findDuplicates("Associate", dupName_, otherBirth, "11144477735"),
                             findDuplicates("Associate", dupTypo_, dupBirth_, "11144477735"),
                             findDuplicates("Associate", "Nobody Atall Xyz", otherBirth, dupCpf_)};
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the duplicate check");
                const char* reasons[] = {"Same name", "Same birth date, similar name", "Same CPF"};
                for (std::size_t i = 0; why.empty() && i < 3; ++i) {
                    const bool found = std::any_of(dupFound_[i].begin(), dupFound_[i].end(), [&](const auto& d) {
                        return d.key == dupKey_ && d.reason == reasons[i];
                    });
                    if (!found)
                        why = std::string("the check did not find the person by \"") + reasons[i] + "\"";
                }
                return why;
            },
        .units = [] { return 3.0; },
    });
    ratios_.push_back({"duplicate check / floor", check, floor, kNone, true});
}

// What is wrong with the file the export wrote; "" when it holds the header and every row of
// the list in its order (the generated names hold no separator, quote or line break, so a line is
// a record and its second field the name).
std::string BrowseBench::exportProblem() {
    if (exported_ != ExportResult::Done)
        return "the export did not complete";
    if (exportTold_ < gRows / 500)
        return "the export did not tell its progress";
    const BrowseRows& rows = exportWindow_->state()._ARETURN_SQL;
    std::ifstream in("export.csv", std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != std::string(kExportHeader) + "\r")
        return "the export's header is not the list's captions";
    std::size_t row = 0;
    for (; std::getline(in, line); ++row) {
        if (row >= rows.size() || line.empty() || line.back() != '\r')
            return "the export holds more records than the list, or one not ended by CRLF";
        if (row == 0 || row == rows.size() / 2 || row + 1 == rows.size()) {
            const std::string start = std::to_string(static_cast<std::int64_t>(rows.numberAt(row, 0))) + "," +
                                      std::string(rows.textView(row, 1)) + ",";
            if (!line.starts_with(start))
                return "record " + std::to_string(row + 1) + " is not the list's row";
        }
    }
    if (row != rows.size())
        return "the export holds " + std::to_string(row) + " records, not " + std::to_string(rows.size());
    return {};
}

void BrowseBench::buildExport() {
    exportWindow_ = openAssociateBrowse();
    if (const std::string why = browseProblem(*exportWindow_); !why.empty())
        fatal(why);
    scanFloor_ = prepare(kScanFloorQuery);
    // First in the list, so that the warm-up round has written the file before the floor writes
    // as many bytes.
    const std::size_t figure = add({
        .name = "ExportCsv",
        .label = "export the list to CSV (exportList)",
        .before =
            [this] {
                messagesBefore_ = gKit.messages;
                exportTold_ = 0;
                settleDisk();
            },
        .run =
            [this] {
                exported_ = exportList(exportWindow_->state(), "export.csv", {},
                                       [this](std::size_t, std::size_t) { return ++exportTold_ > 0; });
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the export");
                if (why.empty())
                    why = exportProblem();
                std::error_code ec;
                exportBytes_ = std::filesystem::file_size("export.csv", ec);
                std::filesystem::remove("export.csv", ec);
                return why;
            },
    });
    // The least an export can do: read the list's columns of every row (one scan of the table, in
    // its own order, integers as integers), and write as many bytes to a new file in 1 MiB blocks,
    // on the disk (one fsync) and in place under its name, as the export's file is.
    const std::size_t floor = add({
        .name = "ExportFloor",
        .label = "floor: scan the columns, write the bytes",
        .before = settleDisk,
        .run =
            [this] {
                std::size_t rows = 0;
                std::uint64_t sum = 0;
                while (sqlite3_step(scanFloor_) == SQLITE_ROW) {
                    sum += readBrowseColumns(scanFloor_);
                    ++rows;
                }
                sqlite3_reset(scanFloor_);
                floorRows_ = rows;
                sink_ += sum;
                static const std::string block(std::size_t{1} << 20, 'x');
                const int fd = ::open("floor.part", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                floorBytes_ = 0;
                for (std::uintmax_t left = exportBytes_; fd >= 0 && left > 0;) {
                    const ssize_t n = ::write(fd, block.data(), std::min<std::uintmax_t>(left, block.size()));
                    if (n <= 0)
                        break;
                    left -= static_cast<std::uintmax_t>(n);
                    floorBytes_ += static_cast<std::uintmax_t>(n);
                }
                if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename("floor.part", "floor.csv") != 0)
                    floorBytes_ = 0;
            },
        .after =
            [this] {
                std::error_code ec;
                std::filesystem::remove("floor.csv", ec);
                if (floorRows_ != gRows)
                    return std::string("the floor did not read every row");
                if (exportBytes_ == 0 || floorBytes_ != exportBytes_)
                    return std::string("the floor did not write the export's bytes");
                return std::string();
            },
    });
    exportFigure_ = figure;
    ratios_.push_back({"export / export floor", figure, floor, kNone, true});
}

// What is wrong with a PDF of the list; "" when it has the list's pages, is of a size that holds
// their texts, and (the print's, not the floor's) shows the first row on its first page and the
// last row on its last page.
std::string BrowseBench::printProblem(const char* file, bool print) {
    const long pages = pdfPages(file);
    if (pages != static_cast<long>(printPages_))
        return std::string(file) + " has " + std::to_string(pages) + " pages, not " + std::to_string(printPages_);
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    // At least a byte for each text drawn: a smaller PDF cannot hold them all.
    const std::uintmax_t least = printLengths_.size();
    if (ec || bytes < least)
        return std::string(file) + " is too small to hold the list's text";
    if (print && !firstPageText_.empty()) {
        if (pdfPageText(file, 1).find(firstPageText_) == std::string::npos)
            return "the first page does not show the first row (" + firstPageText_ + ")";
        if (pdfPageText(file, printPages_).find(lastPageText_) == std::string::npos)
            return "the last page does not show the last row (" + lastPageText_ + ")";
    }
    (print ? printBytes_ : printFloorBytes_) = bytes;
    return {};
}

void BrowseBench::buildPrint() {
    printWindow_ = openAssociateBrowse();
    if (const std::string why = browseProblem(*printWindow_); !why.empty())
        fatal(why);
    const BrowseState& s = printWindow_->state();
    const PrintTable table = listTable(s);
    printPages_ = pageCount(*pdfPrinter("unused.pdf", table.cTitle), table);
    // The texts the print draws, by their lengths: on each page the program's name, the date, the
    // title and subtitle, "Page n of m" and the captions, then the cells of the page's rows, read
    // once here (untimed) as the print reads them. The floor spreads the rows evenly over the
    // same number of pages: as many texts of the same lengths in all.
    auto units = [](const std::string& text) {
        return static_cast<std::uint8_t>(std::min<qsizetype>(QString::fromStdString(text).size(), 255));
    };
    std::vector<std::uint8_t> pageLengths = {units(_NAMESYSTEM_), units(dateToText(today())), units(table.cTitle)};
    for (const std::string& line : table.aSubtitle)
        pageLengths.push_back(units(line));
    for (const PrintColumn& c : table.aColumns)
        pageLengths.push_back(units(c.cCaption));
    {
        const BrowseRows::ReadAhead quick(s._ARETURN_SQL, 4096);
        for (std::size_t page = 0; page < printPages_; ++page) {
            const std::size_t first = page * table.nRows / printPages_, last = (page + 1) * table.nRows / printPages_;
            printLengths_.insert(printLengths_.end(), pageLengths.begin(), pageLengths.end());
            printLengths_.push_back(units(pageOfPages(page + 1, printPages_)));
            for (std::size_t r = first; r < last; ++r)
                for (std::size_t c = 0; c < table.aColumns.size(); ++c)
                    printLengths_.push_back(units(table.cell(r, c)));
            printPageTexts_.push_back(pageLengths.size() + 1 + (last - first) * table.aColumns.size());
        }
    }
    const QString constant = QStringLiteral("Maria da Conceição Gonçalves Magalhães 0123456789 ").repeated(6);
    for (qsizetype n = 0; n <= 255; ++n)
        constantTexts_.push_back(constant.left(n));
    // The first and last rows by their key and the first word of their name: a long name may be
    // cut short on paper.
    const auto rowText = [&table](std::size_t r) {
        const std::string name = table.cell(r, 1);
        return table.cell(r, 0) + " " + name.substr(0, name.find(' '));
    };
    if (table.nRows > 0) {
        firstPageText_ = rowText(0);
        lastPageText_ = rowText(table.nRows - 1);
    }

    const std::size_t figure = add({
        .name = "PrintPdf",
        .label = "print the list to PDF (paintTable)",
        .before =
            [this] {
                messagesBefore_ = gKit.messages;
                printTold_ = 0;
                printer_ = pdfPrinter("print.pdf", printWindow_->state().cTitle);
                settleDisk();
                malloc_trim(0);
                rssBeforePrint_ = statusBytes("VmRSS:");
                if (!resetPeakResident())
                    rssBeforePrint_ = kNone;
            },
        .run =
            [this] {
                printed_ = paintTable(*printer_, listTable(printWindow_->state()), {}, std::nullopt,
                                      [this](std::size_t, std::size_t) { return ++printTold_ > 0; });
            },
        .after =
            [this] {
                const double peak = statusBytes("VmHWM:");
                printer_.reset();
                std::string why = messagesSince(messagesBefore_, "the print");
                if (why.empty() && !printed_)
                    why = "the print did not complete";
                if (why.empty() && printTold_ != printPages_)
                    why = "the print told its progress " + std::to_string(printTold_) + " times, not once a page";
                if (why.empty())
                    why = printProblem("print.pdf", true);
                if (why.empty() && !warming_ && !std::isnan(rssBeforePrint_))
                    printPeakGrowth.push_back(peak - rssBeforePrint_);
                std::error_code ec;
                std::filesystem::remove("print.pdf", ec);
                return why;
            },
    });
    // The least a print can do: read the list's columns of every row (one scan of the table, as the
    // export's floor) and draw as many texts of the same lengths on as many pages of a PDF, each at
    // a point in one font, with no measuring, no alignment and no cutting short.
    const std::size_t floor = add({
        .name = "PrintFloor",
        .label = "floor: scan the columns, draw the texts",
        .before =
            [this] {
                printer_ = pdfPrinter("floor.pdf", printWindow_->state().cTitle);
                settleDisk();
            },
        .run =
            [this] {
                const double cpu0 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
                std::size_t rows = 0;
                std::uint64_t sum = 0;
                while (sqlite3_step(scanFloor_) == SQLITE_ROW) {
                    sum += readBrowseColumns(scanFloor_);
                    ++rows;
                }
                sqlite3_reset(scanFloor_);
                floorRows_ = rows;
                sink_ += sum;
                floorScanCpu_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;

                QPainter p;
                if (!p.begin(printer_.get())) {
                    printed_ = false;
                    return;
                }
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPointSizeF(9.5);
                font.setStyleStrategy(QFont::PreferNoShaping);
                font = QFont(font, printer_.get());
                p.setFont(font);
                const double width = printer_->pageLayout().paintRectPixels(printer_->resolution()).width();
                const double line = QFontMetricsF(font, printer_.get()).height() * 1.3;
                const double column = width / static_cast<double>(columns_);
                const std::uint8_t* length = printLengths_.data();
                for (std::size_t page = 0; page < printPageTexts_.size(); ++page) {
                    if (page > 0)
                        printer_->newPage();
                    for (std::size_t k = 0; k < printPageTexts_[page]; ++k, ++length)
                        p.drawText(QPointF(static_cast<double>(k % columns_) * column,
                                           line * static_cast<double>(k / columns_ + 1)),
                                   constantTexts_[*length]);
                }
                printed_ = p.end();
            },
        .after =
            [this] {
                printer_.reset();
                std::string why;
                if (floorRows_ != gRows)
                    why = "the floor did not read every row";
                else if (!printed_)
                    why = "the floor's PDF was not written";
                else
                    why = printProblem("floor.pdf", false);
                if (why.empty() && !warming_)
                    printFloorScanCpu.push_back(floorScanCpu_);
                std::error_code ec;
                std::filesystem::remove("floor.pdf", ec);
                return why;
            },
    });
    printFigure_ = figure;
    ratios_.push_back({"print / print floor", figure, floor, kNone, true});
}

void BrowseBench::build() {
    // Open: the floor is the least the list's load must read, its key and name in name order (the
    // Name index alone holds them); the figure is ROT_GRID's work before the window is shown.
    const std::size_t openFloor = add({
        .name = "OpenFloor",
        .label = "floor: Matricula, Name by Name",
        .run = [this] { floorRows_ = readKeyAndText(openFloor_, floorNameBytes_); },
        .after =
            [this] {
                if (floorRows_ != gRows)
                    return std::string("the floor did not read every row");
                averageNameBytes_ = static_cast<double>(floorNameBytes_) / static_cast<double>(floorRows_);
                return std::string();
            },
    });
    const std::size_t open = add({
        .name = "Open",
        .label = "open (BrowseWindow + MONTAGRID)",
        .before = [this] { messagesBefore_ = gKit.messages; },
        .run = [this] { opened_ = openAssociateBrowse(); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the opening");
                if (why.empty())
                    why = browseProblem(*opened_);
                opened_.reset();
                return why;
            },
    });
    // The screen as the user first sees it: the same opening, then the window shown and its grid
    // painted once (offscreen).
    const std::size_t paint = add({
        .name = "FirstPaint",
        .label = "command -> first screen painted",
        .before = [this] { messagesBefore_ = gKit.messages; },
        .run =
            [this] {
                painted_ = false;
                opened_ = openAssociateBrowse();
                ModalWindow* window = opened_->window();
                if (!window)
                    return;
                painted_ = paintedAfter(gridOf(*opened_)->viewport(), [window] {
                    window->centreOnScreen();
                    window->show();
                });
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the first paint");
                if (why.empty())
                    why = browseProblem(*opened_);
                if (why.empty() && !painted_)
                    why = "the grid did not paint within the time allowed";
                // Painting asks for the cells of the first rows, whose other columns come by key.
                if (why.empty() && (paintBlocks_ = opened_->state()._ARETURN_SQL.blocksFetched()) == 0)
                    why = "the grid painted without asking for its cells";
                opened_.reset();
                QCoreApplication::processEvents();
                return why;
            },
    });

    // A refresh of a list on the screen, so that a long load shows its progress as it would.
    const std::size_t refresh = add({
        .name = "Montagrid",
        .label = "MONTAGRID (refresh, window shown)",
        .before =
            [this] {
                if (!refreshWindow_) {
                    refreshWindow_ = openAssociateBrowse();
                    if (!refreshWindow_->window())
                        fatal("the browse did not open");
                    QObject::connect(refreshWindow_->window()->findChild<QStatusBar*>(), &QStatusBar::messageChanged,
                                     [this](const QString& text) { progressShown_ += !text.isEmpty(); });
                }
                refreshWindow_->window()->show();
                QCoreApplication::processEvents();
                messagesBefore_ = gKit.messages;
            },
        .run = [this] { refreshWindow_->MONTAGRID(); },
        .after =
            [this] {
                ++refreshes_;
                std::string why = messagesSince(messagesBefore_, "MONTAGRID");
                if (why.empty())
                    why = browseProblem(*refreshWindow_);
                QCoreApplication::processEvents();
                refreshWindow_->window()->hide();
                QCoreApplication::processEvents();
                return why;
            },
    });

    // One screen of cells at a place not read before, against those rows read by key within one
    // read transaction, the least a screen's reading needs.
    // The screens' rows read by key, in one read transaction or one for each row.
    auto rowsByKeyFigure = [this](const char* name, const char* label, bool oneTransaction, const char* what) {
        return add({
            .name = name,
            .label = label,
            .before = [this] { pickScreens(); },
            .run = [this, oneTransaction] { floorRows_ = rowsByKey(oneTransaction); },
            .after = [this, what] { return rowsFound(what); },
            .units = [this] { return static_cast<double>(screenFirsts_.size()); },
        });
    };
    const std::size_t screenFloor = rowsByKeyFigure("ScreenFloor", "floor: one screen's rows by key", true, "floor");
    const std::size_t screen = add({
        .name = "Screen",
        .label = "one screen of cells (GRID_QUERY)",
        .before =
            [this] {
                pickScreens();
                messagesBefore_ = gKit.messages;
                blocksBefore_ = screenWindow_->state()._ARETURN_SQL.blocksFetched();
            },
        .run =
            [this] {
                const BrowseState& s = screenWindow_->state();
                std::size_t cells = 0, empty = 0;
                for (std::size_t first : screenFirsts_)
                    for (std::size_t r = first + 1; r <= first + screenRows_; ++r)
                        for (std::size_t c = 1; c <= columns_; ++c) {
                            const std::string text = GRID_QUERY(s, r, c);
                            empty += text.empty();
                            ++cells;
                        }
                cells_ = cells;
                emptyCells_ = empty;
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the screens");
                const std::size_t fetched = screenWindow_->state()._ARETURN_SQL.blocksFetched() - blocksBefore_;
                if (why.empty() && cells_ != screenFirsts_.size() * screenRows_ * columns_)
                    why = "not every cell of the screens was read";
                if (why.empty() && emptyCells_ != 0)
                    why = std::to_string(emptyCells_) + " cells of the screens read empty";
                // Each block under the screens fetched once: the places had not been read before.
                if (why.empty() && fetched != screenBlocks_)
                    why = "the screens fetched " + std::to_string(fetched) + " blocks of rows, not " +
                          std::to_string(screenBlocks_);
                if (why.empty() && !warming_) {
                    screensTimed_ += screenFirsts_.size();
                    blocksTimed_ += fetched;
                }
                return why;
            },
        .units = [this] { return static_cast<double>(screenFirsts_.size()); },
    });

    // The same lookups, each in a read transaction of its own: the file's lock taken and given
    // back for every row. Not a floor, only a reference for the choice above.
    const std::size_t rowByRow =
        rowsByKeyFigure("ScreenRowByRow", "(rows by key, a transaction each)", false, "row by row");
    // The old figures, for comparison: the full read of the old browse query, and the list read
    // whole as the browse read it before.
    const std::size_t oldFloor = add({
        .name = "OldFloor",
        .label = "old floor: all six columns by Name",
        .run =
            [this] {
                sqlite3_stmt* st = oldFloor_;
                std::size_t rows = 0;
                std::uint64_t sum = 0;
                while (sqlite3_step(st) == SQLITE_ROW) {
                    sum += readBrowseColumns(st);
                    ++rows;
                }
                sqlite3_reset(st);
                floorRows_ = rows;
                sink_ += sum;
            },
        .after =
            [this] {
                return floorRows_ == gRows ? std::string() : std::string("the old floor did not read every row");
            },
    });
    const std::size_t select = add({
        .name = "MyDbSelect",
        .label = "MYDB_SELECT, all six columns",
        .before = [this] { messagesBefore_ = gKit.messages; },
        .run = [this] { selected_ = MYDB_SELECT("Associate", kBrowseFields, "", "Name"); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "MYDB_SELECT");
                if (why.empty() && (!selected_ || selected_->size() != gRows || selected_->columnCount() != 6))
                    why = "MYDB_SELECT did not read every row and column";
                selected_.reset();
                return why;
            },
    });
    // The old floor as it was read before, every column as text: only so that the search's ratios
    // can be set beside those measured then.
    const std::size_t oldFloorText = add({
        .name = "OldFloorText",
        .label = "(old floor read as text, as before)",
        .run =
            [this] {
                sqlite3_stmt* st = oldFloor_;
                std::size_t rows = 0;
                std::uint64_t sum = 0;
                while (sqlite3_step(st) == SQLITE_ROW) {
                    for (int c = 0; c < 6; ++c) {
                        const unsigned char* text = sqlite3_column_text(st, c);
                        sum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, c)) + (text ? text[0] : 0);
                    }
                    ++rows;
                }
                sqlite3_reset(st);
                floorRows_ = rows;
                sink_ += sum;
            },
        .after =
            [this] {
                return floorRows_ == gRows ? std::string() : std::string("the old floor did not read every row");
            },
    });
    auto search = [this](const char* name, const char* label, const char* key) {
        return add({
            .name = name,
            .label = label,
            .before = [this] { messagesBefore_ = gKit.messages; },
            .run = [this, key] { found_ = searchRow(listWindow_->state(), key, &tooComplex_); },
            .after =
                [this] {
                    std::string why = messagesSince(messagesBefore_, "the search");
                    if (why.empty() && found_)
                        why = "the search found a row";
                    if (why.empty() && tooComplex_)
                        why = "the search was cut off before it read every row";
                    return why;
                },
        });
    };
    const std::size_t prefix = search("SearchPrefix", "search, prefix \"ZZZZ\", no match", kNoPrefix);
    const std::size_t pattern = search("SearchPattern", "search, pattern \"%SOUZA%QUINTELA\"", kNoPattern);

    buildFilter(open);
    buildDuplicates();
    buildSaves();
    buildSort();
    buildExport();
    buildPrint();

    // Private memory the open list adds, per row; last, as the summary finds it.
    add({
        .name = "Memory",
        .label = "memory of the open list",
        .before =
            [this] {
                messagesBefore_ = gKit.messages;
                memoryStart_ = resident();
            },
        .run = [this] { opened_ = openAssociateBrowse(); },
        .after =
            [this] {
                const Resident loaded = resident();
                std::string why = messagesSince(messagesBefore_, "the opening");
                if (why.empty())
                    why = browseProblem(*opened_);
                if (why.empty() && !warming_) {
                    const double n = static_cast<double>(gRows);
                    anonPerRow.push_back((loaded.anon - memoryStart_.anon) / n);
                    filePerRow.push_back((loaded.file - memoryStart_.file) / n);
                    heldPerRow.push_back(static_cast<double>(opened_->state()._ARETURN_SQL.bytesHeld()) / n);
                }
                opened_.reset();
                return why;
            },
        .timed = false,
    });

    ratios_.insert(ratios_.begin(), {
                                        {"open / open floor", open, openFloor, 1.3, true},
                                        {"first paint / open floor", paint, openFloor, kNone, true},
                                        {"screen / screen floor", screen, screenFloor, 2.0, true},
                                        {"(row by row) / screen floor", rowByRow, screenFloor, kNone, false},
                                        // As before or better: the worse of the two ratios the last measurement gave,
                                        // against the floor as it read it then.
                                        {"search prefix / old floor as text", prefix, oldFloorText, 0.0188, false},
                                        {"search pattern / old floor as text", pattern, oldFloorText, 0.0909, false},
                                        {"search prefix / old floor", prefix, oldFloor, kNone, false},
                                        {"search pattern / old floor", pattern, oldFloor, kNone, false},
                                        {"MYDB_SELECT / old floor", select, oldFloor, kNone, true},
                                        {"MYDB_SELECT / old floor as text", select, oldFloorText, kNone, false},
                                        {"MONTAGRID / open floor", refresh, openFloor, kNone, true},
                                        {"MONTAGRID / old floor", refresh, oldFloor, kNone, false},
                                        {"open / old floor", open, oldFloor, kNone, false},
                                    });
}

void BrowseBench::keepOnly(const std::vector<std::string>& names) {
    for (Figure& f : figures_)
        f.skipped = std::find(names.begin(), names.end(), f.name) == names.end();
    for (const Ratio& q : ratios_)
        if (!figures_[q.figure].skipped)
            figures_[q.floor].skipped = false;
}

void BrowseBench::runRounds(int rounds, int warmups) {
    const std::size_t n = figures_.size();
    for (int r = -warmups; r < rounds; ++r) {
        if (r == 0)
            loadBefore_ = loadAverage();
        warming_ = r < 0;
        newRound();
        // Round r starts at a figure of its own, spread over the list; the warm-up in list order.
        const std::size_t start = r < 0 ? 0 : static_cast<std::size_t>(r) * n / static_cast<std::size_t>(rounds) % n;
        for (std::size_t k = 0; k < n; ++k) {
            Figure& f = figures_[(start + k) % n];
            if (!f.failure.empty() || f.skipped)
                continue;
            f.before();
            // The run queue's wait read within the wall time, so that no wait outside it is counted.
            const double wall0 = clockSeconds(CLOCK_MONOTONIC);
            const double queued0 = runQueueSeconds();
            const double cpu0 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            f.run();
            const double cpu1 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double queued = runQueueSeconds() - queued0;
            const double wall1 = clockSeconds(CLOCK_MONOTONIC);
            const double units = f.units();
            f.failure = f.after();
            if (!f.failure.empty())
                std::fprintf(stderr, "bench_browse: %s: %s\n", f.label.c_str(), f.failure.c_str());
            else if (r >= 0) {
                f.samples.push_back({(cpu1 - cpu0) / units, (wall1 - wall0) / units, queued / units});
                queuedTotal_ += queued;
                wallTotal_ += wall1 - wall0;
            }
            QCoreApplication::processEvents();
        }
    }
    loadAfter_ = loadAverage();
    volatile std::uint64_t keep = sink_; // the floors' reads must not be optimised away
    (void)keep;
}

void BrowseBench::print(int rounds, int warmups) const {
    const bool judged = gRows >= 1'000'000 && !gSmoke;
    std::printf("\nBrowse figures at %zu rows (%d round%s in rotating order after %d warm-up round%s)%s\n", gRows,
                rounds, rounds == 1 ? "" : "s", warmups, warmups == 1 ? "" : "s",
                gSmoke ? " (smoke run: not a timing)" : "");
    std::printf("  load before: %s\n  load after:  %s\n", loadBefore_.c_str(), loadAfter_.c_str());
    std::printf("  waited on the run queue: %.1f%% of the timed wall time\n",
                wallTotal_ > 0 ? 100 * queuedTotal_ / wallTotal_ : 0.0);
    std::printf("  one screen: %zu rows x %zu columns, %zu screens per sample, each at a place not read before\n",
                screenRows_, columns_, kScreensPerSample);
    std::printf("  %-38s %21s %21s %9s\n", "figure, ms (min / median)", "CPU", "wall", "queued");
    for (const Figure& f : figures_) {
        if (!f.timed || f.skipped)
            continue;
        if (!f.failure.empty()) {
            std::printf("  %-38s REFUSED: %s\n", f.label.c_str(), f.failure.c_str());
            continue;
        }
        std::vector<double> cpu, wall;
        std::vector<double> queued;
        for (const Sample& s : f.samples) {
            cpu.push_back(s.cpu * 1e3);
            wall.push_back(s.wall * 1e3);
            queued.push_back(s.queued * 1e3);
        }
        std::printf("  %-38s %10.3f %10.3f %10.3f %10.3f %9.3f\n", f.label.c_str(), minOf(cpu), medianOf(cpu),
                    minOf(wall), medianOf(wall), medianOf(queued));
    }

    if (gSamples) {
        std::printf("  every sample, round by round, ms CPU / wall / queued\n");
        for (const Figure& f : figures_) {
            if (!f.timed || !f.failure.empty() || f.skipped)
                continue;
            std::printf("  %-38s", f.label.c_str());
            for (const Sample& s : f.samples)
                std::printf(" %.3f/%.3f/%.3f", s.cpu * 1e3, s.wall * 1e3, s.queued * 1e3);
            std::printf("\n");
        }
    }

    int met = 0, missed = 0;
    bool fault = false;
    auto verdict = [&](double value, double target) {
        if (std::isnan(target) || !judged)
            return "";
        const bool ok = value <= target;
        ++(ok ? met : missed);
        return ok ? "met" : "MISSED";
    };
    // Wall ratios twice: as measured, and less each sample's wait on the run queue. A floor of a
    // few milliseconds stretched by another process's turn on the processor gives a raw wall
    // ratio below 1 that says nothing of the program; the second ratio leaves that turn out.
    std::printf("  %-38s %19s %19s %19s %8s\n", "ratio (min / median)", "CPU", "wall", "wall less queued", "target");
    for (const Ratio& q : ratios_) {
        const Figure& f = figures_[q.figure];
        const Figure& base = figures_[q.floor];
        if (f.skipped || base.skipped)
            continue;
        if (!f.failure.empty() || !base.failure.empty()) {
            std::printf("  %-38s REFUSED: a check failed\n", q.label.c_str());
            continue;
        }
        std::vector<double> cpu, wall, own;
        for (std::size_t r = 0; r < f.samples.size() && r < base.samples.size(); ++r) {
            cpu.push_back(f.samples[r].cpu / base.samples[r].cpu);
            wall.push_back(f.samples[r].wall / base.samples[r].wall);
            own.push_back(f.samples[r].own() / base.samples[r].own());
        }
        const bool below = q.physical && !gSmoke && (minOf(cpu) < 1 || minOf(own) < 1);
        const bool rawBelow = q.physical && !gSmoke && !below && minOf(wall) < 1;
        fault = fault || below;
        char goal[16] = "";
        if (!std::isnan(q.target))
            std::snprintf(goal, sizeof goal, "<= %g", q.target);
        std::printf("  %-38s %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %8s  %s%s\n", q.label.c_str(), minOf(cpu),
                    medianOf(cpu), minOf(wall), medianOf(wall), minOf(own), medianOf(own), goal,
                    verdict(medianOf(cpu), q.target),
                    below      ? "  BELOW ITS FLOOR"
                    : rawBelow ? "  (raw wall below 1: a floor preempted)"
                               : "");
    }

    const Figure& memory = figures_.back();
    const double text = averageNameBytes_ + 8; // the name's bytes and the 64-bit key
    if (memory.skipped) {
    } else if (!memory.failure.empty()) {
        std::printf("  %-38s REFUSED: %s\n", "memory per row", memory.failure.c_str());
    } else {
        std::printf("  %-38s %9.1f B  (name %.1f B + key 8 B)\n", "memory floor: column text per row", text,
                    averageNameBytes_);
        const double anon = medianOf(anonPerRow);
        const bool below = !gSmoke && minOf(anonPerRow) < text;
        fault = fault || below;
        std::printf("  %-38s %9.1f B min %9.1f B median  ratio %.3f / %.3f %8s  %s%s\n", "private (RssAnon) per row",
                    minOf(anonPerRow), anon, minOf(anonPerRow) / text, anon / text, "<= 2", verdict(anon / text, 2.0),
                    below ? "  BELOW ITS FLOOR" : "");
        std::printf("  %-38s %9.1f B median\n", "mapped file pages added per row", medianOf(filePerRow));
        std::printf("  %-38s %9.1f B median\n", "BrowseRows::bytesHeld per row", medianOf(heldPerRow));
    }
    if (screensTimed_)
        std::printf("  %-38s %9.1f  (%zu needed)\n", "rows fetched per screen",
                    static_cast<double>(blocksTimed_) * static_cast<double>(BrowseRows::kBlockRows) /
                        static_cast<double>(screensTimed_),
                    screenRows_);
    if (const Figure& f = figures_[exportFigure_]; !f.skipped && f.failure.empty() && !f.samples.empty()) {
        std::vector<double> cpu, wall;
        const double per = 1e4 / static_cast<double>(gRows) * 1e3; // ms per 10,000 rows
        for (const Sample& s : f.samples) {
            cpu.push_back(s.cpu * per);
            wall.push_back(s.wall * per);
        }
        std::printf("  %-38s %10.3f %10.3f %10.3f %10.3f  (CPU, wall: min / median; file %.1f MB)\n",
                    "export per 10,000 rows, ms", minOf(cpu), medianOf(cpu), minOf(wall), medianOf(wall),
                    static_cast<double>(exportBytes_) / 1e6);
    }
    if (const Figure& f = figures_[printFigure_]; !f.skipped && f.failure.empty() && !f.samples.empty()) {
        std::vector<double> cpu, wall, pageCpu, pageWall;
        const double per = 1e4 / static_cast<double>(gRows) * 1e3;
        const double perPage = 1e3 / static_cast<double>(printPages_);
        for (const Sample& s : f.samples) {
            cpu.push_back(s.cpu * per);
            wall.push_back(s.wall * per);
            pageCpu.push_back(s.cpu * perPage);
            pageWall.push_back(s.wall * perPage);
        }
        std::printf("  %-38s %10.3f %10.3f %10.3f %10.3f  (CPU, wall: min / median; %zu pages, file %.1f MB)\n",
                    "print per 10,000 rows, ms", minOf(cpu), medianOf(cpu), minOf(wall), medianOf(wall), printPages_,
                    static_cast<double>(printBytes_) / 1e6);
        std::printf("  %-38s %10.3f %10.3f %10.3f %10.3f\n", "print per page, ms", minOf(pageCpu), medianOf(pageCpu),
                    minOf(pageWall), medianOf(pageWall));
        std::vector<double> growth;
        for (const double g : printPeakGrowth)
            growth.push_back(g / 1e6);
        std::printf("  %-38s %10.1f %10.1f %10.1f  (min / median / max)\n", "print: peak resident growth, MB",
                    minOf(growth), medianOf(growth),
                    growth.empty() ? kNone : *std::max_element(growth.begin(), growth.end()));
        std::vector<double> scan;
        for (const double c : printFloorScanCpu)
            scan.push_back(c * 1e3);
        std::printf("  %-38s %10.3f %10.3f  (CPU min / median; the rest is the drawing, file %.1f MB)\n",
                    "print floor: of it the scan, ms", minOf(scan), medianOf(scan),
                    static_cast<double>(printFloorBytes_) / 1e6);
    }
    std::printf("  %-38s %9zu\n", "blocks fetched by the first paint", paintBlocks_);
    std::printf("  %-38s %9.1f\n", "progress messages per MONTAGRID", progressPerRefresh());
    if (fault)
        std::printf("  MEASURING FAULT: a figure measured below its floor in some round; those ratios are no result\n");
    if (judged)
        std::printf("  targets: %d met, %d missed%s\n", met, missed, failed() ? ", some figures refused" : "");
    else
        std::printf("  targets: judged at 1,000,000 rows outside a smoke run\n");
}

// The same figures under Google Benchmark, one after the other, and the opening of the dictionary
// on the existing file: for profiling a figure alone, not for the ratios.
int runGoogleBenchmark(BrowseBench& bench) {
    for (Figure& f : bench.figures()) {
        if (!f.timed)
            continue;
        benchmark::internal::Benchmark* b =
            benchmark::RegisterBenchmark(f.name.c_str(), [&bench, &f](benchmark::State& state) {
                for (auto _ : state) {
                    state.PauseTiming();
                    bench.newRound();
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
        if (gSmoke)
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
    if (gSmoke)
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
    fs::path data = fs::current_path() / "data";
    int rounds = 0;
    bool gbench = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.starts_with("--rows="))
            gRows = std::stoul(a.substr(7));
        else if (a.starts_with("--data="))
            data = fs::absolute(a.substr(7));
        else if (a.starts_with("--rounds="))
            rounds = std::stoi(a.substr(9));
        else if (a == "--smoke")
            gSmoke = true;
        else if (a == "--gbench")
            gbench = true;
        else if (a == "--samples")
            gSamples = true;
        else if (a.starts_with("--only=")) {
            std::stringstream names(a.substr(7));
            for (std::string name; std::getline(names, name, ',');)
                only.push_back(name);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (gRows == 0) {
        std::fprintf(stderr,
                     "usage: %s --rows=N [--data=FOLDER] [--rounds=N] [--samples] [--only=NAME,...] [--smoke] "
                     "[--gbench [benchmark "
                     "flags]]\n",
                     argv[0]);
        return 2;
    }
    if (rounds <= 0)
        rounds = gSmoke ? 1 : gRows <= 10'000 ? 15 : gRows <= 100'000 ? 9 : 7;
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
    const fs::path source = associateFolder(data, gRows);
    const fs::path work = data / ("saving-" + std::to_string(gRows));
    fs::create_directories(work);
    fs::remove(work / (std::string(reg::kRegisterFileName) + "-journal"));
    fs::copy_file(source / reg::kRegisterFileName, work / reg::kRegisterFileName, fs::copy_options::overwrite_existing);
    fs::current_path(work);

    BrowseBench bench;
    // The copy goes when the run ends; the connection's open file is unlinked, not closed.
    struct RemoveCopy {
        fs::path folder;
        ~RemoveCopy() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } removeCopy{work};
    if (gbench) {
        const int rc = runGoogleBenchmark(bench);
        benchmark::Shutdown();
        return rc;
    }
    // One warm-up round, untimed: every page of the file mapped and cached, Qt's fonts and
    // pictures loaded, before any figure or floor is timed.
    const int warmups = 1;
    if (!only.empty())
        bench.keepOnly(only);
    bench.runRounds(rounds, warmups);
    bench.print(rounds, warmups);
    return bench.failed() ? 1 : 0;
}
