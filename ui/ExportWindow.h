// Export of a browse's list to a CSV file: the window that asks for the separator and the
// byte-order mark, the file dialog, and the progress of the writing, with Cancel.
#pragma once

#include "logic/BrowseLogic.h"

namespace reg {

// Asks "Win_Export" for the options, then where to write, then writes the list as shown by `s`.
// Says how it ended, except when the user cancelled a choice.
void exportBrowse(const BrowseState& s);

} // namespace reg
