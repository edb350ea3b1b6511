// Loading a browse's rows: the query of the list's columns in the ordering column's order, read
// whole or in part (the key and the ordering column at the load, the other columns by key as the
// grid asks for them).
#pragma once

#include "logic/BrowseState.h"

namespace reg {

// The browse columns of every qualifying row, in the ordering column's order: what a load puts
// into `_ARETURN_SQL`. A list that shows the table's one key column reads only the key and the
// ordering column of each row, and the other columns of the rows asked for later, by key. After an
// SQL error (already shown) the list is empty. `progress` is told the rows read as the query goes.
BrowseRows queryRows(const BrowseState& s, const RowProgress& progress = {});

} // namespace reg
