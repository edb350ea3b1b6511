// Sorting a loaded browse list by any of its columns, as SQL's ORDER BY on that column orders the
// rows, without loading the list again.
#pragma once

#include "logic/BrowseState.h"

#include <cstddef>

namespace reg {

// Sorts the loaded list by one of its columns, as SQL's ORDER BY on that column would (missing
// values first, numbers and dates by value, then texts), but with the texts of a text column in
// reading order (compareReading: blind to case and accents, then by bytes) and any other texts by
// their bytes; downwards, when asked, the exact reverse; rows of equal values by key; notes the sort in the state. A
// column not loaded is read in one pass in the table's own order; `progress` is told the rows read. False, with the
// list unchanged, when the values could not be read (after the SQL layer's message). `followRow`, when given, is a row
// (from 0) before the sort and becomes where that row is after it. A filter in force stays: the
// whole list is sorted and filtered again.
bool sortRows(BrowseState& s, std::size_t col, bool descending, const RowProgress& progress = {},
              std::size_t* followRow = nullptr);

} // namespace reg
