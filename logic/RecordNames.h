// How a person reads a record of a table where another names it: by the fields the dictionary says
// name it (TableDesc::aShownBy), a field holding a further table's key read as that record's own name
// ("CORAL - TER 14:00" for a class of the activity CORAL). A form's choice of a class, a page's list of
// a member's enrolments and a sheet's title read records so.
#pragma once

#include "core/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace reg {

struct NamedRecord {
    Value key;
    std::string text;
};

// The records of the table with their names, in the reading order of the names (blind to case and
// accents), those whose keys are in `keys` only when it is given (a page's rows: a few); a table
// without names given by the dictionary is named by its key. None after a failed query (its message
// shown).
std::optional<std::vector<NamedRecord>> namedRecords(const std::string& table,
                                                     const std::optional<List>& keys = std::nullopt);

// The name of one record by its key; "" when it is not there.
std::string recordName(const std::string& table, const Value& key);

} // namespace reg
