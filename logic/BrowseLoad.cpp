// The browse's load: one query for the rows, and, for a list loaded in part, the prepared
// statement that fetches the other columns of a block of rows by their keys.
#include "logic/BrowseLoad.h"

#include "sql/Statements.h"

#include <memory>

namespace reg {

std::optional<BrowseRows> loadRows(const BrowseState& s, const RowProgress& progress) {
    const std::optional<std::size_t> key = keyColumn(s);
    const std::optional<std::size_t> order = orderColumn(s);
    const std::size_t loadedCount = 1 + (order && order != key ? 1 : 0);
    if (!key || loadedCount >= s._AGRIDFIELDS.size()) {
        std::optional<RowList> rows = MYDB_SELECT(s._CTABLENAME, s._CFIELDS, listCondition(s), s._CORDERBY, progress);
        if (!rows)
            return std::nullopt;
        return BrowseRows(std::move(*rows));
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
    return BrowseRows(std::move(*rows), std::move(loadedAs), std::move(kinds), 0, std::move(fetch));
}

BrowseRows queryRows(const BrowseState& s, const RowProgress& progress) {
    std::optional<BrowseRows> rows = loadRows(s, progress);
    return rows ? std::move(*rows) : BrowseRows{};
}

} // namespace reg
