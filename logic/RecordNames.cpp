// Record names: one query per table named, the further tables' names read for the keys met only.
#include "logic/RecordNames.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "logic/RowOrder.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <map>

namespace reg {

// Calls itself for the other tables its shown fields refer to, handing over the keys met in these
// rows, so a name nested several tables deep costs one query per reference followed, not one per
// row.
std::optional<std::vector<NamedRecord>> namedRecords(const std::string& table, const std::optional<List>& keys) {
    const TableDesc* t = MYDB_GETTABLE(table);
    const FieldDesc* key = t ? keyFieldOf(*t) : nullptr;
    if (!key)
        return std::nullopt;
    // An empty list asks for nobody, unlike no list at all, and would otherwise put an empty IN ()
    // into the query.
    if (keys && keys->empty())
        return std::vector<NamedRecord>{};
    std::vector<const FieldDesc*> shown;
    for (const std::string& name : t->aShownBy)
        for (const FieldDesc& f : t->aFields)
            if (f.cName == name && !f.lVirtual)
                shown.push_back(&f);
    // The key comes first in the SELECT, so shown field c is read from column c + 1 below.
    std::string columns = key->cName;
    for (const FieldDesc* f : shown)
        columns += ", " + f->cName;
    std::string condition;
    if (keys) {
        const Dialect dialect = registerDialect();
        for (const Value& k : *keys)
            condition += (condition.empty() ? "" : ",") + C2SQL(k, dialect);
        condition = key->cName + " IN (" + condition + ")";
    }
    const std::optional<RowList> rows = MYDB_SELECT(table, columns, condition);
    if (!rows)
        return std::nullopt;
    // The names of the further records these name, read once for all of them.
    std::vector<std::map<std::string, std::string>> further(shown.size());
    for (size_t c = 0; c < shown.size(); ++c) {
        // A field referring to its own table is not followed, as the call would go on naming
        // records of the same table; it is written as a plain field value.
        const std::string& other = shown[c]->cRefTable;
        if (other.empty() || other == table)
            continue;
        List named;
        for (size_t r = 0; r < rows->size(); ++r)
            named.push_back(rows->value(r, c + 1));
        const std::optional<std::vector<NamedRecord>> names = namedRecords(other, named);
        if (!names)
            return std::nullopt;
        // Kept under the key's text, the same form the lookup below makes of the stored value.
        for (const NamedRecord& n : *names)
            further[c][SQL2STRING(n.key)] = n.text;
    }
    std::vector<NamedRecord> out;
    out.reserve(rows->size());
    for (size_t r = 0; r < rows->size(); ++r) {
        std::string text;
        for (size_t c = 0; c < shown.size(); ++c) {
            const Value v = rows->value(r, c + 1);
            // A key with no record in the further table falls back to the field's own text.
            const auto found = further[c].find(SQL2STRING(v));
            const std::string p = found != further[c].end() ? found->second : fieldValueText(*shown[c], v);
            if (!p.empty())
                text += (text.empty() ? "" : " - ") + p;
        }
        out.push_back({rows->value(r, 0), text.empty() ? std::string(trimView(SQL2STRING(rows->value(r, 0)))) : text});
    }
    // Stable, so records with equal names keep the order of the query.
    std::stable_sort(out.begin(), out.end(),
                     [](const NamedRecord& a, const NamedRecord& b) { return compareReading(a.text, b.text) < 0; });
    return out;
}

std::string recordName(const std::string& table, const Value& key) {
    const std::optional<std::vector<NamedRecord>> names = namedRecords(table, List{key});
    return names && !names->empty() ? names->front().text : "";
}

} // namespace reg
