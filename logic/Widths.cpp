// Widths by character count.
#include "logic/Widths.h"

#include "core/Kit.h"
#include "util/Utf8.h"

#include <algorithm>

namespace reg {

int charCount(std::string_view s) {
    // "São" takes 4 bytes but counts as 3, so accents add no width.
    return static_cast<int>(utf8Length(s));
}

int itemsWidth(const Value& items) {
    if (items.isText())
        return 10 * charCount(dictionaryText(items.text()));
    // Stays 0 for an empty list or one without texts.
    int widest = 0;
    if (items.isList())
        for (const Value& item : items.list())
            if (item.isText())
                widest = std::max(widest, charCount(dictionaryText(item.text())));
    // Translated items of 4 and 9 characters give 90.
    return 10 * widest;
}

} // namespace reg
