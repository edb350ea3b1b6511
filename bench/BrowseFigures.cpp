// The browse's figures of opening and reading: the list opened, its first screen painted, its
// refresh, screens of cells at places not read before, the old reads of the whole list kept for
// comparison, the sort by a column not loaded and the memory of an open list; and the list of every
// figure of the benchmark, with the ratios that pair them with their floors.
#include "bench/BrowseBench.h"

#include "appdata/MyDatabase.h"
#include "logic/BrowseState.h"
#include "logic/RowOrder.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QTableView>

#include <malloc.h>

#include <algorithm>
#include <fstream>

namespace reg::bench {

namespace {

// The sort's floor: the one column the list has not loaded, with the key, in the table's order.
const char* const kBirthFloorQuery = "SELECT Matricula, Birth FROM Associate ORDER BY rowid";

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

} // namespace

void BrowseBench::build() {
    // Each figure is in one group with the floors of its ratios (kListGroup and the groups set
    // below), and a group's figures run one after another, so that every ratio comes from two
    // samples taken moments apart. The memory is a group of its own.
    const std::size_t openFloor = buildOpenFloor();
    const std::size_t open = buildOpen();
    const std::size_t paint = buildFirstPaint();
    const std::size_t refresh = buildRefresh();
    const auto [screenFloor, screen] = buildScreen();
    const std::size_t rowByRow = buildScreenRowByRow();
    const std::size_t oldFloor = buildOldFloor(false);
    const std::size_t select = buildSelect();
    const std::size_t oldFloorText = buildOldFloor(true);
    const auto [prefix, pattern] = buildSearches();
    ratios_ = {
        {"open / open floor", open, openFloor, 1.3, true},
        {"first paint / open floor", paint, openFloor, kNone, true},
        {"screen / screen floor", screen, screenFloor, 2.0, true},
        {"(row by row) / screen floor", rowByRow, screenFloor, kNone, false},
        // As before or better: the worse of the two ratios the last measurement gave, against the
        // floor as it read it then.
        {"search prefix / old floor as text", prefix, oldFloorText, 0.0188, false},
        {"search pattern / old floor as text", pattern, oldFloorText, 0.0909, false},
        {"search prefix / old floor", prefix, oldFloor, kNone, false},
        {"search pattern / old floor", pattern, oldFloor, kNone, false},
        {"MYDB_SELECT / old floor", select, oldFloor, kNone, true},
        {"MYDB_SELECT / old floor as text", select, oldFloorText, kNone, false},
        {"MONTAGRID / open floor", refresh, openFloor, kNone, true},
        {"MONTAGRID / old floor", refresh, oldFloor, kNone, false},
        {"open / old floor", open, oldFloor, kNone, false},
    };
    buildFilter(open);
    buildDuplicates();
    buildSaves();
    buildSort();
    buildExport();
    buildPrint();
    // Last, as the summary finds it.
    buildMemory();
}

// Open: the floor is the least the list's load must read, its key and name in name order (the
// Name index alone holds them); the figure is ROT_GRID's work before the window is shown.
std::size_t BrowseBench::buildOpenFloor() {
    return add({
        .name = "OpenFloor",
        .label = "floor: Matricula, Name by Name",
        .group = kListGroup,
        .run = [this] { floorRows_ = readKeyAndText(openFloor_, floorNameBytes_); },
        .after =
            [this] {
                if (std::string why = everyRowRead(); !why.empty())
                    return why;
                averageNameBytes_ = static_cast<double>(floorNameBytes_) / static_cast<double>(floorRows_);
                return std::string();
            },
    });
}

std::size_t BrowseBench::buildOpen() {
    return add({
        .name = "Open",
        .label = "open (BrowseWindow + MONTAGRID)",
        .group = kListGroup,
        .before = [this] { messagesBefore_ = kit_.messages; },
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
}

// The screen as the user first sees it: the same opening, then the window shown and its grid
// painted once (offscreen).
std::size_t BrowseBench::buildFirstPaint() {
    return add({
        .name = "FirstPaint",
        .label = "command -> first screen painted",
        .group = kListGroup,
        .before = [this] { messagesBefore_ = kit_.messages; },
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
}

// A refresh of a list on the screen, so that a long load shows its progress as it would.
std::size_t BrowseBench::buildRefresh() {
    return add({
        .name = "Montagrid",
        .label = "MONTAGRID (refresh, window shown)",
        .group = kListGroup,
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
                messagesBefore_ = kit_.messages;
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
}

double BrowseBench::progressPerRefresh() const {
    return refreshes_ ? static_cast<double>(progressShown_) / refreshes_ : 0;
}

// Places not read before, fresh for every sample of the screen and of its floors alike: a floor
// that read the figure's own rows just after it (or before) would find them in the processor's
// caches, and its ratio would say which ran first.
void BrowseBench::pickScreens() {
    constexpr std::size_t kBlock = BrowseRows::kBlockRows;
    const std::size_t places = rows_ - screenRows_ + 1;
    for (int attempt = 0;; ++attempt) {
        if (!screenWindow_ || attempt > 0) {
            // Every place of this list read, or too few left for a sample: a fresh list.
            screenWindow_ = openWholeList();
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
        const std::size_t enough = std::min<std::size_t>(kScreensPerSample, rows_ / (4 * kBlock) + 1);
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

std::string BrowseBench::rowsFound(const char* what) const {
    return floorRows_ == screenKeys_.size() ? std::string()
                                            : std::string("a screen's row was not found by key (") + what + ")";
}

// The screens' rows read by key, in one read transaction or one for each row.
std::size_t BrowseBench::rowsByKeyFigure(const char* name, const char* label, bool oneTransaction, const char* what) {
    return add({
        .name = name,
        .label = label,
        .group = "screen",
        .before = [this] { pickScreens(); },
        .run = [this, oneTransaction] { floorRows_ = rowsByKey(oneTransaction); },
        .after = [this, what] { return rowsFound(what); },
        .units = [this] { return static_cast<double>(screenFirsts_.size()); },
    });
}

// One screen of cells at a place not read before, against those rows read by key within one
// read transaction, the least a screen's reading needs.
std::pair<std::size_t, std::size_t> BrowseBench::buildScreen() {
    const std::size_t floor = rowsByKeyFigure("ScreenFloor", "floor: one screen's rows by key", true, "floor");
    const std::size_t screen = add({
        .name = "Screen",
        .label = "one screen of cells (GRID_QUERY)",
        .group = "screen",
        .before =
            [this] {
                pickScreens();
                messagesBefore_ = kit_.messages;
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
    return {floor, screen};
}

// The same lookups, each in a read transaction of its own: the file's lock taken and given back
// for every row. Not a floor, only a reference for the choice of the screen floor.
std::size_t BrowseBench::buildScreenRowByRow() {
    return rowsByKeyFigure("ScreenRowByRow", "(rows by key, a transaction each)", false, "row by row");
}

// The old figures, for comparison: the full read of the old browse query, with integers as
// integers, and (asText) every column as text, as it was read before, only so that the search's
// ratios can be set beside those measured then.
std::size_t BrowseBench::buildOldFloor(bool asText) {
    return add({
        .name = asText ? "OldFloorText" : "OldFloor",
        .label = asText ? "(old floor read as text, as before)" : "old floor: all six columns by Name",
        .group = kListGroup,
        .run = [this, asText] { floorRows_ = scanColumns(oldFloor_, asText); },
        .after = [this] { return everyRowRead("the old floor"); },
    });
}

// The list read whole as the browse read it before.
std::size_t BrowseBench::buildSelect() {
    return add({
        .name = "MyDbSelect",
        .label = "MYDB_SELECT, all six columns",
        .group = kListGroup,
        .before = [this] { messagesBefore_ = kit_.messages; },
        .run = [this] { selected_ = MYDB_SELECT("Associate", kBrowseFields, "", "Name"); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "MYDB_SELECT");
                if (why.empty() && (!selected_ || selected_->size() != rows_ || selected_->columnCount() != 6))
                    why = "MYDB_SELECT did not read every row and column";
                selected_.reset();
                return why;
            },
    });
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
    if (birthOrder_.size() != rows_)
        fatal("the rows could not be read in Birth order");
}

void BrowseBench::buildSort() {
    const std::size_t floor = add({
        .name = "BirthFloor",
        .label = "floor: Matricula, Birth by rowid",
        .group = "sort",
        .run =
            [this] {
                std::size_t bytes = 0;
                floorRows_ = readKeyAndText(birthFloor_, bytes);
            },
        .after = [this] { return everyRowRead(); },
    });
    // A fresh list for every sample, as the user finds it, so that each sort reads the column.
    const std::size_t sort = add({
        .name = "SortBirth",
        .label = "sort by Birth (sortBy, fresh list)",
        .group = "sort",
        .before =
            [this] {
                sortWindow_.reset();
                sortWindow_ = openWholeList();
                sortSelectedKey_ = static_cast<std::int64_t>(sortWindow_->state()._ARETURN_SQL.numberAt(0, 0));
                messagesBefore_ = kit_.messages;
            },
        .run = [this] { sortWindow_->sortBy(static_cast<int>(birthColumn_)); },
        .after =
            [this] {
                const BrowseState& s = sortWindow_->state();
                const BrowseRows& rows = s._ARETURN_SQL;
                std::string why = messagesSince(messagesBefore_, "the sort");
                if (why.empty() && (s.nSortColumn != birthColumn_ || s.lSortDescending))
                    why = "the list is not noted as sorted upwards by Birth";
                if (why.empty() && rows.size() != rows_)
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
    // A click on the Name caption of a fresh list: the names are loaded, in reading order already,
    // and sorted again from their folded keys. No floor: it is reported.
    add({
        .name = "SortName",
        .label = "sort by Name (sortBy, fresh list)",
        .group = "sort",
        .before =
            [this] {
                sortWindow_.reset();
                sortWindow_ = openWholeList();
                messagesBefore_ = kit_.messages;
            },
        .run = [this] { sortWindow_->sortBy(1); },
        .after =
            [this] {
                const BrowseState& s = sortWindow_->state();
                const BrowseRows& rows = s._ARETURN_SQL;
                std::string why = messagesSince(messagesBefore_, "the sort");
                if (why.empty() && s.nSortColumn != std::size_t{1})
                    why = "the list is not noted as sorted by Name";
                if (why.empty() && rows.size() != rows_)
                    why = "the sort changed the number of rows";
                const int direction = s.lSortDescending ? 1 : -1;
                for (std::size_t r = 1; why.empty() && r < rows.size(); ++r)
                    if (compareReading(rows.textView(r - 1, 1), rows.textView(r, 1)) != direction)
                        why = "row " + std::to_string(r + 1) + " is not in reading order";
                sortWindow_.reset();
                return why;
            },
    });
}

// Private memory the open list adds, per row: only its measures count, not its time.
void BrowseBench::buildMemory() {
    add({
        .name = "Memory",
        .label = "memory of the open list",
        .before =
            [this] {
                messagesBefore_ = kit_.messages;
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
                    const double n = static_cast<double>(rows_);
                    anonPerRow_.push_back((loaded.anon - memoryStart_.anon) / n);
                    filePerRow_.push_back((loaded.file - memoryStart_.file) / n);
                    heldPerRow_.push_back(static_cast<double>(opened_->state()._ARETURN_SQL.bytesHeld()) / n);
                }
                opened_.reset();
                return why;
            },
        .timed = false,
    });
}

} // namespace reg::bench
