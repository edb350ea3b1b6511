// The browse's load: one query for the rows, and, for a list loaded in part, the prepared
// statement that fetches the other columns of a block of rows by their keys. The query reads the
// ordering column's index, in the bytes' order; the rows of a text column are then put in reading
// order here, which moves only the rows whose folds sort them elsewhere (logic/RowOrder).
#include "logic/BrowseLoad.h"

#include "logic/RowOrder.h"
#include "sql/Statements.h"

#include <memory>

namespace reg {

namespace {

// The rows' reading order when the list orders by a text column, `at` being that column among the
// rows loaded; none when the rows keep the order they came in.
std::optional<PlainArray<std::uint32_t>> loadedOrder(const BrowseState& s, std::optional<std::size_t> order,
                                                     const RowList& rows, std::size_t at) {
    if (!order || !ordersByReading(s, *order) || rows.kind(at) != ColumnKind::Text)
        return std::nullopt;
    return readingOrder(rows, at);
}

BrowseRows inOrder(BrowseRows list, std::optional<PlainArray<std::uint32_t>> order) {
    if (order)
        list.reorder(std::move(*order));
    return list;
}

} // namespace

bool ordersByReading(const BrowseState& s, std::size_t col) {
    if (col >= s._AGRIDFIELDS.size())
        return false;
    const FieldDesc* field = columnField(s, col);
    return field && storesAsText(*field);
}

std::optional<BrowseRows> loadRows(const BrowseState& s, const RowProgress& progress) {
    const std::optional<std::size_t> key = keyColumn(s);
    const std::optional<std::size_t> order = orderColumn(s);
    const std::size_t loadedCount = 1 + (order && order != key ? 1 : 0);
    if (!key || loadedCount >= s._AGRIDFIELDS.size()) {
        std::optional<RowList> rows = MYDB_SELECT(s._CTABLENAME, s._CFIELDS, listCondition(s), s._CORDERBY, progress);
        if (!rows)
            return std::nullopt;
        std::optional<PlainArray<std::uint32_t>> sorted =
            order && *order < rows->columnCount() ? loadedOrder(s, order, *rows, *order) : std::nullopt;
        return inOrder(BrowseRows(std::move(*rows)), std::move(sorted));
    }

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
        return std::nullopt;
    std::vector<ColumnKind> kinds;
    for (std::size_t c = 0, next = 1; c < s._AGRIDFIELDS.size(); ++c)
        kinds.push_back(loadedAs[c] >= 0 ? rows->kind(static_cast<std::size_t>(loadedAs[c])) : shape->kind(next++));
    std::optional<PlainArray<std::uint32_t>> sorted =
        order ? loadedOrder(s, order, *rows, static_cast<std::size_t>(loadedAs[*order])) : std::nullopt;
    return inOrder(BrowseRows(std::move(*rows), std::move(loadedAs), std::move(kinds), 0, std::move(fetch)),
                   std::move(sorted));
}

BrowseRows queryRows(const BrowseState& s, const RowProgress& progress) {
    std::optional<BrowseRows> rows = loadRows(s, progress);
    return rows ? std::move(*rows) : BrowseRows{};
}

} // namespace reg
