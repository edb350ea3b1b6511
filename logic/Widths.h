// Widths on screen by the character count of texts: 10 pixels per character, as the browse
// columns and the record form's controls are sized.
#pragma once

#include "core/Value.h"

#include <string_view>

namespace reg {

// The number of characters of a text (not of its bytes).
int charCount(std::string_view s);

// 10 pixels per character of the longest item of a list, or of the one text, as the user reads it
// (the dictionary's translation: a list wide enough in English may not be in Portuguese); 0 otherwise.
int itemsWidth(const Value& items);

} // namespace reg
