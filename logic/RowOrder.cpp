// Sorting a million values costs more than reading them unless the sort moves little memory:
// values that differ in only a few of their bytes (dates, codes, flags) are packed into one small
// number and sorted in two or three counting passes; any others fall back to a comparison sort.
// Texts in reading order are compared by their folds (util/Rotinas' fold, the search's own) from
// where two texts first differ, plain ASCII compared as it stands and any other character folded
// on its own, so that names alike cost little more than a comparison of bytes; a list put in
// reading order is sorted by keys of its folds' first bytes, each made from where a text leaves
// the one before, and compares whole texts only where keys are equal.
#include "logic/RowOrder.h"

#include "util/Rotinas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <vector>

namespace reg {

namespace {

std::uint64_t bigEndian(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

// Byte `pos` of the 16 (0 the most significant).
unsigned byteAt(const SortEntry& e, unsigned pos) {
    return pos < 8 ? unsigned(e.hi >> (56 - 8 * pos)) & 0xFF : unsigned(e.lo >> (56 - 8 * (pos - 8))) & 0xFF;
}

// A stable sort of 64-bit words by their bits [from, from + bits), in passes of 11 bits. The
// arrays are large: in mappings of their own, so that filling them costs few page faults.
void radixByBits(PlainArray<std::uint64_t>& words, unsigned from, unsigned bits) {
    constexpr unsigned kDigit = 11;
    PlainArray<std::uint64_t> other;
    other.resize(words.size());
    for (unsigned shift = from; shift < from + bits; shift += kDigit) {
        std::array<std::uint32_t, (1u << kDigit) + 1> start{};
        for (std::uint64_t w : words)
            ++start[((w >> shift) & ((1u << kDigit) - 1)) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (std::uint64_t w : words)
            other[start[(w >> shift) & ((1u << kDigit) - 1)]++] = w;
        words.swap(other);
    }
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How far the two texts are the same from their first byte.
std::size_t sharedBytes(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

char asciiUpper(unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
}

// The fold of each two-byte character led by 0xC2 or 0xC3 (Latin-1's upper half), by its second
// byte, taken from fold() once: most accented letters of a register's names are of these.
struct Latin1Fold {
    unsigned char length;
    unsigned char bytes[2];
};
using Latin1Folds = std::array<std::array<Latin1Fold, 64>, 2>;
const Latin1Folds& latin1Folds() {
    static const Latin1Folds folds = [] {
        Latin1Folds t{};
        for (unsigned lead = 0; lead < 2; ++lead)
            for (unsigned tail = 0; tail < 64; ++tail) {
                const char in[2] = {static_cast<char>(0xC2 + lead), static_cast<char>(0x80 + tail)};
                char out[2] = {};
                const auto n = static_cast<std::size_t>(foldTo(std::string_view(in, 2), out) - out);
                assert(n >= 1 && n <= 2);
                t[lead][tail] = Latin1Fold{static_cast<unsigned char>(n),
                                           {static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1])}};
            }
        return t;
    }();
    return folds;
}

// Folds the character at text[at] into `out` (room for four bytes) and moves `at` past it; gives
// the count of bytes written, one at least. A character here is a byte and the continuation bytes
// after it, at most three, which fold() folds apart from what comes before and after: so the
// folds of a text's characters one after another are the fold of the whole, and `at` must be
// where such a character starts (0, or just past one).
inline std::size_t foldCharacter(std::string_view text, std::size_t& at, unsigned char* out) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
        out[0] = static_cast<unsigned char>(asciiUpper(b));
        ++at;
        return 1;
    }
    std::size_t length = 1;
    while (length < 4 && at + length < text.size() && isContinuation(text[at + length]))
        ++length;
    std::size_t m;
    if (length == 2 && (b == 0xC2 || b == 0xC3)) {
        const Latin1Fold& f = latin1Folds()[b - 0xC2][static_cast<unsigned char>(text[at + 1]) - 0x80];
        out[0] = f.bytes[0];
        out[1] = f.bytes[1];
        m = f.length;
    } else {
        char folded[4];
        m = static_cast<std::size_t>(foldTo(text.substr(at, length), folded) - folded);
        std::memcpy(out, folded, m);
    }
    at += length;
    assert(m >= 1 && m <= 4 && "every character folds to a byte at least, and never longer");
    return m;
}

// The order of the folds of a[i..] and b[j..], i and j each where a character starts: negative,
// 0 or positive. Plain ASCII, most of what names hold, is compared a byte at a time with no fold
// at all; any other character is folded by foldCharacter.
int compareFoldsFrom(std::string_view a, std::size_t i, std::string_view b, std::size_t j) {
    unsigned char x[4], y[4];
    std::size_t xAt = 0, xEnd = 0, yAt = 0, yEnd = 0; // the folded bytes of a character not yet compared
    for (;;) {
        if (xAt == xEnd && yAt == yEnd && i < a.size() && j < b.size()) {
            const auto p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[j]);
            if ((p | q) < 0x80) {
                const auto u = static_cast<unsigned char>(asciiUpper(p)), v = static_cast<unsigned char>(asciiUpper(q));
                if (u != v)
                    return u < v ? -1 : 1;
                ++i;
                ++j;
                continue;
            }
        }
        const bool aEnded = xAt == xEnd && i == a.size(), bEnded = yAt == yEnd && j == b.size();
        if (aEnded || bEnded)
            return aEnded && bEnded ? 0 : aEnded ? -1 : 1;
        if (xAt == xEnd) {
            xEnd = foldCharacter(a, i, x);
            xAt = 0;
        }
        if (yAt == yEnd) {
            yEnd = foldCharacter(b, j, y);
            yAt = 0;
        }
        if (x[xAt] != y[yAt])
            return x[xAt] < y[yAt] ? -1 : 1;
        ++xAt;
        ++yAt;
    }
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// One row in the reading order's sort: its key, then its number.
struct KeyedRow {
    ReadingKeys::Key key;
    std::uint32_t row;
};

// Byte `k` of a key, 0 the most significant.
unsigned keyByte(const KeyedRow& r, unsigned k) {
    return unsigned(r.key[k / 8] >> (56 - 8 * (k % 8))) & 0xFF;
}

// Sorts [first, last), whose keys agree in their first `depth` bytes, by `before`: by counting
// on each key byte from `depth` on (a byte all the rows share moves nothing), a run of few rows by
// insertion. `spare` has room for as many rows. The rows of a register share long starts (first
// names, then a few surnames), so the bytes that tell them apart lie anywhere in the key. The rows taken
// out come in runs already in order, so insertion stays cheap up to some dozens of rows (64 was
// the quickest of 8 to 1,000 at a million names).
template <typename Before>
void sortFrom(KeyedRow* first, KeyedRow* last, KeyedRow* spare, unsigned depth, const Before& before) {
    constexpr std::ptrdiff_t kFew = 64;
    for (;;) {
        const std::ptrdiff_t n = last - first;
        if (n <= kFew) {
            for (KeyedRow* i = first + 1; i < last; ++i) {
                const KeyedRow r = *i;
                KeyedRow* j = i;
                for (; j > first && before(r, *(j - 1)); --j)
                    *j = *(j - 1);
                *j = r;
            }
            return;
        }
        if (depth == ReadingKeys::kBytes) {
            std::sort(first, last, before); // equal keys: the whole texts decide
            return;
        }
        std::array<std::uint32_t, 257> start{};
        for (const KeyedRow* p = first; p < last; ++p)
            ++start[keyByte(*p, depth) + 1];
        if (start[keyByte(*first, depth) + 1] == std::uint32_t(n)) {
            ++depth;
            continue;
        }
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        std::array<std::uint32_t, 256> next;
        std::copy(start.begin(), start.end() - 1, next.begin());
        for (const KeyedRow* p = first; p < last; ++p)
            spare[next[keyByte(*p, depth)]++] = *p;
        std::memcpy(static_cast<void*>(first), spare, std::size_t(n) * sizeof(KeyedRow));
        for (std::size_t d = 0; d < 256; ++d)
            if (start[d + 1] - start[d] > 1)
                sortFrom(first + start[d], first + start[d + 1], spare + start[d], depth + 1, before);
        return;
    }
}

// Sorts `rows` by `before`, a strict total order that orders rows of different keys as their keys.
template <typename Before> void sortKeyed(PlainArray<KeyedRow>& rows, const Before& before) {
    PlainArray<KeyedRow> spare; // written before it is read
    spare.reserve(rows.size());
    sortFrom(rows.begin(), rows.end(), spare.mutableData(), 0, before);
}

} // namespace

SortEntry missingEntry(std::uint32_t row) {
    return SortEntry{0, 0, row, 0};
}

SortEntry numberEntry(std::uint32_t row, double value) {
    if (value == 0)
        value = 0; // -0 equals 0
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    bits = (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
    return SortEntry{(std::uint64_t(SortRank::Number) << 56) | (bits >> 8), bits << 56, row, 0};
}

SortEntry textEntry(std::uint32_t row, std::string_view text, SortRank rank) {
    unsigned char bytes[16] = {};
    bytes[0] = static_cast<unsigned char>(rank);
    const std::size_t n = std::min<std::size_t>(text.size(), 15);
    std::memcpy(bytes + 1, text.data(), n);
    const bool partial = text.size() > 15 || std::memchr(text.data(), 0, n) != nullptr;
    return SortEntry{bigEndian(bytes), bigEndian(bytes + 8), row, partial ? 1u : 0u};
}

SortEntry readingEntry(std::uint32_t row, std::string_view text) {
    // 29 bytes hold 15 characters at least, and each folds to a byte at least; the piece ends
    // where a character starts, as FoldedBytes' do.
    std::size_t piece = std::min<std::size_t>(text.size(), 29);
    for (int more = 0; more < 3 && piece < text.size() && isContinuation(text[piece]); ++more)
        ++piece;
    char folded[32];
    const auto n = static_cast<std::size_t>(foldTo(text.substr(0, piece), folded) - folded);
    unsigned char bytes[16] = {};
    bytes[0] = static_cast<unsigned char>(SortRank::Text);
    const std::size_t held = std::min<std::size_t>(n, 15);
    std::memcpy(bytes + 1, folded, held);
    const bool partial = piece < text.size() || n > 15 || std::memchr(folded, 0, held) != nullptr;
    return SortEntry{bigEndian(bytes), bigEndian(bytes + 8), row, partial ? 1u : 0u};
}

int compareReading(std::string_view a, std::string_view b) {
    const std::size_t shared = sharedBytes(a, b);
    if (shared == a.size() && shared == b.size())
        return 0;
    // The folds differ first where the texts do, from the start of the character that holds that
    // byte: a byte that is no continuation byte starts a character in both texts.
    std::size_t from = shared;
    while (from > 0 && ((from < a.size() && isContinuation(a[from])) || (from < b.size() && isContinuation(b[from]))))
        --from;
    const int c = compareFoldsFrom(a, from, b, from);
    if (c != 0)
        return c;
    // The same fold: the bytes decide.
    if (shared == a.size())
        return -1;
    if (shared == b.size())
        return 1;
    return static_cast<unsigned char>(a[shared]) < static_cast<unsigned char>(b[shared]) ? -1 : 1;
}

ReadingKeys::Key ReadingKeys::next(std::string_view text) {
    // The texts' folds are the same as far as their bytes are, up to a character that starts in
    // both: a byte that is no continuation byte starts one, and no character runs across it.
    const std::size_t limit = std::min({text.size(), before_.size(), end_});
    std::size_t at = sharedBytes(before_.substr(0, limit), text.substr(0, limit));
    while (at > 0 &&
           ((at < text.size() && isContinuation(text[at])) || (at < before_.size() && isContinuation(before_[at]))))
        --at;
    std::size_t j = foldedBefore_[at];
    if (j < kBytes) {
        std::memset(key_ + j, 0, sizeof key_ - j);
        while (j < kBytes && at < text.size()) {
            // Eight plain ASCII bytes at once: each its own character, folded to its upper case. A
            // byte gains its top bit from + 0x1F when it is 'a' or above and from + 0x05 when it is
            // past 'z'; every byte is below 0x80, so no sum carries into the next byte. What is
            // folded stays within 4 bytes of text a byte of key, so at + 8 stays in foldedBefore_.
            std::uint64_t w;
            if (at + 8 <= text.size() && (std::memcpy(&w, text.data() + at, 8), (w & kHighBits) == 0)) {
                const std::uint64_t fromA = w + 0x1F1F1F1F1F1F1F1Full, pastZ = w + 0x0505050505050505ull;
                w -= ((fromA & ~pastZ) & kHighBits) >> 2;
                std::memcpy(key_ + j, &w, 8);
                assert(at + 8 <= sizeof foldedBefore_ && j + 8 <= sizeof key_);
                for (std::size_t t = 0; t < 8; ++t)
                    foldedBefore_[at + t] = static_cast<std::uint8_t>(j + t);
                at += 8;
                j += 8;
                continue;
            }
            foldedBefore_[at] = static_cast<std::uint8_t>(j);
            j += foldCharacter(text, at, key_ + j);
        }
        // A fold that runs past the key leaves its last bytes in the room after it: not the key's.
        std::memset(key_ + kBytes, 0, sizeof key_ - kBytes);
        assert(at < sizeof foldedBefore_ && j < 256);
        foldedBefore_[at] = static_cast<std::uint8_t>(j);
        end_ = at;
    }
    before_ = text;
    Key key;
    for (std::size_t k = 0; k < key.size(); ++k)
        key[k] = bigEndian(key_ + 8 * k);
    return key;
}

std::optional<PlainArray<std::uint32_t>> readingOrder(const RowList& rows, std::size_t col) {
    assert(rows.kind(col) == ColumnKind::Text && "reading order is the order of texts");
    const std::size_t n = rows.size();
    assert(n < (std::size_t(1) << 32) && "rows are numbered in 32 bits");
    if (n < 2)
        return std::nullopt;
    const RowList::Texts texts = rows.texts(col);
    // Keys first; rows of equal keys by their whole texts; equal texts keep their order.
    const auto before = [&](const KeyedRow& x, const KeyedRow& y) {
        for (std::size_t w = 0; w < x.key.size(); ++w)
            if (x.key[w] != y.key[w])
                return x.key[w] < y.key[w];
        const int c = compareReading(texts[x.row], texts[y.row]);
        return c < 0 || (c == 0 && x.row < y.row);
    };
    // Each row's key is made as the row is looked at, and the rows that come after a greater one
    // already kept are taken out in the same pass: the rest are in order. What is taken out is
    // sorted by its keys and merged back. The arrays are written before they are read, so none is
    // filled first.
    PlainArray<KeyedRow> kept, moved;
    kept.reserve(n);
    KeyedRow* keptRows = kept.mutableData();
    ReadingKeys keys;
    keptRows[0] = KeyedRow{keys.next(texts[0]), 0};
    std::size_t k = 1;
    for (std::size_t i = 1; i < n; ++i) {
        const KeyedRow r{keys.next(texts[i]), static_cast<std::uint32_t>(i)};
        if (before(r, keptRows[k - 1]))
            moved.push_back(r);
        else
            keptRows[k++] = r;
    }
    kept.takeWritten(k);
    if (moved.empty())
        return std::nullopt;
    sortKeyed(moved, before);
    PlainArray<std::uint32_t> order;
    order.reserve(n);
    std::uint32_t* placed = order.mutableData();
    std::size_t a = 0, m = 0, o = 0;
    while (a < k && m < moved.size())
        placed[o++] = before(moved[m], kept[a]) ? moved[m++].row : kept[a++].row;
    for (; a < k; ++a)
        placed[o++] = kept[a].row;
    for (; m < moved.size(); ++m)
        placed[o++] = moved[m].row;
    order.takeWritten(o);
    assert(o == n);
    return order;
}

std::string entryText(const SortEntry& e) {
    std::string text;
    for (unsigned pos = 1; pos < 16 && byteAt(e, pos) != 0; ++pos)
        text += static_cast<char>(byteAt(e, pos));
    return text;
}

void sortEntries(PlainArray<SortEntry>& entries) {
    const std::size_t n = entries.size();
    auto byBytes = [](const SortEntry& a, const SortEntry& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; };
    if (n < 4096 || n >= (std::size_t(1) << 32)) {
        std::stable_sort(entries.begin(), entries.end(), byBytes);
        return;
    }
    // The bytes that differ somewhere, and the values each takes.
    std::uint64_t diffHi = 0, diffLo = 0;
    bool partial = false;
    for (const SortEntry& e : entries) {
        diffHi |= e.hi ^ entries[0].hi;
        diffLo |= e.lo ^ entries[0].lo;
        partial = partial || e.partial != 0;
    }
    std::vector<unsigned> varying;
    for (unsigned pos = 0; pos < 16; ++pos)
        if (byteAt(SortEntry{diffHi, diffLo, 0, 0}, pos) != 0)
            varying.push_back(pos);
    if (varying.empty())
        return;
    // Where each varying byte lies: which word, and how far up.
    struct Place {
        unsigned word;
        unsigned shift;
    };
    std::vector<Place> places;
    for (unsigned pos : varying)
        places.push_back(Place{pos < 8 ? 0u : 1u, 56 - 8 * (pos % 8)});
    auto byteOf = [](const SortEntry& e, Place p) { return unsigned((p.word ? e.lo : e.hi) >> p.shift) & 0xFF; };
    std::vector<std::array<std::uint64_t, 256>> digit(places.size());
    for (auto& d : digit)
        d.fill(0);
    for (const SortEntry& e : entries)
        for (std::size_t k = 0; k < places.size(); ++k)
            digit[k][byteOf(e, places[k])] = 1;
    // Each varying byte becomes a digit counting only the values it takes (a date's digits take
    // ten, a missing value's zero one more), and the digits one number, which orders as the bytes
    // do: each byte's table gives its digit times the digit's weight. When the number fits in 32
    // bits, the rows are sorted by it beside their row numbers, and the entries written back in
    // order hold it in place of their bytes: no entry is fetched from its old place, which would
    // cost a cache miss each.
    double span = 1;
    for (std::size_t k = places.size(); k-- > 0;) {
        std::uint64_t count = 0;
        for (std::uint64_t& d : digit[k])
            d = d ? count++ : 0;
        const auto weight = static_cast<std::uint64_t>(span);
        span *= double(count);
        if (span > double(std::uint64_t(1) << 32))
            break;
        for (std::uint64_t& d : digit[k])
            d *= weight;
    }
    if (!partial && span <= double(std::uint64_t(1) << 32)) {
        PlainArray<std::uint64_t> words;
        words.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t packed = 0;
            for (std::size_t k = 0; k < places.size(); ++k)
                packed += digit[k][byteOf(entries[i], places[k])];
            words[i] = (packed << 32) | entries[i].row;
        }
        radixByBits(words, 32, unsigned(std::bit_width(std::uint64_t(span) - 1)));
        for (std::size_t i = 0; i < n; ++i)
            entries[i] = SortEntry{words[i] >> 32, 0, static_cast<std::uint32_t>(words[i]), 0};
        return;
    }
    // Wide values: compared whole, the index keeping equal ones in their order.
    std::vector<std::pair<SortEntry, std::uint32_t>> indexed(n);
    for (std::size_t i = 0; i < n; ++i)
        indexed[i] = {entries[i], static_cast<std::uint32_t>(i)};
    std::sort(indexed.begin(), indexed.end(), [&](const auto& a, const auto& b) {
        return byBytes(a.first, b.first) || (sameValueBytes(a.first, b.first) && a.second < b.second);
    });
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = indexed[i].first;
}

} // namespace reg
