// The table browse's logic, apart from its widgets: the state a browse keeps while its window is
// open, the opening pass that chooses columns, headers and widths from the data dictionary, the
// row loader, the text and colour of a cell, the condition that identifies a row's record, and
// the search by the ordering column. The window itself (ui/Rot_Grid) reads this state and calls
// these functions; nothing here knows a widget.
#pragma once

#include "appdata/MyDatabase.h"
#include "logic/BrowseRows.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

// One browse column: the field it shows and how its values are turned into text.
struct GridColumn {
    std::string cName{};
    Value cPicture{}; // the field's picture text, or none
    Value aItems{};
};

// Every row's search column folded (blind to case and accents), for the filter: the texts one
// after another, each ended by a zero byte, in the order of the whole list it was built from.
struct FilterIndex {
    std::uint64_t stamp = 0; // the list's stamp when built; 0 for none built
    std::size_t col = 0;
    PlainArray<char> folded{};
    PlainArray<std::uint64_t> starts{}; // where each row's text starts; one more for the end
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// What a browse keeps from its opening until its window has closed. `_ARETURN_SQL` is replaced at
// every load; everything else is settled by the opening pass.
struct BrowseState {
    std::string _CTABLENAME{};
    std::optional<std::vector<std::string>> _ACAMPOS{}; // none: the fields marked for the grid
    std::string _CWHERE{};                              // "" for none
    std::string _CORDERBY{};                            // "" for none; also the search column
    double _NSCREENWIDTH = 0;                           // after defaulting and cutting to the desktop
    double _NSCREENHEIGHT = 0;
    std::optional<double> _NCORGRID{};
    std::string _CFIELDS{};
    std::vector<GridColumn> _AGRIDFIELDS{};
    BrowseRows _ARETURN_SQL{};

    FieldList aFields{};                    // the working copy of the table's fields
    std::vector<std::string> aPrimaryKey{}; // the table's key, as the dictionary settled it
    std::vector<std::string> aHeaders{};
    std::vector<int> aWidths{};
    std::string cSearchCaption{}; // "" when the list has no search column
    std::string cTitle{};
    int nScheme = 1; // the colour scheme in use, 1 to 5
    // The column the user sorted the list by (from 0), and whether downwards; none for the
    // ordering column's order of the load.
    std::optional<std::size_t> nSortColumn{};
    bool lSortDescending = false;
    // The filter in force: the text typed ("" for none), and whether only the records whose
    // active flag is set are listed (the table's logical field named for it, "" when it has none).
    std::string cFilter{};
    bool lActiveOnly = false;
    std::string cActiveField{};
    FilterIndex filterIndex{};
    int nWindowWidth = 0;
    int nWindowHeight = 0;
};

// The colour scheme of a `_NCORGRID` value: 2 to 5 as given, 1 for anything else (none too).
int colourScheme(std::optional<double> nCorGrid);
// The background of row `row` (from 1) under a scheme: even rows take the scheme's first colour,
// odd rows its second. Text is black in every scheme.
Rgb rowColour(int scheme, std::size_t row);

// The width in pixels of a field's browse column: 10 per character of the widest of its name,
// its data (picture, else length, else 10 characters), its longest item and its caption.
int columnWidth(const FieldDesc& field);

// The opening pass. Looks the table up (exact name) and, for every field shown in the browse, in
// dictionary order, fills the column entries, `_CFIELDS`, headers, widths and search caption;
// settles title, scheme and window size (absent sizes are half the desktop's, every size is cut
// to the desktop's; the window is 50 pixels narrower than `_NSCREENWIDTH`). False, with nothing
// shown, when the table is not registered; false after the information box "No Defined Fields in
// Grid" when no field is shown. The dictionary itself is left unchanged.
bool openBrowse(BrowseState& s, const std::string& table, std::optional<std::vector<std::string>> campos,
                const std::string& where, const std::string& orderBy, std::optional<double> width,
                std::optional<double> height, std::optional<double> nCorGrid, double desktopWidth,
                double desktopHeight);

// The list column of the table's one key column, and of the ordering column; none when the table
// has not exactly one key column, or the list does not show the column.
std::optional<std::size_t> keyColumn(const BrowseState& s);
std::optional<std::size_t> orderColumn(const BrowseState& s);

// The condition a row must meet to be listed: the browse's own, and the active flag when only
// active records are asked for; "" for none.
std::string listCondition(const BrowseState& s);

// The browse columns of every qualifying row, in the ordering column's order: what a load puts
// into `_ARETURN_SQL`. A list that shows the table's one key column reads only the key and the
// ordering column of each row, and the other columns of the rows asked for later, by key. After an
// SQL error (already shown) the list is empty. `progress` is told the rows read as the query goes.
BrowseRows queryRows(const BrowseState& s, const RowProgress& progress = {});

// After a record operation of the list's forms, changes the list in place as a reload would give
// it, without reading the table again: the row of `oldKey` (the record changed or deleted) taken
// out, and the row of `newKey` (the record inserted or changed), when the list's condition takes
// it, put at its place in the order. False, with the list unchanged, when the list cannot follow
// in place (no one key column shown, no ordering column it can place a row by, a key not in the
// list): the caller then loads it again. `oldRow` is where the caller last saw the old key (from
// 0): looked at first, the list searched when the key is not there. `watcher`, when given, is told
// just before the change which row goes (from 0) and where the new one will be (counted after
// the other has gone), and again once done.
struct ChangeWatcher {
    virtual ~ChangeWatcher() = default;
    virtual void aboutToChange(std::optional<std::size_t> erased, std::optional<std::size_t> inserted) = 0;
    virtual void changed() = 0;
};
bool followChange(BrowseState& s, const std::optional<Value>& oldKey, const std::optional<Value>& newKey,
                  std::optional<std::size_t> oldRow = std::nullopt, ChangeWatcher* watcher = nullptr);

// Sorts the loaded list by one of its columns, as SQL's ORDER BY on that column would (missing
// values first, texts by their bytes, numbers and dates by value; downwards when asked), rows of
// equal values by key; notes the sort in the state. A column not loaded is read in one pass in
// the table's own order; `progress` is told the rows read. False, with the list unchanged, when
// the values could not be read (after the SQL layer's message). `followRow`, when given, is a row
// (from 0) before the sort and becomes where that row is after it.
bool sortRows(BrowseState& s, std::size_t col, bool descending, const RowProgress& progress = {},
              std::size_t* followRow = nullptr);

// Shows only the rows whose search column contains `text` (trimmed), blind to case and accents,
// in the order they had; a blank text shows the whole list. The text stays in force: a reload, a
// sort or a change followed in place filters again. The first filter of a list folds every row's
// text once (`prepareFilter` does it ahead, when the user comes to the filter); later ones read
// that copy. A list without a search column is left whole.
void filterRows(BrowseState& s, std::string_view text);
void prepareFilter(BrowseState& s);

// The row (from 0) of the record with this key among the rows shown; none when not shown (or the
// list has not one key column). `hint` is looked at first.
std::optional<std::size_t> rowOfKey(const BrowseState& s, const Value& key,
                                    std::optional<std::size_t> hint = std::nullopt);

// The text of the cell at row and column (both from 1) of the last load, as the grid shows it:
// the value through the column's picture or item list, trailing blanks removed.
std::string GRID_QUERY(const BrowseState& s, std::size_t row, std::size_t col);

// The condition that identifies the record of a row (from 1): name=literal for each browse
// column in the table's key (each browse column when the table has no key), joined by " and ".
// None when some key column is not among the browse columns, since the record could not then be
// told from others.
std::optional<std::string> keyCondition(const BrowseState& s, std::size_t row);

// The search of the ordering column for the text of the search box, over the rows of the last
// load. The text is trimmed and upper-cased; a "%" in it makes a regular expression of it (each
// "%" standing for any run of characters, searched anywhere in the value) whose part before the
// first "%" is also a prefix the value must begin with; without "%" the whole text is that
// prefix. Values are trimmed and compared upper-cased, so every row that matches in any letter
// case is found. The rows are taken to be in SQLite's order of the column (the load's ORDER BY,
// with the BINARY collation the dictionary's tables declare): for a column that stores its
// values as text, that is the order of their bytes, and the search stops at the first row past
// every value that could begin with the prefix; for any other column it reads every row. A
// pattern that does not compile counts as no pattern. Gives the first row found (from 1), or
// none. A pattern that backtracks past the match limit on some value, or that runs past the time
// budget over the rows, gives none and sets `*tooComplex` (when given): the rows were then not
// all searched. The caller handles an empty grid and a blank text before calling.
std::optional<std::size_t> searchRow(const BrowseState& s, std::string_view text, bool* tooComplex = nullptr);

} // namespace reg
