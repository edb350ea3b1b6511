// UTF-8 decoding and encoding with byte-preserving escapes, and character counts built on them.
#include "util/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace reg {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid sequence at pos, or 0 when the byte there starts none (RFC 3629 table).
std::size_t validSequenceLength(std::string_view s, std::size_t pos) {
    // Reads relative to pos without a bounds check, so each branch below tests `left` before it
    // touches a later byte.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const unsigned char b = at(0);
    const std::size_t left = s.size() - pos;
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to 0, as does a stray
    // continuation byte.
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && isContinuation(at(1)) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !isContinuation(at(2)))
            return 0;
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF; // no surrogates
        return at(1) >= lo && at(1) <= hi ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !isContinuation(at(2)) || !isContinuation(at(3)))
            return 0;
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80; // no overlong forms
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        return at(1) >= lo && at(1) <= hi ? 4 : 0;
    }
    return 0;
}

// Bytes taken by the character at pos: its sequence, or the one undecodable byte.
std::size_t charSize(std::string_view s, std::size_t pos) {
    if (static_cast<unsigned char>(s[pos]) < 0x80)
        return 1;
    // An undecodable byte counts as one character, the same step utf8Decode takes, so counting and
    // decoding agree on where characters begin.
    const std::size_t n = validSequenceLength(s, pos);
    return n == 0 ? 1 : n;
}

} // namespace

// Needs pos < s.size(), and moves pos by at least one byte, so decoding loops end. A byte that
// starts no valid sequence comes back as 0xDC00 plus its value, a surrogate no valid sequence can
// give, which keeps it distinguishable from real characters.
char32_t utf8Decode(std::string_view s, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    const std::size_t n = validSequenceLength(s, pos);
    if (n == 0) {
        ++pos;
        return 0xDC00 + b;
    }
    // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4
    // bytes. For C3 A9, 0x03 shifted by 6 and joined with 0x29 gives 0xE9.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    pos += n;
    return c;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        // Eight plain ASCII bytes at a time, most of a register's text, and straight on to the
        // first byte that is not.
        if (pos + 8 <= s.size()) {
            std::uint64_t chunk;
            std::memcpy(&chunk, s.data() + pos, 8);
            const std::uint64_t high = chunk & 0x8080808080808080ULL;
            if (high == 0) {
                pos += 8;
                continue;
            }
            // The lowest set bit belongs to the first non-ASCII byte in memory only on
            // little-endian: bit 23 gives 23 / 8 = 2 bytes to skip. Elsewhere pos stays and the
            // single-byte step below advances it.
            if constexpr (std::endian::native == std::endian::little)
                pos += static_cast<std::size_t>(std::countr_zero(high)) / 8;
        }
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t n = validSequenceLength(s, pos);
        if (n == 0)
            return false;
        pos += n;
    }
    return true;
}

// Valid UTF-8 is returned unchanged. One invalid sequence makes the whole text be read as one code
// point per byte (Latin-1), valid sequences included.
std::string textFromStored(std::string_view s) {
    if (isValidUtf8(s))
        return std::string(s);
    std::string out;
    // Code points up to 0xFF take at most two bytes, so this never has to grow.
    out.reserve(s.size() * 2);
    for (char c : s)
        utf8Append(out, static_cast<unsigned char>(c));
    return out;
}

void utf8Append(std::string& out, char32_t c) {
    // Must precede the surrogate test, which would turn an escaped byte into U+FFFD instead of
    // restoring it.
    if (c >= kUtf8EscapeFirst && c <= kUtf8EscapeLast) {
        out.push_back(static_cast<char>(c - 0xDC00));
        return;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t utf8Length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size(); ++count)
        pos += charSize(s, pos);
    return count;
}

// The result is a view into s and never splits a valid sequence; an n past the end gives all of s.
std::string_view utf8Left(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < n && pos < s.size(); ++count)
        pos += charSize(s, pos);
    return s.substr(0, pos);
}

} // namespace reg
