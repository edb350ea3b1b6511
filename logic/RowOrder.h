// The order of a sort of a million rows, quickly: each row's value as 16 bytes that compare as
// SQLite's ORDER BY compares values, sorted by radix where the values allow it.
#pragma once

#include "sql/RowList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

// One row in a sort. `hi` and `lo` hold, most significant first, the value's storage class as
// SQLite ranks it (0 missing, 1 number, 2 text, 3 bytes) and then the number in an order-keeping
// form or the text's first 15 bytes. `partial` marks a text those bytes do not hold whole (longer,
// or with a zero byte): equal entries of that kind are told apart by their whole texts.
struct SortEntry {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    std::uint32_t row = 0;
    std::uint32_t partial = 0;
};

enum class SortRank : std::uint8_t { Missing = 0, Number = 1, Text = 2, Bytes = 3 };

SortEntry missingEntry(std::uint32_t row);
SortEntry numberEntry(std::uint32_t row, double value);
SortEntry textEntry(std::uint32_t row, std::string_view text, SortRank rank = SortRank::Text);
// The text a whole text entry holds (as sorted upwards).
std::string entryText(const SortEntry& e);
// The entry as it sorts downwards.
inline void reverseEntry(SortEntry& e) {
    e.hi = ~e.hi;
    e.lo = ~e.lo;
}
inline bool sameValueBytes(const SortEntry& a, const SortEntry& b) {
    return a.hi == b.hi && a.lo == b.lo;
}

// Sorts by the 16 bytes, equal entries staying in the order given. Afterwards the entries'
// bytes still order and tie as the values do, but may hold a shorter stand-in for them (never
// for a partial text entry).
void sortEntries(PlainArray<SortEntry>& entries);

} // namespace reg
