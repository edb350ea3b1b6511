// The table browse's opening pass, cells, key condition and search.
#include "logic/BrowseLogic.h"

#include "core/Kit.h"
#include "logic/RowOrder.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"
#include "util/Utf8.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace reg {

namespace {

// Bounds on one match of a search pattern against one value. Values are at most a few hundred
// characters, where a sensible pattern needs a few thousand steps; a pattern that nests its
// repetitions needs exponentially many and is cut off here, not left to run.
constexpr std::uint32_t kMatchLimit = 200'000;
constexpr std::uint32_t kDepthLimit = 20'000;
// A pattern that stays under those bounds on every value can still cost a good part of them on
// each of a million rows; the whole pattern search is cut off after this long.
constexpr std::chrono::milliseconds kPatternBudget{1000};

std::string_view trimRightView(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The search pattern, compiled once for a search, with its match data and limits.
class SearchPattern {
public:
    // Compiles `pattern` in UTF mode (values that are no valid UTF-8 are still searched safely),
    // through the JIT when it is available. `ok()` is false when the pattern does not compile.
    explicit SearchPattern(const std::string& pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr));
        if (!code_)
            return;
        pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE); // without it the interpreter serves
        data_.reset(pcre2_match_data_create(1, nullptr));
        context_.reset(pcre2_match_context_create(nullptr));
        if (!data_ || !context_) {
            code_.reset();
            return;
        }
        pcre2_set_match_limit(context_.get(), kMatchLimit);
        pcre2_set_depth_limit(context_.get(), kDepthLimit);
    }

    bool ok() const { return code_ != nullptr; }

    enum class Result { Found, NotFound, Runaway };

    // Searches the pattern anywhere in `subject`.
    Result search(std::string_view subject) const {
        const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                   data_.get(), context_.get());
        // 0 is a match whose groups did not fit in the match data, which holds only the whole.
        if (rc >= 0)
            return Result::Found;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
            return Result::Runaway;
        return Result::NotFound;
    }

private:
    struct Free {
        void operator()(pcre2_code* p) const { pcre2_code_free(p); }
        void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
        void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
    };
    std::unique_ptr<pcre2_code, Free> code_;
    std::unique_ptr<pcre2_match_data, Free> data_;
    std::unique_ptr<pcre2_match_context, Free> context_;
};

struct Scan {
    std::optional<std::size_t> row; // from 1
    bool runaway = false;
};

// Whether the rows of column `col` come in the byte order of their texts: a text column whose
// field keeps every value as text. SQLite puts the numbers a column of any other affinity holds
// before its texts, in numeric order; the cell texts of numbers and dates are no order at all.
bool inByteOrder(const BrowseState& s, std::size_t col) {
    if (s._ARETURN_SQL.kind(col) != ColumnKind::Text)
        return false;
    const auto field = std::find_if(s.aFields.begin(), s.aFields.end(), [&](const FieldDesc& f) {
        return equalsIgnoreCase(f.cName, s._AGRIDFIELDS[col].cName);
    });
    return field != s.aFields.end() && storesAsText(*field);
}

// One pass over the rows for a prefix and, when given, a pattern, both folded (blind to case and
// accents). The values of a text column are read in place and folded only as far as the prefix
// needs (most differ at their first letter), a pattern's into one reused buffer, so the pass
// allocates nothing per row; any other column is compared by its cell text. Folded matches lie
// anywhere in the stored order ("JOÃO" sorts after "JOZ"), so the pass reads on to the first.
Scan scanRows(const BrowseState& s, std::size_t col, std::string_view prefix, const SearchPattern* pattern) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const bool textColumn = rows.kind(col) == ColumnKind::Text && rows.isLoaded(col);
    std::string folded;
    std::string cell;
    folded.reserve(256);
    const auto deadline = std::chrono::steady_clock::now() + kPatternBudget;
    unsigned matches = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string_view value;
        if (textColumn) {
            value = rows.textView(r, col);
        } else {
            cell = GRID_QUERY(s, r + 1, col + 1);
            value = cell;
        }
        value = trimView(value);
        if (!foldedStartsWith(value, prefix))
            continue;
        if (!pattern)
            return {r + 1, false};
        foldInto(value, folded);
        const SearchPattern::Result result = pattern->search(folded);
        if (result == SearchPattern::Result::Found)
            return {r + 1, false};
        if (result == SearchPattern::Result::Runaway)
            return {std::nullopt, true};
        if (++matches % 16 == 0 && std::chrono::steady_clock::now() > deadline)
            return {std::nullopt, true};
    }
    return {};
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(what, at);
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos)
            return out;
        out.append(with);
        at = found + what.size();
    }
}

} // namespace

int colourScheme(std::optional<double> nCorGrid) {
    if (nCorGrid && (*nCorGrid == 2 || *nCorGrid == 3 || *nCorGrid == 4 || *nCorGrid == 5))
        return static_cast<int>(*nCorGrid);
    return 1;
}

Rgb rowColour(int scheme, std::size_t row) {
    static constexpr Rgb kSchemes[5][2] = {
        {{147, 220, 255}, {198, 236, 255}}, {{213, 255, 223}, {125, 255, 158}}, {{255, 202, 149}, {255, 224, 193}},
        {{255, 145, 255}, {255, 196, 255}}, {{128, 128, 128}, {192, 192, 192}},
    };
    const int s = scheme >= 1 && scheme <= 5 ? scheme : 1;
    return kSchemes[s - 1][row % 2 == 0 ? 0 : 1];
}

int columnWidth(const FieldDesc& field) {
    const int nameLength = charCount(trimView(field.cName));
    const int dataLength = !field.cPicture.empty() ? charCount(field.cPicture) : field.nLen != 0 ? field.nLen : 10;
    return std::max({10 * std::max(nameLength, dataLength), itemsWidth(field.aItems), 10 * charCount(field.cLabel)});
}

bool openBrowse(BrowseState& s, const std::string& table, std::optional<std::vector<std::string>> campos,
                const std::string& where, const std::string& orderBy, std::optional<double> width,
                std::optional<double> height, std::optional<double> nCorGrid, double desktopWidth,
                double desktopHeight) {
    s = BrowseState{};
    s._CTABLENAME = table;
    s._ACAMPOS = std::move(campos);
    s._CWHERE = where;
    s._CORDERBY = orderBy;
    s._NCORGRID = nCorGrid;

    DSQLite* d = MYDATABASE();
    const TableDesc* t = d ? d->_GetTable(table) : nullptr;
    if (!t)
        return false;
    s.aFields = t->aFields; // the column choice below must not reach the dictionary
    s.aPrimaryKey = t->aPrimaryKey;
    s.cActiveField = t->cActiveField;
    s.nScheme = colourScheme(nCorGrid);
    s.cTitle = t->cTitle.empty() ? table : t->cTitle;
    s._NSCREENWIDTH = std::min(width.value_or(desktopWidth / 2), desktopWidth);
    s._NSCREENHEIGHT = std::min(height.value_or(desktopHeight / 2), desktopHeight);
    s.nWindowWidth = static_cast<int>(s._NSCREENWIDTH - 50);
    s.nWindowHeight = static_cast<int>(s._NSCREENHEIGHT);

    if (s._ACAMPOS)
        for (FieldDesc& f : s.aFields)
            f.lInGrid = std::any_of(s._ACAMPOS->begin(), s._ACAMPOS->end(),
                                    [&](const std::string& name) { return equalsIgnoreCase(f.cName, name); });

    for (const FieldDesc& f : s.aFields) {
        assert(f.isPrepared() && "a browse shows the fields of a prepared dictionary only");
        if (!f.lInGrid.isTrue())
            continue;
        if (!s._CORDERBY.empty() && equalsIgnoreCase(s._CORDERBY, f.cName))
            s.cSearchCaption = f.cLabel;
        s._AGRIDFIELDS.push_back({f.cName, f.cPicture.empty() ? Value{} : Value{f.cPicture}, f.aItems});
        s._CFIELDS += f.cName + ",";
        s.aHeaders.push_back(f.cLabel);
        s.aWidths.push_back(columnWidth(f));
    }
    if (s._CFIELDS.empty()) {
        msgInfo("No Defined Fields in Grid");
        return false;
    }
    s._CFIELDS.pop_back();
    return true;
}

namespace {

std::optional<std::size_t> columnNamed(const BrowseState& s, const std::string& name) {
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
        if (equalsIgnoreCase(s._AGRIDFIELDS[c].cName, name))
            return c;
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> keyColumn(const BrowseState& s) {
    if (s.aPrimaryKey.size() != 1)
        return std::nullopt;
    return columnNamed(s, s.aPrimaryKey[0]);
}

std::optional<std::size_t> orderColumn(const BrowseState& s) {
    if (s._CORDERBY.empty())
        return std::nullopt;
    return columnNamed(s, s._CORDERBY);
}

std::string listCondition(const BrowseState& s) {
    std::string condition = isBlankText(s._CWHERE) ? std::string() : s._CWHERE;
    if (s.lActiveOnly && !s.cActiveField.empty()) {
        const std::string active = s.cActiveField + "=" + C2SQL(Value{true}, registerDialect());
        condition = condition.empty() ? active : "(" + condition + ") AND " + active;
    }
    return condition;
}

BrowseRows queryRows(const BrowseState& s, const RowProgress& progress) {
    const std::optional<std::size_t> key = keyColumn(s);
    const std::optional<std::size_t> order = orderColumn(s);
    const std::size_t loadedCount = 1 + (order && order != key ? 1 : 0);
    if (!key || loadedCount >= s._AGRIDFIELDS.size())
        return BrowseRows(
            MYDB_SELECT(s._CTABLENAME, s._CFIELDS, listCondition(s), s._CORDERBY, progress).value_or(RowList{}));

    std::vector<int> loadedAs(s._AGRIDFIELDS.size(), -1);
    std::string loaded = s._AGRIDFIELDS[*key].cName, fetched = loaded;
    loadedAs[*key] = 0;
    if (order && order != key) {
        loaded += "," + s._AGRIDFIELDS[*order].cName;
        loadedAs[*order] = 1;
    }
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
        if (loadedAs[c] < 0)
            fetched += "," + s._AGRIDFIELDS[c].cName;
    const std::string keyName = s._AGRIDFIELDS[*key].cName;
    // Each row by its key with one prepared statement, as the least reading of a screen does.
    auto reader = std::make_shared<KeyedReader>(
        "SELECT " + fetched + " FROM " + sqlName(s._CTABLENAME, registerDialect()) + " WHERE " + keyName + "=?;");
    BrowseRows::Fetch fetch = [reader](const std::vector<Value>& keys) {
        DSQLite* d = MYDATABASE();
        return reader->read(d ? d->oDb_.get() : nullptr, keys);
    };
    // The kinds of the columns fetched later, as the file declares them: no row is read.
    const std::optional<RowList> shape = fetch({});
    std::optional<RowList> rows =
        shape ? MYDB_SELECT(s._CTABLENAME, loaded, listCondition(s), s._CORDERBY, progress) : std::nullopt;
    if (!rows)
        return {};
    std::vector<ColumnKind> kinds;
    for (std::size_t c = 0, next = 1; c < s._AGRIDFIELDS.size(); ++c)
        kinds.push_back(loadedAs[c] >= 0 ? rows->kind(static_cast<std::size_t>(loadedAs[c])) : shape->kind(next++));
    return BrowseRows(std::move(*rows), std::move(loadedAs), std::move(kinds), 0, std::move(fetch));
}

namespace {

// The three-way comparison of two cells of a column in the order SQLite's ORDER BY gives it:
// texts by their bytes, numbers by value.
int compareCells(const BrowseRows& rows, std::size_t col, std::size_t a, const RowList& other, std::size_t b,
                 std::size_t otherCol) {
    if (rows.kind(col) == ColumnKind::Text) {
        const int c = rows.textView(a, col).compare(other.textView(b, otherCol));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    const double x = rows.value(a, col).number().value, y = other.value(b, otherCol).number().value;
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

namespace {

// The change followed in the whole list, with no filter in force.
bool followWhole(BrowseState& s, const std::optional<Value>& oldKey, const std::optional<Value>& newKey,
                 std::optional<std::size_t> oldRow, ChangeWatcher* watcher) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::optional<std::size_t> key = keyColumn(s);
    const std::optional<std::size_t> order = orderColumn(s);
    if (!key || !order || !rows.isLoaded(*key) || !rows.isLoaded(*order) || s.nSortColumn)
        return false;
    // Rows are placed by the ordering column's values as SQLite orders them: the bytes of a column
    // that keeps its values as text, or the numbers of the key column; others are left to a reload.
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

std::optional<std::size_t> rowOfKey(const BrowseState& s, const Value& key, std::optional<std::size_t> hint) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const std::optional<std::size_t> col = keyColumn(s);
    if (!col || *col >= rows.columnCount() || !rows.isLoaded(*col))
        return std::nullopt;
    // Numbers compared as they are kept: no value is built for each row passed.
    const bool numbers = rows.kind(*col) == ColumnKind::Number && key.isNumber() && !key.number().whole;
    const double wanted = numbers ? key.number().value : 0;
    auto holds = [&](std::size_t r) { return numbers ? rows.numberAt(r, *col) == wanted : rows.value(r, *col) == key; };
    if (hint && *hint < rows.size() && holds(*hint))
        return hint;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (holds(r))
            return r;
    return std::nullopt;
}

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
// together (a table's own numbering), else the rows in key order, searched.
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
                for (std::size_t r = 0; r < n; ++r)
                    table_[static_cast<std::size_t>(rows_.numberAt(r, key_) - low_)] = static_cast<std::int32_t>(r);
                return;
            }
        }
        byKey_.resize(n);
        for (std::size_t r = 0; r < n; ++r)
            byKey_[r] = static_cast<std::uint32_t>(r);
        std::sort(byKey_.begin(), byKey_.end(), [this](std::uint32_t x, std::uint32_t y) {
            return numbers_ ? rows_.numberAt(x, key_) < rows_.numberAt(y, key_)
                            : rows_.textView(x, key_) < rows_.textView(y, key_);
        });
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
    const BrowseRows& rows_;
    std::size_t key_;
    bool numbers_;
    double low_ = 0;
    PlainArray<std::int32_t> table_;
    PlainArray<std::uint32_t> byKey_;
};

// Equal values go by key. The entries come in key order when read in the table's own order by
// its whole-number key, and the sort keeps them so; otherwise, and wherever the 16 bytes of a text
// do not hold it whole, each run of equal entries is put in order here.
void orderTies(const BrowseRows& rows, PlainArray<SortEntry>& entries, std::optional<std::size_t> key, bool inKeyOrder,
               bool descending, const std::function<std::string_view(const SortEntry&, std::string&)>& wholeText) {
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
        if (j - i > 1 && (partial || !inKeyOrder))
            std::sort(entries.begin() + i, entries.begin() + j, [&](const SortEntry& a, const SortEntry& b) {
                int c = partial ? compareTexts(wholeText(a, bufferA), wholeText(b, bufferB)) : 0;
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

// The whole list sorted, with no filter in force.
bool sortWhole(BrowseState& s, std::size_t col, bool descending, const RowProgress& progress, std::size_t* followRow) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::size_t n = rows.size();
    const ColumnKind kind = rows.kind(col);
    const std::optional<std::size_t> key = keyColumn(s);
    const bool numberKeys = key && rows.kind(*key) != ColumnKind::Text;
    const auto field = std::find_if(s.aFields.begin(), s.aFields.end(), [&](const FieldDesc& f) {
        return equalsIgnoreCase(f.cName, s._AGRIDFIELDS[col].cName);
    });
    // A loaded column whose field can hold no missing value is sorted as it is; any other is read
    // again, telling missing values apart, in one pass in the table's own order.
    const bool fromList =
        rows.isLoaded(col) && (!key || (field != s.aFields.end() && (field->lNotNull || field->lPrimaryKey)));
    PlainArray<SortEntry> entries;
    entries.reserve(n);
    bool inKeyOrder = true;
    std::vector<std::string_view> wholeTexts; // by row, for the texts of the read that are longer
    std::string copied;
    if (fromList) {
        for (std::size_t r = 0; r < n; ++r) {
            const auto row = static_cast<std::uint32_t>(r);
            entries.push_back(kind == ColumnKind::Text ? textEntry(row, rows.textView(r, col))
                                                       : numberEntry(row, numberOf(kind, rows.value(r, col))));
            if (key && r > 0) {
                const bool after = numberKeys ? rows.numberAt(r - 1, *key) < rows.numberAt(r, *key)
                                              : rows.textView(r - 1, *key) < rows.textView(r, *key);
                inKeyOrder = inKeyOrder && after;
            }
        }
    } else {
        // Read as SQLite stores each value, so that the order is ORDER BY's own: missing values,
        // then numbers by value, then texts (dates too) by their bytes.
        DSQLite* d = MYDATABASE();
        std::string query = "SELECT " + s._AGRIDFIELDS[*key].cName + "," + s._AGRIDFIELDS[col].cName + " FROM " +
                            sqlName(s._CTABLENAME, registerDialect());
        if (const std::string listed = listCondition(s); !listed.empty())
            query += " WHERE " + listed;
        RowCursor cursor(d ? d->oDb_.get() : nullptr, query + " ORDER BY " + sqlStorageOrder(registerDialect()) + ";");
        const KeyIndex index(rows, *key, numberKeys);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> longTexts; // entry, where its text was copied
        inKeyOrder = numberKeys;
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
                inKeyOrder = inKeyOrder && (entries.empty() || lastKey < k);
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
                entries.push_back(
                    textEntry(row, text, storage == RowCursor::Storage::Text ? SortRank::Text : SortRank::Bytes));
                if (entries.back().partial) {
                    longTexts.emplace_back(static_cast<std::uint32_t>(entries.size() - 1),
                                           static_cast<std::uint32_t>(copied.size()));
                    copied.append(text);
                }
                break;
            }
            }
        }
        if (cursor.failed())
            return false;
        // A row gone from the table meanwhile sorts as a missing value.
        if (entries.size() < n) {
            inKeyOrder = false;
            std::vector<std::uint8_t> seen(n, 0);
            for (const SortEntry& e : entries)
                seen[e.row] = 1;
            for (std::size_t r = 0; r < n; ++r)
                if (!seen[r])
                    entries.push_back(missingEntry(static_cast<std::uint32_t>(r)));
        }
        if (!longTexts.empty()) {
            wholeTexts.resize(n);
            for (std::size_t i = 0; i < longTexts.size(); ++i) {
                const std::size_t from = longTexts[i].second;
                const std::size_t to = i + 1 < longTexts.size() ? longTexts[i + 1].second : copied.size();
                wholeTexts[entries[longTexts[i].first].row] = std::string_view(copied).substr(from, to - from);
            }
        }
    }
    if (descending)
        for (SortEntry& e : entries)
            reverseEntry(e);
    sortEntries(entries);
    orderTies(rows, entries, key, inKeyOrder, descending, [&](const SortEntry& e, std::string& buffer) {
        if (fromList)
            return rows.textView(e.row, col);
        if (e.partial)
            return wholeTexts[e.row];
        SortEntry upwards = e;
        if (descending)
            reverseEntry(upwards);
        buffer = entryText(upwards);
        return std::string_view(buffer);
    });
    return finishSort(s, entries, col, descending, followRow);
}

// The search column's folded texts of the whole list, built again only when the list has changed.
const FilterIndex& filterIndex(BrowseState& s, std::size_t col) {
    const BrowseRows& rows = s._ARETURN_SQL;
    assert(!rows.filtered());
    FilterIndex& x = s.filterIndex;
    if (x.stamp == rows.stamp() && x.stamp != 0 && x.col == col)
        return x;
    x = FilterIndex{};
    const bool textColumn = rows.kind(col) == ColumnKind::Text && rows.isLoaded(col);
    // Folding never lengthens a text: the texts' own lengths are room enough, taken at once.
    if (textColumn) {
        std::size_t room = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            room += rows.textView(r, col).size() + 1;
        x.folded.reserve(room);
    }
    x.starts.resize(rows.size() + 1);
    std::string cell;
    std::size_t end = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        x.starts[r] = end;
        if (!textColumn)
            cell = GRID_QUERY(s, r + 1, col + 1);
        const std::string_view text = trimView(textColumn ? rows.textView(r, col) : std::string_view(cell));
        if (end + text.size() + 1 > x.folded.capacity())
            x.folded.reserve(std::max(2 * x.folded.capacity(), end + text.size() + 1));
        char* at = foldTo(text, x.folded.mutableData() + end);
        *at++ = '\0';
        end = static_cast<std::size_t>(at - x.folded.data());
    }
    x.starts[rows.size()] = end;
    x.folded.takeWritten(end);
    x.stamp = rows.stamp();
    x.col = col;
    return x;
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

void prepareFilter(BrowseState& s) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::optional<std::size_t> col = orderColumn(s);
    // A filter in force was worked out from the copy, and the list cannot change under it.
    if (!col || *col >= rows.columnCount() || rows.filtered())
        return;
    filterIndex(s, *col);
}

void filterRows(BrowseState& s, std::string_view text) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::string before = fold(s.cFilter);
    const std::uint64_t stampBefore = rows.stamp();
    const bool wasFiltered = rows.filtered();
    const PlainArray<std::uint32_t> kept = rows.liftFilter();
    s.cFilter = std::string(trimView(text));
    const std::optional<std::size_t> col = orderColumn(s);
    if (s.cFilter.empty() || !col || *col >= rows.columnCount())
        return;
    const bool indexed = s.filterIndex.stamp == stampBefore && s.filterIndex.col == *col;
    const FilterIndex& x = filterIndex(s, *col);
    const std::string needle = fold(s.cFilter);
    const std::string_view all(x.folded.data(), x.folded.size());
    auto holds = [&](std::size_t r) {
        return all.substr(x.starts[r], x.starts[r + 1] - x.starts[r] - 1).find(needle) != std::string_view::npos;
    };
    // Room for every row at once: pages are only taken as rows are kept.
    PlainArray<std::uint32_t> places;
    places.reserve(x.starts.size());
    if (indexed && wasFiltered && !before.empty() && needle.find(before) != std::string::npos) {
        // A text that holds the one before (a key typed on) can only keep rows that one kept.
        for (const std::uint32_t r : kept)
            if (holds(r))
                places.push_back(r);
    } else if (needle.find('\0') != std::string::npos) {
        // Zero bytes end each row's text in the copy: such a text is looked for row by row.
        for (std::size_t r = 0; r + 1 < x.starts.size(); ++r)
            if (holds(r))
                places.push_back(static_cast<std::uint32_t>(r));
    } else {
        // One search through every text at once; after a match the rest of its row is skipped.
        std::size_t r = 0;
        for (std::size_t at = 0; at < all.size();) {
            const void* hit = memmem(all.data() + at, all.size() - at, needle.data(), needle.size());
            if (!hit)
                break;
            const auto p = static_cast<std::size_t>(static_cast<const char*>(hit) - all.data());
            while (x.starts[r + 1] <= p)
                ++r;
            places.push_back(static_cast<std::uint32_t>(r));
            at = x.starts[++r];
        }
    }
    rows.filter(std::move(places));
}

std::string GRID_QUERY(const BrowseState& s, std::size_t row, std::size_t col) {
    assert(row >= 1 && row <= s._ARETURN_SQL.size() && col >= 1 && col <= s._AGRIDFIELDS.size());
    const GridColumn& c = s._AGRIDFIELDS[col - 1];
    std::string text = SQL2STRING(s._ARETURN_SQL.value(row - 1, col - 1), c.cPicture, c.aItems);
    text.resize(trimRightView(text).size());
    return text;
}

std::optional<std::string> keyCondition(const BrowseState& s, std::size_t row) {
    assert(row >= 1 && row <= s._ARETURN_SQL.size());
    auto isKey = [&](const std::string& name) {
        return std::any_of(s.aPrimaryKey.begin(), s.aPrimaryKey.end(),
                           [&](const std::string& k) { return equalsIgnoreCase(k, name); });
    };
    for (const std::string& k : s.aPrimaryKey)
        if (std::none_of(s._AGRIDFIELDS.begin(), s._AGRIDFIELDS.end(),
                         [&](const GridColumn& c) { return equalsIgnoreCase(c.cName, k); }))
            return std::nullopt;
    std::string condition;
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c) {
        const std::string& name = s._AGRIDFIELDS[c].cName;
        if (!s.aPrimaryKey.empty() && !isKey(name))
            continue;
        if (!condition.empty())
            condition += " and ";
        condition += name + "=" + C2SQL(s._ARETURN_SQL.value(row - 1, c), registerDialect());
    }
    if (condition.empty())
        return std::nullopt;
    return condition;
}

std::optional<std::size_t> searchRow(const BrowseState& s, std::string_view text, bool* tooComplex) {
    if (tooComplex)
        *tooComplex = false;
    std::size_t col = 0;
    while (col < s._AGRIDFIELDS.size() && !equalsIgnoreCase(s._AGRIDFIELDS[col].cName, s._CORDERBY))
        ++col;
    if (s._CORDERBY.empty() || col == s._AGRIDFIELDS.size() || col >= s._ARETURN_SQL.columnCount())
        return std::nullopt;

    const std::string key = fold(trimView(text));
    const std::size_t percent = key.find('%');
    const std::string_view prefix =
        percent == std::string::npos ? std::string_view(key) : trimView(std::string_view(key).substr(0, percent));
    if (percent != std::string::npos) {
        const SearchPattern pattern(replaceAll(key, "%", "(.*)"));
        if (pattern.ok()) {
            const Scan found = scanRows(s, col, prefix, &pattern);
            // Cut off, the pattern has not looked at every row: the row it would have found may be
            // among those it did not reach, so no row is a sound answer.
            if (found.runaway && tooComplex)
                *tooComplex = true;
            return found.row;
        }
    }
    return scanRows(s, col, prefix, nullptr).row;
}

} // namespace reg
