// The browse's sort. Each row's value becomes 16 bytes that order as SQLite's ORDER BY orders
// values (logic/RowOrder), a text column's texts in reading order instead (their folds' first
// bytes), read from the list when it holds the column as the table does, else from the table in
// one pass in its own order, matched to the rows by key; ties, and texts the 16 bytes do not hold
// whole, are then put in order by key and by their whole texts.
#include "logic/BrowseSort.h"

#include "logic/BrowseSearch.h"
#include "logic/RowOrder.h"
#include "sql/Statements.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reg {

namespace {

double numberOf(ColumnKind kind, const Value& value) {
    switch (kind) {
    case ColumnKind::Number:
        return value.number().value;
    case ColumnKind::Date:
        return value.date().isEmpty() ? -1e18 : double(value.date().days().time_since_epoch().count());
    case ColumnKind::Logical:
        return value.isTrue() ? 1 : 0;
    case ColumnKind::Text:
        break;
    }
    return 0;
}

int compareTexts(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Where each key is in the list: a table indexed by key for whole-number keys that lie close
// together (a table's own numbering), else the rows in key order, searched. It rests on the keys
// of the list being unique (the table's key): in the table, the slot of key k holds the one row
// whose key is k, or -1 when no row has it; in the other form the rows come in strictly ascending
// key order. Either way `find` gives the row whose key is the one asked for, never another.
class KeyIndex {
public:
    KeyIndex(const BrowseRows& rows, std::size_t keyCol, bool numbers) : rows_(rows), key_(keyCol), numbers_(numbers) {
        const std::size_t n = rows_.size();
        if (numbers_ && n != 0) {
            double lo = rows_.numberAt(0, key_), hi = lo;
            bool whole = true;
            for (std::size_t r = 0; r < n; ++r) {
                const double k = rows_.numberAt(r, key_);
                lo = std::min(lo, k);
                hi = std::max(hi, k);
                whole = whole && k == std::floor(k);
            }
            low_ = lo;
            if (whole && hi - lo < 4.0 * double(n) + 1024) {
                table_.resize(static_cast<std::size_t>(hi - lo) + 1, -1);
                for (std::size_t r = 0; r < n; ++r) {
                    std::int32_t& slot = table_[static_cast<std::size_t>(rows_.numberAt(r, key_) - low_)];
                    assert(slot == -1 && "the list's keys are unique");
                    slot = static_cast<std::int32_t>(r);
                }
                return;
            }
        }
        byKey_.resize(n);
        for (std::size_t r = 0; r < n; ++r)
            byKey_[r] = static_cast<std::uint32_t>(r);
        std::sort(byKey_.begin(), byKey_.end(), [this](std::uint32_t x, std::uint32_t y) { return before(x, y); });
        assert(std::adjacent_find(byKey_.begin(), byKey_.end(),
                                  [this](std::uint32_t x, std::uint32_t y) { return !before(x, y); }) == byKey_.end() &&
               "the list's keys are unique");
    }
    // The row of that key, or -1.
    std::int32_t find(double key, std::string_view textKey) const {
        if (!table_.empty()) {
            const double at = key - low_;
            return at >= 0 && at < double(table_.size()) && key == std::floor(key)
                       ? table_[static_cast<std::size_t>(at)]
                       : -1;
        }
        auto it = std::lower_bound(byKey_.begin(), byKey_.end(), 0, [&](std::uint32_t x, int) {
            return numbers_ ? rows_.numberAt(x, key_) < key : rows_.textView(x, key_) < textKey;
        });
        if (it == byKey_.end() || (numbers_ ? rows_.numberAt(*it, key_) != key : rows_.textView(*it, key_) != textKey))
            return -1;
        return static_cast<std::int32_t>(*it);
    }

private:
    bool before(std::uint32_t x, std::uint32_t y) const {
        return numbers_ ? rows_.numberAt(x, key_) < rows_.numberAt(y, key_)
                        : rows_.textView(x, key_) < rows_.textView(y, key_);
    }

    const BrowseRows& rows_;
    std::size_t key_;
    bool numbers_;
    double low_ = 0;
    PlainArray<std::int32_t> table_;
    PlainArray<std::uint32_t> byKey_;
};

// Equal values go by key. The entries come in key order when read in the table's own order by
// its whole-number key, and the sort keeps them so; otherwise, and wherever the 16 bytes of a text
// do not hold it whole, each run of equal entries is put in order here. Entries in reading order
// tie whenever their folds begin alike: each run of them is put in order by the whole texts.
void orderTies(const BrowseRows& rows, PlainArray<SortEntry>& entries, std::optional<std::size_t> key, bool inKeyOrder,
               bool descending, bool reading,
               const std::function<std::string_view(const SortEntry&, std::string&)>& wholeText) {
    auto compareKeys = [&](std::uint32_t a, std::uint32_t b) {
        if (!key)
            return a < b ? -1 : a > b ? 1 : 0;
        if (rows.kind(*key) == ColumnKind::Text)
            return compareTexts(rows.textView(a, *key), rows.textView(b, *key));
        const double x = rows.numberAt(a, *key), y = rows.numberAt(b, *key);
        return x < y ? -1 : x > y ? 1 : 0;
    };
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i + 1;
        bool partial = entries[i].partial != 0;
        for (; j < entries.size() && sameValueBytes(entries[i], entries[j]); ++j)
            partial = partial || entries[j].partial != 0;
        std::string bufferA, bufferB;
        if (j - i > 1 && (partial || reading || !inKeyOrder))
            std::sort(entries.begin() + i, entries.begin() + j, [&](const SortEntry& a, const SortEntry& b) {
                int c = reading   ? compareReading(wholeText(a, bufferA), wholeText(b, bufferB))
                        : partial ? compareTexts(wholeText(a, bufferA), wholeText(b, bufferB))
                                  : 0;
                if (descending)
                    c = -c;
                return (c != 0 ? c : compareKeys(a.row, b.row)) < 0;
            });
        i = j;
    }
}

bool finishSort(BrowseState& s, const PlainArray<SortEntry>& entries, std::size_t col, bool descending,
                std::size_t* followRow) {
    PlainArray<std::uint32_t> order;
    order.resize(entries.size());
    for (std::size_t r = 0; r < entries.size(); ++r) {
        order[r] = entries[r].row;
        if (followRow && entries[r].row == *followRow) {
            *followRow = r;
            followRow = nullptr;
        }
    }
    s._ARETURN_SQL.reorder(std::move(order));
    s.nSortColumn = col;
    s.lSortDescending = descending;
    return true;
}

// What a sort has read of its column: one entry for each row of the list, each row once, and what
// telling ties apart needs.
struct SortRead {
    SortRead() = default;
    SortRead(const SortRead&) = delete; // the views below point into this read's own `copied`
    SortRead& operator=(const SortRead&) = delete;

    PlainArray<SortEntry> entries;
    bool inKeyOrder = true; // whether the entries are known to come in strictly ascending key order
    // By row, the whole text of each entry read from the table whose 16 bytes do not hold it (of
    // every text entry in reading order); the texts are kept in `copied`, which is not touched again
    // once they are taken.
    std::vector<std::string_view> wholeTexts;
    std::string copied;
};

// Whether the list's own values of the column serve the sort: a loaded column whose field can
// hold no missing value (which the list reads as an empty text, a zero or an empty date), or any
// loaded column of a list without one key column, which could not match the table's rows to its
// own. Any other column is read again from the table.
bool sortsFromList(const BrowseState& s, std::size_t col) {
    const FieldDesc* field = columnField(s, col);
    return s._ARETURN_SQL.isLoaded(col) && (!keyColumn(s) || (field && (field->lNotNull || field->lPrimaryKey)));
}

// The entries of a loaded column, from the list as it is.
void readFromList(const BrowseState& s, std::size_t col, SortRead& read) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const std::size_t n = rows.size();
    const ColumnKind kind = rows.kind(col);
    const std::optional<std::size_t> key = keyColumn(s);
    const bool numberKeys = key && rows.kind(*key) != ColumnKind::Text;
    read.entries.reserve(n);
    for (std::size_t r = 0; r < n; ++r) {
        const auto row = static_cast<std::uint32_t>(r);
        read.entries.push_back(kind == ColumnKind::Text ? readingEntry(row, rows.textView(r, col))
                                                        : numberEntry(row, numberOf(kind, rows.value(r, col))));
        if (key && r > 0) {
            const bool after = numberKeys ? rows.numberAt(r - 1, *key) < rows.numberAt(r, *key)
                                          : rows.textView(r - 1, *key) < rows.textView(r, *key);
            read.inKeyOrder = read.inKeyOrder && after;
        }
    }
}

// The entries of a column read again from the table, as SQLite stores each value, so that the
// order is ORDER BY's own: missing values, then numbers by value, then texts (dates too) by their
// bytes, or a text column's texts in reading order. The table is read in its own order and each row matched to the
// list's by key; a row gone from the table meanwhile sorts as a missing value. False when the read failed (after the
// SQL layer's message).
bool readFromTable(const BrowseState& s, std::size_t col, const RowProgress& progress, SortRead& read) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const std::size_t n = rows.size();
    const std::optional<std::size_t> key = keyColumn(s);
    // Only a list with one key column is loaded in part, and only such a list is read again.
    assert(key && "a column read again is matched to the list by key");
    const bool numberKeys = rows.kind(*key) != ColumnKind::Text;
    const bool reading = rows.kind(col) == ColumnKind::Text;
    DSQLite* d = MYDATABASE();
    std::string query = "SELECT " + s._AGRIDFIELDS[*key].cName + "," + s._AGRIDFIELDS[col].cName + " FROM " +
                        sqlName(s._CTABLENAME, registerDialect());
    if (const std::string listed = listCondition(s); !listed.empty())
        query += " WHERE " + listed;
    RowCursor cursor(d ? d->oDb_.get() : nullptr, query + " ORDER BY " + sqlStorageOrder(registerDialect()) + ";");
    const KeyIndex index(rows, *key, numberKeys);
    PlainArray<SortEntry>& entries = read.entries;
    entries.reserve(n);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> longTexts; // entry, where its text was copied
    read.inKeyOrder = numberKeys;
    // The row id needs no look at how each value is stored.
    const bool rowid =
        numberKeys && isRowidAlias(d ? d->oDb_.get() : nullptr, s._CTABLENAME, s._AGRIDFIELDS[*key].cName);
    double lastKey = 0;
    std::size_t count = 0;
    while (cursor.next()) {
        if (progress && ++count % kProgressRows == 0)
            progress(count);
        const RowCursor::Storage keyStorage = rowid ? RowCursor::Storage::Integer : cursor.storage(0);
        std::int32_t at = -1;
        if (!numberKeys) {
            at = index.find(0, cursor.text(0));
        } else if (keyStorage == RowCursor::Storage::Integer || keyStorage == RowCursor::Storage::Real) {
            const double k = keyStorage == RowCursor::Storage::Integer ? double(cursor.integer(0)) : cursor.real(0);
            read.inKeyOrder = read.inKeyOrder && (entries.empty() || lastKey < k);
            lastKey = k;
            at = index.find(k, {});
        }
        // Keys are unique, so no row comes twice.
        if (at < 0)
            continue;
        const auto row = static_cast<std::uint32_t>(at);
        switch (const RowCursor::Storage storage = cursor.storage(1)) {
        case RowCursor::Storage::Null:
            entries.push_back(missingEntry(row));
            break;
        case RowCursor::Storage::Integer:
            entries.push_back(numberEntry(row, double(cursor.integer(1))));
            break;
        case RowCursor::Storage::Real:
            entries.push_back(numberEntry(row, cursor.real(1)));
            break;
        case RowCursor::Storage::Text:
        case RowCursor::Storage::Blob: {
            const std::string_view text = cursor.text(1);
            const bool isText = storage == RowCursor::Storage::Text;
            entries.push_back(reading && isText ? readingEntry(row, text)
                                                : textEntry(row, text, isText ? SortRank::Text : SortRank::Bytes));
            if (entries.back().partial || reading) {
                longTexts.emplace_back(static_cast<std::uint32_t>(entries.size() - 1),
                                       static_cast<std::uint32_t>(read.copied.size()));
                read.copied.append(text);
            }
            break;
        }
        }
    }
    if (cursor.failed())
        return false;
    assert(entries.size() <= n);
    if (entries.size() < n) {
        read.inKeyOrder = false;
        std::vector<std::uint8_t> seen(n, 0);
        for (const SortEntry& e : entries) {
            assert(!seen[e.row] && "the list's keys are unique");
            seen[e.row] = 1;
        }
        for (std::size_t r = 0; r < n; ++r)
            if (!seen[r])
                entries.push_back(missingEntry(static_cast<std::uint32_t>(r)));
    }
    if (!longTexts.empty()) {
        read.wholeTexts.resize(n);
        for (std::size_t i = 0; i < longTexts.size(); ++i) {
            const std::size_t from = longTexts[i].second;
            const std::size_t to = i + 1 < longTexts.size() ? longTexts[i + 1].second : read.copied.size();
            read.wholeTexts[entries[longTexts[i].first].row] = std::string_view(read.copied).substr(from, to - from);
        }
    }
    return true;
}

// The whole list sorted, with no filter in force.
bool sortWhole(BrowseState& s, std::size_t col, bool descending, const RowProgress& progress, std::size_t* followRow) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const bool fromList = sortsFromList(s, col);
    SortRead read;
    if (fromList)
        readFromList(s, col, read);
    else if (!readFromTable(s, col, progress, read))
        return false;
    assert(read.entries.size() == rows.size());
    if (descending)
        for (SortEntry& e : read.entries)
            reverseEntry(e);
    sortEntries(read.entries);
    // The ties are put in order run by run: equal values must lie together.
    assert(std::is_sorted(read.entries.begin(), read.entries.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
    }));
    const bool reading = rows.kind(col) == ColumnKind::Text;
    orderTies(rows, read.entries, keyColumn(s), read.inKeyOrder, descending, reading,
              [&](const SortEntry& e, std::string& buffer) {
                  if (fromList)
                      return rows.textView(e.row, col);
                  if (e.partial || reading)
                      return read.wholeTexts.empty() ? std::string_view() : read.wholeTexts[e.row];
                  SortEntry upwards = e;
                  if (descending)
                      reverseEntry(upwards);
                  buffer = entryText(upwards);
                  return std::string_view(buffer);
              });
    return finishSort(s, read.entries, col, descending, followRow);
}

} // namespace

bool sortRows(BrowseState& s, std::size_t col, bool descending, const RowProgress& progress, std::size_t* followRow) {
    BrowseRows& rows = s._ARETURN_SQL;
    if (!rows.filtered())
        return sortWhole(s, col, descending, progress, followRow);
    // A filtered list is sorted whole and filtered again.
    std::size_t place = followRow ? rows.wholePlace(*followRow) : 0;
    rows.clearFilter();
    const bool sorted = sortWhole(s, col, descending, progress, followRow ? &place : nullptr);
    filterRows(s, s.cFilter);
    if (followRow)
        *followRow = rows.rowAt(place).value_or(0);
    return sorted;
}

} // namespace reg
