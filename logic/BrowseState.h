// The state a table browse keeps while its window is open, and what is read off it directly: the
// opening pass that chooses columns, headers and widths from the data dictionary, the columns of
// the key and of the ordering, the list's condition, the text and colour of a cell, and the
// condition that identifies a row's record. Loading, following a change, sorting, filtering and
// searching the rows are each in a file of their own beside this one (logic/BrowseLogic.h brings
// them all); nothing here knows a widget.
#pragma once

#include "appdata/MyDatabase.h"
#include "logic/BrowseRows.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// One browse column: the field it shows and how its values are turned into text.
struct GridColumn {
    std::string cName{};
    Value cPicture{}; // the field's picture text, or none
    Value aItems{};
    bool lSensitive = false; // printed and exported only when asked for (FieldDesc::lSensitive)
};

// Every row's search column folded (blind to case and accents), for the filter: the texts one
// after another, each ended by a zero byte, in the order of the whole list it was built from.
//
// Once built (stamp not 0) it holds, and the filter relies on it: `stamp` is the stamp of the
// whole list it was read from, and holds for that list only; `starts` has one entry per row of
// that list and one more, ascending, the last being `folded.size()`; the text of row r runs from
// starts[r] to starts[r + 1] - 1, where its zero byte is. A row's own text may hold zero bytes
// as well: only the last byte of its run is sure to be one.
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
// every load; everything else is settled by the opening pass. The rows have one column for each
// entry of `_AGRIDFIELDS`, in that order, or none at all (before the first load, or after a load
// that failed).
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
// The working copy's field that list column `col` (from 0) shows; nullptr when the state has no
// such field (a state built by hand, without the opening pass).
const FieldDesc* columnField(const BrowseState& s, std::size_t col);

// The condition a row must meet to be listed: the browse's own, and the active flag when only
// active records are asked for; "" for none.
std::string listCondition(const BrowseState& s);

// The row (from 0) of the record with this key among the rows shown; none when not shown (or the
// list has not one key column). `hint` is looked at first.
std::optional<std::size_t> rowOfKey(const BrowseState& s, const Value& key,
                                    std::optional<std::size_t> hint = std::nullopt);
// The key of a row shown (from 1); none when the list has not one key column.
std::optional<Value> rowKey(const BrowseState& s, std::size_t row);

// The text of the cell at row and column (both from 1) of the last load, as the grid shows it:
// the value through the column's picture or item list, trailing blanks removed.
std::string GRID_QUERY(const BrowseState& s, std::size_t row, std::size_t col);

// The condition that identifies the record of a row (from 1): name=literal for each browse
// column in the table's key (each browse column when the table has no key), joined by " and ".
// None when some key column is not among the browse columns, since the record could not then be
// told from others.
std::optional<std::string> keyCondition(const BrowseState& s, std::size_t row);

} // namespace reg
