// The order of a sort of a million rows, quickly: each row's value as 16 bytes that compare as
// SQLite's ORDER BY compares values, sorted by radix where the values allow it; and the order of
// texts as a person reads them (names in a phone book), which the list of a text column keeps.
#pragma once

#include "sql/RowList.h"

#include <array>
#include <optional>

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
// The entry of a text of a text column, in reading order: its first 15 bytes folded (fold(), the
// search's own, blind to case and accents) instead of its bytes. Entries of texts whose folds begin
// alike tie, whether or not the texts differ further on, so ties of such entries are put in order
// by compareReading. `partial` marks a text whose fold those bytes do not hold whole.
SortEntry readingEntry(std::uint32_t row, std::string_view text);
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

// The reading order of two texts, as a phone book orders names: by their folds ("Ana Paula" before
// "ANTONIO", "Élcio" among the E's), texts of the same fold by their bytes ("JOÃO" before "João").
// Only texts of the same bytes are equal, so the order is total. Negative, 0 or positive.
int compareReading(std::string_view a, std::string_view b);

// The reading keys of texts given one after another: each the first 24 bytes of the text's fold
// (fold(), as compareReading folds), zero bytes after a shorter fold, as three words that compare
// as those bytes do. Two texts whose keys differ are in the order of their keys; texts whose keys
// are equal are told apart by compareReading. What a text shares from its start with the text
// given before it is not folded again, so texts in the bytes' order cost little more than their
// ends; the text before must still be where it was when the next is given.
class ReadingKeys {
public:
    static constexpr std::size_t kBytes = 24;
    using Key = std::array<std::uint64_t, kBytes / 8>;
    Key next(std::string_view text);

private:
    // The key's bytes, with room past them for the fold of a character that runs across its end.
    unsigned char key_[kBytes + 8] = {};
    // At each character start of the text before, up to end_: how many bytes of its fold come
    // before that character.
    std::uint8_t foldedBefore_[4 * kBytes + 8] = {};
    std::string_view before_;
    std::size_t end_ = 0; // where the text before's key stopped: a character start, or its end
};

// The rows of a loaded text column of `rows` put in reading order, rows of equal texts in their
// order in `rows`: row i of the result is the row that was at result[i]. Quickest for rows that
// come in the byte order of their texts, as SQL's ORDER BY gives them: each row's reading key is
// made from where its text leaves the one before, the rows the folds move are taken out in one
// pass by their keys, put in order apart and merged back. None when the rows are in reading order
// already (nothing to move).
std::optional<PlainArray<std::uint32_t>> readingOrder(const RowList& rows, std::size_t col);

} // namespace reg
