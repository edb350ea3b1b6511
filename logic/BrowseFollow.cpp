// A change followed in place: the row a form changed found by its key and taken out, and the
// fresh row read by its key and placed by a binary search over the ordering column, which the
// list keeps in its load's order (a text column's in reading order). A list whose order this
// cannot reproduce is left to a reload.
#include "logic/BrowseFollow.h"

#include "logic/BrowseSearch.h"
#include "logic/RowOrder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace reg {

namespace {

// Whether the rows of column `col` come in the byte order of their texts: a text column whose
// field keeps every value as text. SQLite puts the numbers a column of any other affinity holds
// before its texts, in numeric order; the cell texts of numbers and dates are no order at all.
bool inByteOrder(const BrowseState& s, std::size_t col) {
    if (s._ARETURN_SQL.kind(col) != ColumnKind::Text)
        return false;
    const FieldDesc* field = columnField(s, col);
    return field && storesAsText(*field);
}

// The three-way comparison of two cells of a column in the order the list keeps it: texts in
// reading order (as the load puts them), numbers by value.
int compareCells(const BrowseRows& rows, std::size_t col, std::size_t a, const RowList& other, std::size_t b,
                 std::size_t otherCol) {
    if (rows.kind(col) == ColumnKind::Text) {
        return compareReading(rows.textView(a, col), other.textView(b, otherCol));
    }
    const double x = rows.value(a, col).number().value, y = other.value(b, otherCol).number().value;
    return x < y ? -1 : x > y ? 1 : 0;
}

// The change followed in the whole list, with no filter in force.
bool followWhole(BrowseState& s, const std::optional<Value>& oldKey, const std::optional<Value>& newKey,
                 std::optional<std::size_t> oldRow, ChangeWatcher* watcher) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::optional<std::size_t> key = keyColumn(s);
    const std::optional<std::size_t> order = orderColumn(s);
    if (!key || !order || !rows.isLoaded(*key) || !rows.isLoaded(*order) || s.nSortColumn)
        return false;
    // Rows are placed by the ordering column's values as the load orders them: a column that keeps
    // its values as text in reading order, or the numbers of the key column; others are left to a
    // reload.
    const bool byText = inByteOrder(s, *order);
    const bool byKey = *order == *key && rows.kind(*key) == ColumnKind::Number;
    if (!byText && !byKey)
        return false;
    if (rows.kind(*key) != ColumnKind::Number && rows.kind(*key) != ColumnKind::Text)
        return false;

    std::optional<std::size_t> gone;
    if (oldKey) {
        gone = rowOfKey(s, *oldKey, oldRow);
        if (!gone)
            return false;
    }
    std::optional<RowList> fresh;
    std::vector<std::size_t> freshCol(s._AGRIDFIELDS.size(), 0);
    if (newKey) {
        std::vector<std::pair<int, std::string>> loaded;
        for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
            if (rows.isLoaded(c))
                loaded.emplace_back(rows.loadedIndex(c), s._AGRIDFIELDS[c].cName);
        std::sort(loaded.begin(), loaded.end());
        std::string columns;
        for (const auto& [at, name] : loaded)
            columns += (columns.empty() ? "" : ",") + name;
        std::string condition = s._AGRIDFIELDS[*key].cName + "=" + C2SQL(*newKey, registerDialect());
        if (const std::string listed = listCondition(s); !listed.empty())
            condition += " AND (" + listed + ")";
        fresh = MYDB_SELECT(s._CTABLENAME, columns, condition);
        if (!fresh || fresh->size() > 1)
            return false;
        // An empty text would tie with a missing value, which SQLite puts first.
        if (fresh->size() == 1 && byText &&
            fresh->textView(0, static_cast<std::size_t>(rows.loadedIndex(*order))).empty())
            return false;
    }
    // The new row's place: the first row that comes after it (ties in the ordering column go by
    // key), found in the list as it is and then counted without the row taken out.
    std::optional<std::size_t> place;
    if (fresh && fresh->size() == 1) {
        const auto orderAt = static_cast<std::size_t>(rows.loadedIndex(*order));
        const auto keyAt = static_cast<std::size_t>(rows.loadedIndex(*key));
        std::size_t lo = 0, hi = rows.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            int c = compareCells(rows, *order, mid, *fresh, 0, orderAt);
            if (c == 0)
                c = compareCells(rows, *key, mid, *fresh, 0, keyAt);
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        place = gone && *gone < lo ? lo - 1 : lo;
    }
    if (watcher)
        watcher->aboutToChange(gone, place);
    if (gone)
        rows.eraseRow(*gone);
    if (place)
        rows.insertRow(*place, *fresh, 0);
    if (watcher)
        watcher->changed();
    return true;
}

} // namespace

bool followChange(BrowseState& s, const std::optional<Value>& oldKey, const std::optional<Value>& newKey,
                  std::optional<std::size_t> oldRow, ChangeWatcher* watcher) {
    BrowseRows& rows = s._ARETURN_SQL;
    if (!rows.filtered())
        return followWhole(s, oldKey, newKey, oldRow, watcher);
    // A filtered list follows the change in the whole list and is filtered again: the grid hears
    // of it as one change of every row.
    const std::optional<std::size_t> place =
        oldRow && *oldRow < rows.size() ? std::optional<std::size_t>(rows.wholePlace(*oldRow)) : std::nullopt;
    if (watcher)
        watcher->aboutToChange(std::nullopt, std::nullopt);
    rows.clearFilter();
    const bool followed = followWhole(s, oldKey, newKey, place, nullptr);
    filterRows(s, s.cFilter);
    if (watcher)
        watcher->changed();
    return followed;
}

} // namespace reg
