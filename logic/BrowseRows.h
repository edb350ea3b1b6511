// The rows of a browse list. A list that shows its table's key may be loaded in part: every row's
// key and search column at the load (what its order and its search need, which an index on the
// order column holds whole), and each other column fetched by key for the rows asked for, in
// blocks, and kept. Every cell reads the same either way.
#pragma once

#include "sql/RowList.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace reg {

// What the rows rest on (asserted where it is relied on):
// - Each list column is loaded (a column of the loaded rows; `fetchedAs_` -1) or fetched (-1 in
//   `loadedAs_`; the column of a block's rows, whose column 0 is the key); the key is loaded.
// - The whole list: unshuffled, its row i is loaded row i; shuffled, `order_[i]` is the loaded row
//   of row i, each loaded row at most once (rows taken out stay loaded, unused).
// - A filter shows places of the whole list, strictly ascending, each inside it.
// - A run of fetched rows covers rows [first, first + at.size()) of the rows shown, apart from any
//   other run, and holds the rows that stood there when it was fetched: whatever moves rows drops
//   the runs it moves (an insertion or a removal those from its place on; a sort or a filter all),
//   so a fetched row is always the row whose key the list holds at that place.
class BrowseRows {
public:
    // The rows of the given keys (in any order, some perhaps gone): their key first, then every
    // column not loaded, in list order. None after an SQL error (already shown).
    using Fetch = std::function<std::optional<RowList>(const std::vector<Value>& keys)>;

    // The most rows one fetch brings: a little more than a screen, from the row asked for on.
    static constexpr std::size_t kBlockRows = 24;

    BrowseRows() = default;
    // Every column loaded.
    explicit BrowseRows(RowList all);
    // Only some columns loaded: `loadedAs[c]` is the column of `loaded` that list column c is, or
    // -1 for a column to fetch; `kinds` gives every list column's kind; `keyColumn` is the column of
    // `loaded` holding the key.
    BrowseRows(RowList loaded, std::vector<int> loadedAs, std::vector<ColumnKind> kinds, std::size_t keyColumn,
               Fetch fetch);

    // The rows shown: the whole list, or the rows a filter lets through.
    std::size_t size() const { return filtered_ ? shown_.size() : wholeSize(); }
    std::size_t wholeSize() const { return shuffled_ ? order_.size() : loaded_.size(); }
    bool empty() const { return size() == 0; }
    std::size_t columnCount() const { return kinds_.size(); }
    ColumnKind kind(std::size_t col) const { return kinds_[col]; }
    bool isLoaded(std::size_t col) const { return loadedAs_[col] >= 0; }

    // The value of a cell (row and column from 0); a column not loaded is fetched with its block.
    // A row gone from the table meanwhile reads as none.
    Value value(std::size_t row, std::size_t col) const;
    // The number of a cell of a loaded number column.
    double numberAt(std::size_t row, std::size_t col) const {
        return loaded_.numberAt(at(row), static_cast<std::size_t>(loadedAs_[col]));
    }
    // The text of a cell of a loaded text column, without a copy.
    std::string_view textView(std::size_t row, std::size_t col) const;

    // The column of the loaded rows that list column `col` is, or -1.
    int loadedIndex(std::size_t col) const { return loadedAs_[col]; }
    // Puts row `srcRow` of `src` (the loaded columns, in their order) at row `at`; takes row `at`
    // out. What was fetched for the rows from there on is fetched again when asked for. Neither
    // moves the loaded rows (a new one goes after them, one taken out stays unused): only the
    // order of the rows shown, 4 bytes a row.
    void insertRow(std::size_t at, const RowList& src, std::size_t srcRow);
    void eraseRow(std::size_t at);
    // Puts the rows in the order of `rows`: row i becomes the row that was rows[i].
    void reorder(PlainArray<std::uint32_t> rows);
    // The three above change the whole list: they are called with no filter in force. Each
    // change gives the list a new stamp, unique over every list, so that what was worked out from
    // its rows can tell whether it still holds.
    std::uint64_t stamp() const { return stamp_; }

    // Shows only the rows at `places` of the whole list (ascending), in the list's order; the
    // whole list again after `clearFilter`.
    void filter(PlainArray<std::uint32_t> places);
    void clearFilter();
    // The same, giving back the places the filter showed (none when there was no filter).
    PlainArray<std::uint32_t> liftFilter();
    bool filtered() const { return filtered_; }
    // The place in the whole list of a row shown, and the row shown at a place (none when the
    // filter hides it).
    std::size_t wholePlace(std::size_t row) const {
        assert(row < size());
        return filtered_ ? shown_[row] : row;
    }
    std::optional<std::size_t> rowAt(std::size_t place) const;

    // A pass over many rows (an export) reads ahead while one of these lives: each fetch covers up
    // to `rows` rows from the row asked for, instead of a screen's, and only the latest such run is
    // kept, so that the pass holds one run at a time; the run goes when it ends.
    class ReadAhead {
    public:
        ReadAhead(const BrowseRows& list, std::size_t rows);
        ~ReadAhead();
        ReadAhead(const ReadAhead&) = delete;
        ReadAhead& operator=(const ReadAhead&) = delete;

    private:
        const BrowseRows& list_;
        std::size_t before_;
    };

    // Blocks fetched so far, those whose fetch failed (their rows read as gone), and the bytes
    // held (for measurements).
    std::size_t blocksFetched() const { return fetched_; }
    std::size_t failedFetches() const { return failed_; }
    std::size_t bytesHeld() const;

private:
    struct Block {
        RowList rows;
        std::size_t first = 0;        // the list's row the run starts at
        std::vector<std::int32_t> at; // row of `rows` for each row of the run, -1 when gone
        std::uint64_t used = 0;
    };
    const Block& blockHolding(std::size_t row) const;
    // Whether a run of `rows` rows from `first` would overlap no run kept (for asserts).
    bool apartFromRuns(std::size_t first, std::size_t rows) const;
    // Sets where each key's row is among the rows fetched.
    static void matchKeys(const std::vector<Value>& keys, Block& b);
    // The loaded row shown at a row of the list.
    std::size_t at(std::size_t row) const {
        const std::size_t place = wholePlace(row);
        assert(place < wholeSize() && (!shuffled_ || order_[place] < loaded_.size()));
        return shuffled_ ? order_[place] : place;
    }
    void shuffle();
    void forgetFrom(std::size_t row);
    void forgetLongRuns() const;

    RowList loaded_;
    bool shuffled_ = false;           // rows shown in another order than loaded (sorted or changed)
    PlainArray<std::uint32_t> order_; // then the loaded row of each row of the whole list
    bool filtered_ = false;
    PlainArray<std::uint32_t> shown_; // then the place in the whole list of each row shown
    std::uint64_t stamp_ = 0;
    std::vector<int> loadedAs_;
    std::vector<int> fetchedAs_; // list column → column of a block's rows, or -1
    std::vector<ColumnKind> kinds_;
    std::size_t keyColumn_ = 0;
    Fetch fetch_;
    mutable std::map<std::size_t, Block> cache_; // runs of fetched rows, by their first row
    mutable std::uint64_t tick_ = 0;
    mutable std::size_t fetched_ = 0;
    mutable std::size_t failed_ = 0;
    mutable std::size_t readAhead_ = 0; // rows a fetch covers while reading ahead; 0 for none
};

} // namespace reg
