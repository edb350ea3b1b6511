// The browse benchmark's frame: the program's connection and the lists the figures share, the
// floors' plain readings, the checks every figure makes of a list, and the rounds the figures run
// in. The figures themselves are built in the files BrowseBench.h names.
#include "bench/BrowseBench.h"

#include "appdata/MyDatabase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace reg::bench {

namespace {

// The floors. Integer columns are read as integers: a floor that converts them to text does work
// the least reader need not do.
const char* const kOpenFloorQuery = "SELECT Matricula, Name FROM Associate ORDER BY Name";
const char* const kOldFloorQuery = "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate ORDER BY Name";
const char* const kRowFloorQuery =
    "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate WHERE Matricula=?";
constexpr int kPaintTimeoutMs = 20000;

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

// The six browse columns of the current row, each read as text, as the old floor was read before.
std::uint64_t readColumnsAsText(sqlite3_stmt* st) {
    std::uint64_t sum = 0;
    for (int c = 0; c < 6; ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        sum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, c)) + (text ? text[0] : 0);
    }
    return sum;
}

} // namespace

std::unique_ptr<BrowseWindow> openAssociateBrowse() {
    return std::make_unique<BrowseWindow>("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
}

QTableView* gridOf(const BrowseWindow& w) {
    return w.window()->findChild<QTableView*>(QStringLiteral("Meu_Grid"));
}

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

void settleDisk() {
    static const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        ::syncfs(folder);
}

// Every row of a statement, each read by `readRow` (inlined, so that the floor's loop is the plain
// loop it would be written as); the rows read.
template <class ReadRow> std::size_t BrowseBench::scanRows(sqlite3_stmt* st, ReadRow readRow) {
    std::size_t rows = 0;
    std::uint64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += readRow(st);
        ++rows;
    }
    sqlite3_reset(st);
    sink_ += sum;
    return rows;
}

BrowseBench::BrowseBench(const Options& options, CountingKit& kit)
    : rows_(options.rows), smoke_(options.smoke), samples_(options.samples), seed_(options.seed), kit_(kit) {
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
    listWindow_ = openWholeList();
    const QTableView* grid = gridOf(*listWindow_);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    screenRows_ = std::min<std::size_t>(rows_, static_cast<std::size_t>((grid->height() + rowHeight - 1) / rowHeight));
    columns_ = listWindow_->state()._AGRIDFIELDS.size();
    prepareSaves();
    prepareSort();
    build();
}

void BrowseBench::releaseStatements() {
    for (sqlite3_stmt** st :
         {&openFloor_, &oldFloor_, &rowFloor_, &begin_, &commit_, &insertFloor_, &updateFloor_, &deleteFloor_,
          &countRows_, &namesBefore_, &birthFloor_, &dupFloor_[0], &dupFloor_[1], &dupFloor_[2], &scanFloor_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

bool BrowseBench::failed() const {
    return std::any_of(figures_.begin(), figures_.end(), [](const Figure& f) { return !f.failure.empty(); });
}

void BrowseBench::fatal(const std::string& why) {
    std::fprintf(stderr, "bench_browse: %s\n", why.c_str());
    std::exit(1);
}

sqlite3_stmt* BrowseBench::prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        fatal(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    return st;
}

std::size_t BrowseBench::add(Figure f) {
    figures_.push_back(std::move(f));
    return figures_.size() - 1;
}

std::unique_ptr<BrowseWindow> BrowseBench::openWholeList() const {
    std::unique_ptr<BrowseWindow> w = openAssociateBrowse();
    if (const std::string why = browseProblem(*w); !why.empty())
        fatal(why);
    return w;
}

std::string BrowseBench::browseProblem(const BrowseWindow& w) const {
    if (!w.window())
        return "the browse did not open";
    if (w.state()._CFIELDS != kBrowseFields)
        return "the browse does not show the columns of the floors (" + w.state()._CFIELDS + ")";
    if (w.state()._ARETURN_SQL.size() != rows_ || w.selectedRow() != (rows_ ? 1 : 0))
        return "the browse did not load every row with row 1 selected";
    return {};
}

std::string BrowseBench::messagesSince(int before, const char* what) const {
    return kit_.messages == before ? std::string() : std::string("the program showed a message during ") + what;
}

std::string BrowseBench::everyRowRead(const char* what) const {
    return floorRows_ == rows_ ? std::string() : std::string(what) + " did not read every row";
}

// Every row of the six browse columns, integers as integers or (asText) every column as text.
std::size_t BrowseBench::scanColumns(sqlite3_stmt* st, bool asText) {
    if (asText)
        return scanRows(st, [](sqlite3_stmt* row) { return readColumnsAsText(row); });
    return scanRows(st, [](sqlite3_stmt* row) { return readBrowseColumns(row); });
}

// Every row of a statement of a key and a text, read as integer and text; the rows read, and the
// text's bytes into `bytes`.
std::size_t BrowseBench::readKeyAndText(sqlite3_stmt* st, std::size_t& bytes) {
    bytes = 0;
    return scanRows(st, [&bytes](sqlite3_stmt* row) {
        const auto key = static_cast<std::uint64_t>(sqlite3_column_int64(row, 0));
        const unsigned char* text = sqlite3_column_text(row, 1);
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(row, 1));
        return key + (text ? text[0] : 0);
    });
}

std::int64_t BrowseBench::oneNumber(sqlite3_stmt* st) {
    const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return n;
}

void BrowseBench::keepOnly(const std::vector<std::string>& names) {
    for (Figure& f : figures_)
        f.skipped = std::find(names.begin(), names.end(), f.name) == names.end();
    for (const Ratio& q : ratios_)
        if (!figures_[q.figure].skipped)
            figures_[q.floor].skipped = false;
}

void BrowseBench::run(int rounds, int warmups) {
    // Every timed round in a new order of the groups build() made; the warm-up in list order. The
    // events a figure left (a window hidden, a list let go) are handled before the next one.
    rounds_ = runRounds(figures_, {
                                      .program = "bench_browse",
                                      .rounds = rounds,
                                      .warmups = warmups,
                                      .seed = seed_,
                                      .beforeRound = [this](bool warming) { warming_ = warming; },
                                      .afterFigure = [](const Figure&) { QCoreApplication::processEvents(); },
                                  });
    volatile std::uint64_t keep = sink_; // the floors' reads must not be optimised away
    (void)keep;
}

} // namespace reg::bench
