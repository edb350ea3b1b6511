// Sorting a million values costs more than reading them unless the sort moves little memory:
// values that differ in only a few of their bytes (dates, codes, flags) are packed into one small
// number and sorted in two or three counting passes; any others fall back to a comparison sort.
#include "logic/RowOrder.h"

#include <algorithm>
#include <array>
#include <bit>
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
