// Loading a browse's rows: the query of the list's columns in the ordering column's order, read
// whole or in part (the key and the ordering column at the load, the other columns by key as the
// grid asks for them); a text ordering column in reading order (names as a phone book has them).
#pragma once

#include "logic/BrowseState.h"

#include <optional>

namespace reg {

// The browse columns of every qualifying row, in the ordering column's order: what a load puts
// into `_ARETURN_SQL`. A text column whose field keeps its values as text orders them as a person
// reads them (compareReading: blind to case and accents, then by bytes), rows of equal values in
// the query's order; any other column as SQL's ORDER BY does. A list that shows the table's one key column reads only
// the key and the ordering column of each row, and the other columns of the rows asked for later, by key. None after an
// SQL error (already shown): a load that failed is no empty list, and is never shown as one. `progress` is told the
// rows read as the query goes.
std::optional<BrowseRows> loadRows(const BrowseState& s, const RowProgress& progress = {});
// Whether the list keeps column `col`, when it orders by it, in reading order: a text column whose
// field keeps every value as text (SQLite puts the numbers a column of another affinity holds
// before its texts).
bool ordersByReading(const BrowseState& s, std::size_t col);
// loadRows, with a failed load as the empty list, for callers that have told the failure already
// by other means or need no difference.
BrowseRows queryRows(const BrowseState& s, const RowProgress& progress = {});

} // namespace reg
