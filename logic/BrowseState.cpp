// The browse's opening pass, the key and ordering columns, the list's condition, and what a row
// and a cell read as. Every other browse concern reads the state through these.
#include "logic/BrowseState.h"

#include "core/Kit.h"
#include "logic/RecordNames.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>

namespace reg {

namespace {

// An item list as the list shows it: each item in the program's language, so that the grid, the
// search, the filter, the print and the CSV all read the same words. The register keeps positions,
// so only what is shown changes. Any other value stays as it is.
Value shownItems(const Value& items) {
    if (!items.isList())
        return items;
    // The names go into a new list, one for each item and in the same order, because a stored
    // position picks its text by place: dropping or moving an item would show the wrong word for
    // every position after it.
    List shown;
    shown.reserve(items.list().size());
    for (const Value& item : items.list())
        shown.push_back(item.isText() ? Value{dictionaryText(item.text())} : item);
    return Value{std::move(shown)};
}

// A column holding another table's key shows that record's name, as a choice shows its item: the
// names by key, for a table small enough to hold them all (not a table of people, which may hold a
// million). Any other reference is shown as its key.
Value referenceItems(const std::string& table) {
    // The limit is on the highest key, not on the number of records, since the list needs a place
    // for each key up to it: three records with keys 1, 2 and 200000 give no list.
    constexpr long long kMostKeys = 100000;
    const TableDesc* t = MYDB_GETTABLE(table);
    if (!t || keepsPeople(*t))
        return {};
    const std::optional<std::vector<NamedRecord>> names = namedRecords(table);
    if (!names)
        return {};
    long long highest = 0;
    for (const NamedRecord& n : *names)
        if (n.key.isNumber())
            highest = std::max(highest, static_cast<long long>(n.key.num()));
    if (highest < 1 || highest > kMostKeys)
        return {};
    // Key k takes place k - 1, and a key that no record has keeps an empty text. Keys 1 and 3
    // alone make a list of three whose second item is "", so the name of key 3 still stands third.
    List items(static_cast<size_t>(highest), Value{""});
    // Keys below 1 are passed over, as the subtraction would otherwise give a place outside the
    // list.
    for (const NamedRecord& n : *names)
        if (n.key.isNumber() && n.key.num() >= 1)
            items[static_cast<size_t>(n.key.num()) - 1] = Value{n.text};
    return Value{std::move(items)};
}

// The result is a view into the caller's own text, so it holds only while that text lives
// unchanged.
std::string_view trimRightView(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::size_t> columnNamed(const BrowseState& s, const std::string& name) {
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
        if (equalsIgnoreCase(s._AGRIDFIELDS[c].cName, name))
            return c;
    return std::nullopt;
}

} // namespace

int colourScheme(std::optional<double> nCorGrid) {
    // The match is exact: 2.5 is none of the four values and gives scheme 1, as does no value.
    if (nCorGrid && (*nCorGrid == 2 || *nCorGrid == 3 || *nCorGrid == 4 || *nCorGrid == 5))
        return static_cast<int>(*nCorGrid);
    return 1;
}

Rgb rowColour(int scheme, std::size_t row) {
    static constexpr Rgb kSchemes[5][2] = {
        {{147, 220, 255}, {198, 236, 255}}, {{213, 255, 223}, {125, 255, 158}}, {{255, 202, 149}, {255, 224, 193}},
        {{255, 145, 255}, {255, 196, 255}}, {{128, 128, 128}, {192, 192, 192}},
    };
    // An unknown scheme falls back to the first, which also keeps the index below within the
    // table.
    const int s = scheme >= 1 && scheme <= 5 ? scheme : 1;
    return kSchemes[s - 1][row % 2 == 0 ? 0 : 1];
}

int columnWidth(const FieldDesc& field) {
    const int nameLength = charCount(trimView(field.cName));
    // A picture decides the width even when the field's length is greater. A field named "CODE"
    // with no picture and length 6 counts max(4, 6) characters, so 60 pixels unless its items or
    // caption need more; with length 0 it counts 10, so 100 pixels.
    const int dataLength = !field.cPicture.empty() ? charCount(field.cPicture) : field.nLen != 0 ? field.nLen : 10;
    // The caption as the header shows it, in the program's language.
    return std::max({10 * std::max(nameLength, dataLength), itemsWidth(field.aItems),
                     10 * charCount(dictionaryText(field.cLabel))});
}

bool openBrowse(BrowseState& s, const std::string& table, std::optional<std::vector<std::string>> campos,
                const std::string& where, const std::string& orderBy, std::optional<double> width,
                std::optional<double> height, std::optional<double> nCorGrid, double desktopWidth,
                double desktopHeight) {
    // Everything from an earlier opening goes here: rows, sort, filter and its index. `table`,
    // `where` and `orderBy` are references read after this line, so they must not refer to strings
    // held in `s` itself.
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
    // With a desktop 1920 wide and no width given, this is 960 and the window is 910; a width of
    // 3000 is cut to 1920.
    s._NSCREENWIDTH = std::min(width.value_or(desktopWidth / 2), desktopWidth);
    s._NSCREENHEIGHT = std::min(height.value_or(desktopHeight / 2), desktopHeight);
    s.nWindowWidth = static_cast<int>(s._NSCREENWIDTH - 50);
    s.nWindowHeight = static_cast<int>(s._NSCREENHEIGHT);

    // A list of names replaces the dictionary's marks both ways: a marked field that is not named
    // is hidden, an unmarked one that is named is shown. The order of the names has no effect, and
    // a name that fits no field is ignored.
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
        // A field with a reference table never uses its own items: when `referenceItems` gives
        // nothing, the column has no item list and its keys are shown.
        const Value items = f.cRefTable.empty() ? shownItems(f.aItems) : referenceItems(f.cRefTable);
        s._AGRIDFIELDS.push_back({f.cName, f.cPicture.empty() ? Value{} : Value{f.cPicture}, items, f.lSensitive});
        s._CFIELDS += f.cName + ",";
        s.aHeaders.push_back(f.cLabel);
        // `columnWidth` measures the items as the dictionary holds them; the translated items or
        // the other table's names may be longer, so they are measured too.
        s.aWidths.push_back(std::max(columnWidth(f), itemsWidth(items)));
    }
    // Each column shown has added its name and a comma, so an empty text means no column, and past
    // this test there is a last comma to remove.
    if (s._CFIELDS.empty()) {
        msgInfo(REG_TR_NOOP("Messages", "No Defined Fields in Grid"));
        return false;
    }
    s._CFIELDS.pop_back();
    return true;
}

std::optional<std::size_t> keyColumn(const BrowseState& s) {
    if (s.aPrimaryKey.size() != 1)
        return std::nullopt;
    return columnNamed(s, s.aPrimaryKey[0]);
}

std::optional<std::size_t> orderColumn(const BrowseState& s) {
    if (s._CORDERBY.empty())
        return std::nullopt;
    // The ordering is compared as a whole with each column name, so one such as "NAME DESC" finds
    // no column.
    return columnNamed(s, s._CORDERBY);
}

const FieldDesc* columnField(const BrowseState& s, std::size_t col) {
    assert(col < s._AGRIDFIELDS.size());
    // The pointer leads into `s.aFields` and is good only until that list is changed or the state
    // opened again.
    const auto field = std::find_if(s.aFields.begin(), s.aFields.end(), [&](const FieldDesc& f) {
        return equalsIgnoreCase(f.cName, s._AGRIDFIELDS[col].cName);
    });
    return field != s.aFields.end() ? &*field : nullptr;
}

std::string listCondition(const BrowseState& s) {
    std::string condition = isBlankText(s._CWHERE) ? std::string() : s._CWHERE;
    if (s.lActiveOnly && !s.cActiveField.empty()) {
        const std::string active = s.cActiveField + "=" + C2SQL(Value{true}, registerDialect());
        // AND binds tighter than OR: without the parentheses, "A=1 OR B=2" would let inactive
        // records with A=1 through.
        condition = condition.empty() ? active : "(" + condition + ") AND " + active;
    }
    return condition;
}

std::optional<std::size_t> rowOfKey(const BrowseState& s, const Value& key, std::optional<std::size_t> hint) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const std::optional<std::size_t> col = keyColumn(s);
    // After a failed load the rows have no columns though `_AGRIDFIELDS` still does, so the column
    // count is tested before the column is asked about.
    if (!col || *col >= rows.columnCount() || !rows.isLoaded(*col))
        return std::nullopt;
    // Numbers compared as they are kept: no value is built for each row passed.
    const bool numbers = rows.kind(*col) == ColumnKind::Number && key.isNumber() && !key.number().whole;
    const double wanted = numbers ? key.number().value : 0;
    auto holds = [&](std::size_t r) { return numbers ? rows.numberAt(r, *col) == wanted : rows.value(r, *col) == key; };
    // The hint only saves the scan: one that is out of range or now holds another key is dropped
    // and every row is tried.
    if (hint && *hint < rows.size() && holds(*hint))
        return hint;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (holds(r))
            return r;
    return std::nullopt;
}

std::optional<Value> rowKey(const BrowseState& s, std::size_t row) {
    const std::optional<std::size_t> key = keyColumn(s);
    if (!key)
        return std::nullopt;
    // Rows count from 1 for the caller and from 0 in the list, so `row` must be at least 1.
    return s._ARETURN_SQL.value(row - 1, *key);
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
    // Checked before anything is built: with a key of two columns and only one shown, the
    // condition could fit several records.
    for (const std::string& k : s.aPrimaryKey)
        if (std::none_of(s._AGRIDFIELDS.begin(), s._AGRIDFIELDS.end(),
                         [&](const GridColumn& c) { return equalsIgnoreCase(c.cName, k); }))
            return std::nullopt;
    std::string condition;
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c) {
        const std::string& name = s._AGRIDFIELDS[c].cName;
        // Without a key no column is skipped, so records alike in every column shown share one
        // condition.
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

} // namespace reg
