// The browse's two ways of finding rows by the ordering column, both blind to case and accents:
// the filter, which shows only the rows that hold a text, and the search, which goes to the first
// row that begins with one (or matches a pattern).
#pragma once

#include "logic/BrowseState.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace reg {

// Shows only the rows whose search column contains `text` (trimmed), blind to case and accents,
// in the order they had; a blank text shows the whole list. The text stays in force: a reload, a
// sort or a change followed in place filters again. The first filter of a list folds every row's
// text once (`prepareFilter` does it ahead, when the user comes to the filter); later ones read
// that copy. A list without a search column is left whole.
void filterRows(BrowseState& s, std::string_view text);
void prepareFilter(BrowseState& s);

// The search of the ordering column for the text of the search box, over the rows shown (those
// the filter lets through, in their order). Text and values are compared folded (`fold`: blind
// to case and accents), each trimmed first. Without "%" in the text, the row found is the first
// whose value begins with the text. With a "%", the folded text is also a regular expression
// (PCRE2, UTF), each "%" standing for any run of characters, searched anywhere in the value; the
// row found is the first whose value begins with the part before the first "%" (trimmed) and
// matches the expression. A text column loaded is read as stored, any other column by its cell
// text (GRID_QUERY). Every row is read in turn until one matches: no order of the rows lets the
// search stop early, since folded values lie anywhere in the stored order ("JOÃO" sorts after
// "JOZ"). A pattern that does not compile counts as none: the part before the first "%" is then
// the whole search. Gives the first row found (from 1); none when no row matches, or when the
// list does not show its ordering column (or holds no columns: a load failed). A pattern that
// backtracks past the match limit on some value, or that runs past the time budget over the
// rows, gives none and sets `*tooComplex` (when given): the rows were then not all searched. The
// caller handles an empty grid and a blank text before calling.
std::optional<std::size_t> searchRow(const BrowseState& s, std::string_view text, bool* tooComplex = nullptr);

} // namespace reg
