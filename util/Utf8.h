// UTF-8 helpers for code that counts characters rather than bytes: field widths, maximum lengths,
// "the first n characters", word lengths. A byte that starts no valid UTF-8 sequence counts as one
// character of its own and travels as a code point in U+DC80..U+DCFF (the same escape Python uses),
// so that decoding and encoding again gives back every byte unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reg {

// The escape range of undecodable bytes 0x80..0xFF; no valid UTF-8 decodes into it.
inline constexpr char32_t kUtf8EscapeFirst = 0xDC80;
inline constexpr char32_t kUtf8EscapeLast = 0xDCFF;

// Reads the character that starts at byte pos of s and moves pos past it. Requires pos < s.size().
// Overlong forms, surrogates, code points above U+10FFFF and truncated sequences are not valid: each
// of their bytes comes back alone, as its escape code point.
char32_t utf8Decode(std::string_view s, std::size_t& pos);

// Appends the UTF-8 form of c to out. An escape code point writes back its raw byte; any other
// surrogate or a value above U+10FFFF writes U+FFFD.
void utf8Append(std::string& out, char32_t c);

// Whether s is valid UTF-8 through and through.
bool isValidUtf8(std::string_view s);

// A text as stored by older programs and imports: valid UTF-8 comes back unchanged; any other
// text is read as Latin-1 (one character per byte), so its accents show and are kept.
std::string textFromStored(std::string_view s);

// Number of characters in s (an undecodable byte counts as one).
std::size_t utf8Length(std::string_view s);

// The first n characters of s (all of s when it has fewer), never cutting a character in two.
std::string_view utf8Left(std::string_view s, std::size_t n);

} // namespace reg
