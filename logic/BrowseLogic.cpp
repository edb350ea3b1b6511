// The table browse's opening pass, cells, key condition and search.
#include "logic/BrowseLogic.h"

#include "core/Kit.h"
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

// Whether `value`, as stored, sorts by bytes after every value that could match a prefix whose
// greatest stored form is `bound`. A value that begins with a blank never does: it is trimmed
// before it is compared, and the values after it may begin with blanks too. Past one that begins
// with a byte above every blank, no later value begins with a blank.
bool pastEveryMatch(std::string_view value, std::string_view bound) {
    return !value.empty() && static_cast<unsigned char>(value[0]) > ' ' && value.substr(0, bound.size()) > bound;
}

// One pass over the rows for a prefix and, when given, a pattern. The values of a text column
// are read in place and upper-cased into one reused buffer, so the pass allocates nothing per
// row; any other column is compared by its cell text. With `ordered` (the rows in the byte
// order of their values) the pass ends at the first value past every possible match.
Scan scanRows(const BrowseState& s, std::size_t col, std::string_view prefix, bool ordered,
              const SearchPattern* pattern) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const bool textColumn = rows.kind(col) == ColumnKind::Text && rows.isLoaded(col);
    assert(textColumn || !ordered);
    const std::size_t n = utf8Length(prefix);
    // A value matches when its head upper-cases to the prefix, so each of its letters is the
    // prefix's or that letter's lower case, whose bytes are the greater: no match sorts after
    // the prefix in lower case.
    const std::string bound = ordered ? ZLOWER(prefix) : std::string();
    assert(!ordered || ZUPPER(bound) == prefix);
    std::string upper;
    std::string cell;
    upper.reserve(256);
    const auto deadline = std::chrono::steady_clock::now() + kPatternBudget;
    unsigned matches = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string_view value;
        if (textColumn) {
            value = rows.textView(r, col);
            if (ordered && pastEveryMatch(value, bound))
                return {};
        } else {
            cell = GRID_QUERY(s, r + 1, col + 1);
            value = cell;
        }
        value = trimView(value);
        // The value's first n characters; a shorter value is passed over.
        std::size_t headBytes = 0;
        std::size_t count = 0;
        while (count < n && headBytes < value.size()) {
            if (static_cast<unsigned char>(value[headBytes]) < 0x80)
                ++headBytes;
            else
                utf8Decode(value, headBytes);
            ++count;
        }
        if (count < n)
            continue;
        if (pattern) {
            ZUPPER_INTO(value, upper); // same byte length, so the head ends at headBytes
            if (std::string_view(upper).substr(0, headBytes) != prefix)
                continue;
            const SearchPattern::Result result = pattern->search(upper);
            if (result == SearchPattern::Result::Found)
                return {r + 1, false};
            if (result == SearchPattern::Result::Runaway)
                return {std::nullopt, true};
            if (++matches % 16 == 0 && std::chrono::steady_clock::now() > deadline)
                return {std::nullopt, true};
            continue;
        }
        ZUPPER_INTO(value.substr(0, headBytes), upper);
        if (upper == prefix)
            return {r + 1, false};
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

BrowseRows queryRows(const BrowseState& s, const RowProgress& progress) {
    const std::optional<std::size_t> key = keyColumn(s);
    const std::optional<std::size_t> order = orderColumn(s);
    const std::size_t loadedCount = 1 + (order && order != key ? 1 : 0);
    if (!key || loadedCount >= s._AGRIDFIELDS.size())
        return BrowseRows(MYDB_SELECT(s._CTABLENAME, s._CFIELDS, s._CWHERE, s._CORDERBY, progress).value_or(RowList{}));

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
    BrowseRows::Fetch fetch = [table = s._CTABLENAME, fetched, keyName](const std::vector<Value>& keys) {
        std::string in;
        for (const Value& k : keys) {
            if (!in.empty())
                in += ',';
            in += C2SQL(k);
        }
        return MYDB_SELECT(table, fetched, in.empty() ? "0" : keyName + " IN (" + in + ")");
    };
    // The kinds of the columns fetched later, as the file declares them: no row is read.
    const std::optional<RowList> shape = fetch({});
    std::optional<RowList> rows =
        shape ? MYDB_SELECT(s._CTABLENAME, loaded, s._CWHERE, s._CORDERBY, progress) : std::nullopt;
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

bool followChange(BrowseState& s, const std::optional<Value>& oldKey, const std::optional<Value>& newKey) {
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
        // Numbers compared as they are kept: no value is built for each row passed.
        const bool numbers = rows.kind(*key) == ColumnKind::Number && oldKey->isNumber() && !oldKey->number().whole;
        const double wanted = numbers ? oldKey->number().value : 0;
        for (std::size_t r = 0; r < rows.size() && !gone; ++r)
            if (numbers ? rows.numberAt(r, *key) == wanted : rows.value(r, *key) == *oldKey)
                gone = r;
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
        std::string condition = s._AGRIDFIELDS[*key].cName + "=" + C2SQL(*newKey);
        if (!isBlankText(s._CWHERE))
            condition += " AND (" + s._CWHERE + ")";
        fresh = MYDB_SELECT(s._CTABLENAME, columns, condition);
        if (!fresh || fresh->size() > 1)
            return false;
        // An empty text would tie with a missing value, which SQLite puts first.
        if (fresh->size() == 1 && byText &&
            fresh->textView(0, static_cast<std::size_t>(rows.loadedIndex(*order))).empty())
            return false;
    }
    if (gone)
        rows.eraseRow(*gone);
    if (fresh && fresh->size() == 1) {
        const auto orderAt = static_cast<std::size_t>(rows.loadedIndex(*order));
        const auto keyAt = static_cast<std::size_t>(rows.loadedIndex(*key));
        // The first row that comes after the new one; ties in the ordering column go by key.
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
        rows.insertRow(lo, *fresh, 0);
    }
    return true;
}

namespace {

// One row of the list as the sort sees it: the row's value of the column sorted by as SQLite
// orders it (missing ones first, then numbers — dates as days, logicals as 0 and 1 — or texts by
// their bytes), and its key for ties. Sorted side by side, so that the sort reads memory in order.
struct SortItem {
    std::string_view text;
    double number = 0;
    double key = 0;
    std::string_view textKey;
    std::uint32_t row = 0;
    std::uint64_t head[2] = {0, 0}; // the text's first 16 bytes, as big-endian numbers: most compares end there
    std::uint32_t textAt = 0;       // where the text read lies in the sort's own copy, until it is placed
    std::uint8_t rank = 0;          // as SQLite ranks storage: 0 missing, 1 number, 2 text, 3 bytes
};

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

void setHead(SortItem& item) {
    for (std::size_t i = 0; i < 16; ++i)
        item.head[i / 8] =
            (item.head[i / 8] << 8) | (i < item.text.size() ? static_cast<unsigned char>(item.text[i]) : 0);
}

int compareItemTexts(const SortItem& a, const SortItem& b) {
    for (int i = 0; i < 2; ++i)
        if (a.head[i] != b.head[i])
            return a.head[i] < b.head[i] ? -1 : 1;
    if (a.text.size() <= 16 && b.text.size() <= 16)
        return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
    return compareTexts(a.text, b.text);
}

// Where each key is in the list: a table indexed by key for whole-number keys that lie close
// together (a table's own numbering), else the rows in key order, searched.
class KeyIndex {
public:
    KeyIndex(const std::vector<SortItem>& items, bool numbers) : items_(items), numbers_(numbers) {
        if (numbers_ && !items_.empty()) {
            auto [lo, hi] = std::minmax_element(items_.begin(), items_.end(),
                                                [](const SortItem& x, const SortItem& y) { return x.key < y.key; });
            low_ = lo->key;
            const double span = hi->key - lo->key;
            if (span < 4.0 * double(items_.size()) + 1024 &&
                std::all_of(items_.begin(), items_.end(),
                            [](const SortItem& i) { return i.key == std::floor(i.key); })) {
                table_.assign(static_cast<std::size_t>(span) + 1, -1);
                for (std::size_t i = 0; i < items_.size(); ++i)
                    table_[static_cast<std::size_t>(items_[i].key - low_)] = static_cast<std::int32_t>(i);
                return;
            }
        }
        byKey_.resize(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i)
            byKey_[i] = static_cast<std::uint32_t>(i);
        std::sort(byKey_.begin(), byKey_.end(), [this](std::uint32_t x, std::uint32_t y) { return less(x, y); });
    }
    // The item of that key, or -1.
    std::int32_t find(double key, std::string_view textKey) const {
        if (!table_.empty()) {
            const double at = key - low_;
            return at >= 0 && at < double(table_.size()) && key == std::floor(key)
                       ? table_[static_cast<std::size_t>(at)]
                       : -1;
        }
        auto it = std::lower_bound(byKey_.begin(), byKey_.end(), 0, [&](std::uint32_t x, int) {
            return numbers_ ? items_[x].key < key : items_[x].textKey < textKey;
        });
        if (it == byKey_.end() || (numbers_ ? items_[*it].key != key : items_[*it].textKey != textKey))
            return -1;
        return static_cast<std::int32_t>(*it);
    }

private:
    bool less(std::uint32_t x, std::uint32_t y) const {
        return numbers_ ? items_[x].key < items_[y].key : items_[x].textKey < items_[y].textKey;
    }
    const std::vector<SortItem>& items_;
    bool numbers_;
    double low_ = 0;
    std::vector<std::int32_t> table_;
    std::vector<std::uint32_t> byKey_;
};

// Missing values first, then numbers, then texts by their bytes (downwards all reversed); equal
// values by key.
void sortItems(std::vector<SortItem>& items, bool descending, bool numberKeys) {
    std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        int c = a.rank != b.rank ? (a.rank < b.rank ? -1 : 1)
                : a.rank == 1    ? (a.number < b.number   ? -1
                                    : a.number > b.number ? 1
                                                          : 0)
                                 : compareItemTexts(a, b);
        if (descending)
            c = -c;
        if (c == 0)
            c = numberKeys ? (a.key < b.key ? -1 : a.key > b.key ? 1 : 0) : compareTexts(a.textKey, b.textKey);
        return c < 0;
    });
}

bool finishSort(BrowseState& s, std::vector<SortItem>& items, std::size_t col, bool descending) {
    std::vector<std::uint32_t> order(items.size());
    for (std::size_t r = 0; r < items.size(); ++r)
        order[r] = items[r].row;
    items.clear();
    s._ARETURN_SQL.reorder(order);
    s.nSortColumn = col;
    s.lSortDescending = descending;
    return true;
}

} // namespace

bool sortRows(BrowseState& s, std::size_t col, bool descending, const RowProgress& progress) {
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
    std::vector<SortItem> items(n);
    for (std::size_t r = 0; r < n; ++r) {
        SortItem& item = items[r];
        item.row = static_cast<std::uint32_t>(r);
        if (key) {
            if (numberKeys)
                item.key = rows.numberAt(r, *key);
            else
                item.textKey = rows.textView(r, *key);
        } else {
            item.key = double(r); // without a key, equal values keep the list's order
        }
        if (!fromList)
            continue;
        if (kind == ColumnKind::Text)
            item.text = rows.textView(r, col);
        else
            item.number = numberOf(kind, rows.value(r, col));
    }
    if (fromList) {
        for (SortItem& item : items) {
            item.rank = kind == ColumnKind::Text ? 2 : 1;
            if (item.rank == 2)
                setHead(item);
        }
    } else {
        // Read as SQLite stores each value, so that the order is ORDER BY's own: missing values,
        // then numbers by value, then texts (dates too) by their bytes.
        DSQLite* d = MYDATABASE();
        std::string query =
            "SELECT " + s._AGRIDFIELDS[*key].cName + "," + s._AGRIDFIELDS[col].cName + " FROM " + s._CTABLENAME;
        if (!isBlankText(s._CWHERE))
            query += " WHERE " + s._CWHERE;
        RowCursor cursor(d ? d->oDb_.get() : nullptr, query + " ORDER BY rowid;");
        const KeyIndex index(items, numberKeys);
        std::vector<std::uint32_t> lengths(n, 0);
        std::string copied;
        copied.reserve(n * 12);
        std::size_t count = 0;
        while (cursor.next()) {
            if (progress && ++count % kProgressRows == 0)
                progress(count);
            const RowCursor::Storage keyStorage = cursor.storage(0);
            const std::int32_t at =
                numberKeys ? (keyStorage == RowCursor::Storage::Integer || keyStorage == RowCursor::Storage::Real
                                  ? index.find(keyStorage == RowCursor::Storage::Integer ? double(cursor.integer(0))
                                                                                         : cursor.real(0),
                                               {})
                                  : -1)
                           : index.find(0, cursor.text(0));
            if (at < 0)
                continue;
            SortItem& item = items[static_cast<std::size_t>(at)];
            switch (cursor.storage(1)) {
            case RowCursor::Storage::Null:
                item.rank = 0;
                break;
            case RowCursor::Storage::Integer:
                item.rank = 1;
                item.number = double(cursor.integer(1));
                break;
            case RowCursor::Storage::Real:
                item.rank = 1;
                item.number = cursor.real(1);
                break;
            case RowCursor::Storage::Text:
            case RowCursor::Storage::Blob: {
                item.rank = cursor.storage(1) == RowCursor::Storage::Text ? 2 : 3;
                const std::string_view text = cursor.text(1);
                item.textAt = static_cast<std::uint32_t>(copied.size());
                lengths[static_cast<std::size_t>(at)] = static_cast<std::uint32_t>(text.size());
                copied.append(text);
                break;
            }
            }
        }
        if (cursor.failed())
            return false;
        for (std::size_t r = 0; r < n; ++r)
            if (items[r].rank >= 2) {
                items[r].text = std::string_view(copied).substr(items[r].textAt, lengths[r]);
                setHead(items[r]);
            }
        sortItems(items, descending, numberKeys || !key);
        return finishSort(s, items, col, descending);
    }
    sortItems(items, descending, numberKeys || !key);
    return finishSort(s, items, col, descending);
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
        condition += name + "=" + C2SQL(s._ARETURN_SQL.value(row - 1, c));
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

    const std::string key = ZUPPER(trimView(text));
    const std::size_t percent = key.find('%');
    const std::string_view prefix =
        percent == std::string::npos ? std::string_view(key) : trimView(std::string_view(key).substr(0, percent));
    // Sorted by the user, the rows are in no order the search could stop early by.
    const bool ordered = !s.nSortColumn && inByteOrder(s, col);
    if (percent != std::string::npos) {
        const SearchPattern pattern(replaceAll(key, "%", "(.*)"));
        if (pattern.ok()) {
            const Scan found = scanRows(s, col, prefix, ordered, &pattern);
            // Cut off, the pattern has not looked at every row: the row it would have found may be
            // among those it did not reach, so no row is a sound answer.
            if (found.runaway && tooComplex)
                *tooComplex = true;
            return found.row;
        }
    }
    return scanRows(s, col, prefix, ordered, nullptr).row;
}

} // namespace reg
