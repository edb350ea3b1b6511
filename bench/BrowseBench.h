// The figures of the associate browse and their floors, with everything they share: the program's
// connection the floors read through, the lists the figures work on, and the measures the summary
// reports beside the figures. The figures are built by concern, each concern in a file of its own
// (BrowseFigures.cpp: opening, screens, the old reads, sort, memory; BrowseFinding.cpp: search,
// filter, duplicate check; BrowseSaves.cpp; BrowseFiles.cpp: export and print), run in the rounds
// of bench/Rounds.h (BrowseBench.cpp) and printed by BrowseReport.cpp.
#pragma once

#include "Measure.h"
#include "bench/Options.h"
#include "bench/Rounds.h"
#include "kit/ModalWindow.h"
#include "logic/Duplicates.h"
#include "logic/ListExport.h"
#include "ui/Rot_Grid.h"

#include <QPrinter>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QTableView;
class QWidget;

namespace reg::bench {

// The columns the list shows, as the floors read them.
inline constexpr const char* kBrowseFields = "Matricula,Name,Gender,Birth,BloodType,Active";

// The group of rounds (Figure::group) of the open floor, the old floors and every figure a ratio
// sets against one of them: the opening, first paint and refresh, MYDB_SELECT, the searches and
// the filter. The other groups are each a floor and its figures.
inline constexpr const char* kListGroup = "list";

// A fixed-seed random source (splitmix64), so that the screens read are the same on every run and
// machine.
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

// Resident memory of the process, from /proc/self/status: private (anonymous) and file-backed.
struct Resident {
    double anon = 0;
    double file = 0;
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

// The browse of the associates as the main window opens it: ROT_GRID("Associate", {}, {}, "Name",
// {}, {}, 1) up to the point where it shows the window.
std::unique_ptr<BrowseWindow> openAssociateBrowse();

QTableView* gridOf(const BrowseWindow& w);

// Runs `action`, then the event loop until `viewport` has been painted (or the time allowed has
// passed); whether it was.
bool paintedAfter(QWidget* viewport, const std::function<void()>& action);

// The file system written out, untimed, before every save and its floor, and before the export:
// on ext4 a sync also writes what other processes (a build alongside) left dirty, and would time
// that writing.
void settleDisk();

// The six browse columns of the current row, integers as integers, folded into a sum that keeps
// the reads from being optimised away.
inline std::uint64_t readBrowseColumns(sqlite3_stmt* st) {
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

class BrowseBench {
public:
    // Opens the program's register in the working folder, the lists the figures share and the
    // floors' statements, and builds every figure. Ends the process, after a message on standard
    // error, when any of it cannot be had or the register is not the generated one.
    BrowseBench(const Options& options, CountingKit& kit);
    ~BrowseBench() { releaseStatements(); }
    BrowseBench(const BrowseBench&) = delete;
    BrowseBench& operator=(const BrowseBench&) = delete;

    std::vector<Figure>& figures() { return figures_; }

    // The floors' statements belong to the program's connection, which must be free of them
    // before the dictionary is dropped.
    void releaseStatements();

    // Every figure not skipped, in the rounds: `warmups` untimed ones, then `rounds` timed ones.
    void run(int rounds, int warmups);
    // Keeps only the figures named (and the floors of their ratios).
    void keepOnly(const std::vector<std::string>& names);
    void print(int rounds, int warmups) const;
    bool failed() const;

private:
    // Screens read per sample of the screen figure: one screen is a few tens of microseconds, too
    // short a sample on a machine whose speed wanders from moment to moment.
    static constexpr std::size_t kScreensPerSample = 100;

    [[noreturn]] static void fatal(const std::string& why);
    sqlite3_stmt* prepare(const char* sql);
    std::size_t add(Figure f);

    // A list opened as the main window opens it, ended with fatal() when it is not whole.
    std::unique_ptr<BrowseWindow> openWholeList() const;
    // What is wrong with an opened browse; "" when it holds every row with row 1 selected.
    std::string browseProblem(const BrowseWindow& w) const;
    std::string messagesSince(int before, const char* what) const;
    // "" when the last floor read every row; else that `what` ("the floor") did not.
    std::string everyRowRead(const char* what = "the floor") const;

    // The figures, concern by concern; build() lists them and each sets its group.
    void build();
    std::size_t buildOpenFloor();
    std::size_t buildOpen();
    std::size_t buildFirstPaint();
    std::size_t buildRefresh();
    std::pair<std::size_t, std::size_t> buildScreen(); // the screen floor and the screen
    std::size_t buildScreenRowByRow();
    std::size_t buildOldFloor(bool asText);
    std::size_t buildSelect();
    std::pair<std::size_t, std::size_t> buildSearches(); // the prefix's and the pattern's
    void buildFilter(std::size_t open);
    std::size_t buildFilterKeys();
    std::size_t buildFilterArrival();
    std::size_t buildFilterFirstKey();
    static QLineEdit* filterBox(BrowseWindow& b); // ended with fatal() when the list has none
    static void arriveAtFilter(BrowseWindow& b);
    void buildDuplicates();
    void buildSaves();
    std::pair<std::size_t, std::size_t> buildInsert(); // each save's floor and figure
    std::pair<std::size_t, std::size_t> buildUpdate();
    std::pair<std::size_t, std::size_t> buildDelete();
    std::size_t buildUpdatePainted();
    void buildSort();
    void buildExport();
    void buildPrint();
    void buildMemory();

    // The floors' readings, each into sink_; the rows read.
    std::size_t scanColumns(sqlite3_stmt* st, bool asText = false);
    template <class ReadRow> std::size_t scanRows(sqlite3_stmt* st, ReadRow readRow);
    std::size_t readKeyAndText(sqlite3_stmt* st, std::size_t& bytes);
    std::int64_t oneNumber(sqlite3_stmt* st);
    // The screens' figures.
    void pickScreens();
    std::size_t rowsByKey(bool oneTransaction);
    std::size_t rowsByKeyFigure(const char* name, const char* label, bool oneTransaction, const char* what);
    std::string rowsFound(const char* what) const;
    // The saves' figures.
    void prepareSaves();
    void prepareSort();
    std::string nameAfter(std::size_t row) const;
    std::size_t placeOf(const std::string& name);
    void select(std::size_t row);
    int selectName(const std::string& name);
    std::string listShows(std::size_t rows, std::int64_t key, const std::string& name, bool present, int selected);
    // The moved row selected and its new name given to the form stand-in; after the save, the row
    // given back its name through the list, and the checks of both (`why` the save's, first).
    void prepareMove();
    std::string undoMove(std::string why);
    int stepWrite(sqlite3_stmt* st);
    std::string writeFloorProblem(int restored, const char* what);
    void fillRecord(const std::string& name);
    // The export's and the print's.
    std::string exportProblem();
    std::string printProblem(const char* file, bool print);
    void preparePrint();
    bool drawFloorPages();
    // The summary, part by part.
    void printFigures() const;
    void printSamples() const;
    bool printRatios(bool judged, int& met, int& missed) const; // whether one fell below its floor
    bool printMemory(bool judged, int& met, int& missed) const;
    void printExport() const;
    void printPrint() const;
    double progressPerRefresh() const;

    const std::size_t rows_;
    const bool smoke_;
    const bool samples_;
    const std::uint64_t seed_; // of the rounds' order
    CountingKit& kit_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* openFloor_ = nullptr;
    sqlite3_stmt* oldFloor_ = nullptr;
    sqlite3_stmt* rowFloor_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::vector<Figure> figures_;
    std::vector<Ratio> ratios_;
    RoundsRun rounds_;
    std::uint64_t sink_ = 0;
    int messagesBefore_ = 0;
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

    // The opening, the first paint, the refresh and the memory.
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

    // Measures for the summary, one per timed round.
    std::vector<double> anonPerRow_, filePerRow_, heldPerRow_;
    std::vector<double> printPeakGrowth_;   // bytes above the resident memory before the print
    std::vector<double> printFloorScanCpu_; // the floor's SQLite share, seconds
};

} // namespace reg::bench
