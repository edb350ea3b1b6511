// Text and number formatting: accents, case, proper names, plurals, number pictures and their one
// formatter, and the display text of stored values. Date arithmetic lives in DateMath.cpp.
//
// The case and accent work is done on UTF-8 bytes directly: every Latin-1 letter that changes case
// is a two-byte sequence 0xC3 xx, and 0xC3 is never a continuation byte, so a pair 0xC3 xx with xx a
// continuation byte is always one whole character, whatever surrounds it.
#include "util/Rotinas.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "util/Utf8.h"

namespace reg {

namespace {

constexpr std::u32string_view kAccented = U"áéíóúãõñàâêôüçÁÉÍÓÚÃÕÑÀÂÊÔÜÇºª";
constexpr std::string_view kPlain = "aeiouaonaaeoucAEIOUAONAAEOUCoa";
static_assert(kAccented.size() == kPlain.size());

// Plain letter of each accented Latin-1 code point of the default table; 0 where there is none.
constexpr std::array<char, 256> kDefaultPlain = [] {
    std::array<char, 256> a{};
    for (std::size_t i = 0; i < kAccented.size(); ++i)
        a[kAccented[i]] = kPlain[i];
    return a;
}();

// Second byte of 0xC3 xx for U+00E0-U+00FE except U+00F7 (lower) and U+00C0-U+00DE except U+00D7
// (upper); the partners differ in bit 0x20.
constexpr bool isLatin1LowerTail(unsigned char c) {
    return c >= 0xA0 && c <= 0xBE && c != 0xB7;
}
constexpr bool isLatin1UpperTail(unsigned char c) {
    return c >= 0x80 && c <= 0x9E && c != 0x97;
}

// Appends text to out in upper (Upper) or lower case. Writes in place after one resize, with no other
// allocation. Runs of eight ASCII bytes are converted together: with every byte below 0x80 the sums
// below carry into no neighbouring byte, and bit 7 of each byte tells whether it is past a bound.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x80 * kOnes;

// Eight ASCII bytes (none with bit 7 set) with the letters from `first` on (26 of them) switched
// in case.
template <unsigned char first> std::uint64_t switchCaseWord(std::uint64_t w) {
    const std::uint64_t atLeastFirst = w + (0x80 - first) * kOnes;
    const std::uint64_t pastLast = w + (0x80 - first - 26) * kOnes;
    return w ^ ((atLeastFirst & ~pastLast & kHigh) >> 2); // 0x80 >> 2 is the case bit 0x20
}

template <bool Upper> void appendCase(std::string& out, std::string_view text) {
    constexpr unsigned char first = Upper ? 'a' : 'A';
    const std::size_t base = out.size();
    const std::size_t n = text.size();
    out.resize(base + n);
    char* d = out.data() + base;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            if ((w & kHigh) == 0) {
                w = switchCaseWord<first>(w);
                std::memcpy(d + i, &w, 8);
                i += 8;
                continue;
            }
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
            d[i++] = static_cast<char>(b ^ (static_cast<unsigned char>(b - first) < 26u ? 0x20 : 0));
            continue;
        }
        d[i++] = static_cast<char>(b);
        if (b == 0xC3 && i < n && (Upper ? isLatin1LowerTail(s[i]) : isLatin1UpperTail(s[i]))) {
            d[i] = static_cast<char>(s[i] ^ 0x20);
            ++i;
        }
    }
}

bool endsInUpperLetter(std::string_view t) {
    if (t.empty())
        return false;
    const auto last = static_cast<unsigned char>(t.back());
    if (last >= 'A' && last <= 'Z')
        return true;
    return t.size() >= 2 && static_cast<unsigned char>(t[t.size() - 2]) == 0xC3 && isLatin1UpperTail(last);
}

// The decimal digits of |value| rounded half away from zero to a number of decimals. Rounding works
// on the shortest decimal form of the double, so 2.675 rounds to 2.68 as it reads.
class DecimalDigits {
public:
    // decimals: places to keep; more places than the value has keep them all, unrounded.
    DecimalDigits(double value, std::size_t decimals) {
        if (!std::isfinite(value)) {
            finite_ = false;
            return;
        }
        // Shortest fixed form of a double is at most ~330 characters (denormals, 1e308).
        char text[400];
        const auto res = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed);
        std::string_view s(text, static_cast<std::size_t>(res.ptr - text));
        const std::size_t dot = s.find('.');
        std::string_view ip = s.substr(0, dot);
        const std::string_view fp = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
        while (!ip.empty() && ip.front() == '0')
            ip.remove_prefix(1);
        const std::size_t keep = std::min(decimals, fp.size());
        // buf_[0] is kept free for a carry out of the leading digit.
        char* digits = buf_ + 1;
        std::copy(ip.begin(), ip.end(), digits);
        std::copy(fp.begin(), fp.begin() + static_cast<std::ptrdiff_t>(keep), digits + ip.size());
        std::size_t len = ip.size() + keep;
        intLen_ = ip.size();
        start_ = 1;
        if (keep < fp.size() && fp[keep] >= '5') {
            std::size_t i = len;
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i > 0) {
                ++digits[i - 1];
            } else {
                buf_[0] = '1';
                start_ = 0;
                ++intLen_;
                ++len;
            }
        }
        fracLen_ = len - intLen_;
        negative_ =
            std::signbit(value) && std::any_of(buf_ + start_, buf_ + start_ + len, [](char c) { return c != '0'; });
    }

    bool finite() const { return finite_; }
    bool negative() const { return negative_; }
    // Integer digits without leading zeros: empty for an integer part of 0.
    std::string_view integer() const { return {buf_ + start_, intLen_}; }
    // Decimal digit i; places past those kept are zeros.
    char decimal(std::size_t i) const { return i < fracLen_ ? buf_[start_ + intLen_ + i] : '0'; }

private:
    char buf_[800];
    std::size_t start_ = 1, intLen_ = 0, fracLen_ = 0;
    bool finite_ = true, negative_ = false;
};

// Appends the template of a number with intDigits integer and decimals decimal places: "9,999.99"
// with separators, "9999.99" without, widened on the left with "9"s to width characters.
void appendTemplate(std::string& out, std::size_t intDigits, std::size_t decimals, bool separators, std::size_t width) {
    const std::size_t groups = separators && intDigits > 0 ? (intDigits - 1) / 3 : 0;
    const std::size_t length = intDigits + groups + (decimals > 0 ? decimals + 1 : 0);
    if (width > length)
        out.append(width - length, '9');
    for (std::size_t left = intDigits; left > 0; --left) {
        out += '9';
        if (separators && left > 1 && (left - 1) % 3 == 0)
            out += ',';
    }
    if (decimals > 0) {
        out += '.';
        out.append(decimals, '9');
    }
}

std::size_t integerDigitsAtScale(const Number& n) {
    const DecimalDigits d(n.value, static_cast<std::size_t>(ZQTD_DEC(n)));
    return d.finite() ? std::max<std::size_t>(d.integer().size(), 1) : 1;
}

// Fills a template (the picture without its function part) with a number.
std::string applyTemplate(double value, std::string_view tpl, bool european, bool blankZero) {
    if (blankZero && value == 0)
        return std::string(tpl.size(), ' ');
    constexpr auto npos = std::string_view::npos;
    const std::size_t dp = tpl.find('.');
    const std::size_t intEnd = std::min(dp, tpl.size());
    const auto intPlaces = static_cast<std::size_t>(std::count(tpl.begin(), tpl.begin() + intEnd, '9'));
    const std::size_t decPlaces =
        dp == npos ? 0 : static_cast<std::size_t>(std::count(tpl.begin() + dp, tpl.end(), '9'));
    const char separator = european ? '.' : ',';
    const char point = european ? ',' : '.';

    const DecimalDigits d(value, decPlaces);
    const std::string_view digits = d.integer();
    // An integer part of 0 shows as "0" where the template has room for it.
    const bool zeroInteger = digits.empty() && intPlaces > 0;
    const std::size_t intCount = zeroInteger ? 1 : digits.size();

    std::string out(tpl);
    if (!d.finite() || intCount > intPlaces) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i == dp)
                out[i] = point;
            else if (tpl[i] == '9' || tpl[i] == ',')
                out[i] = '*';
        }
        return out;
    }

    std::size_t pending = intCount, firstDigit = npos;
    for (std::size_t i = intEnd; i-- > 0;) {
        if (tpl[i] != '9')
            continue;
        if (pending > 0) {
            --pending;
            out[i] = zeroInteger ? '0' : digits[pending];
            firstDigit = i;
        } else {
            out[i] = ' ';
        }
    }
    if (dp != npos) {
        out[dp] = point;
        std::size_t next = 0;
        for (std::size_t i = dp + 1; i < tpl.size(); ++i)
            if (tpl[i] == '9')
                out[i] = d.decimal(next++);
    }
    bool digitSeen = false;
    for (std::size_t i = 0; i < tpl.size(); ++i) {
        if (tpl[i] == ',')
            out[i] = digitSeen ? separator : ' ';
        else if (tpl[i] == '9')
            digitSeen = digitSeen || out[i] != ' ';
    }
    if (d.negative()) {
        // The sign never overflows a number whose digits fit: without a blank for it, it widens.
        const std::size_t at = firstDigit != npos ? firstDigit : (dp != npos ? dp : 0);
        if (at > 0 && out[at - 1] == ' ')
            out[at - 1] = '-';
        else
            out.insert(at, 1, '-');
    }
    return out;
}

} // namespace

// ---- Text ----------------------------------------------------------------------------------------

std::string EAC(std::string_view text, const Value& table) {
    const bool ownTable = table.isText();
    std::array<char32_t, kPlain.size()> accented{};
    std::size_t nAccented = 0;
    if (ownTable) {
        const std::string& t = table.text();
        for (std::size_t pos = 0; pos < t.size() && nAccented < accented.size();)
            accented[nAccented++] = utf8Decode(t, pos);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (!ownTable && static_cast<unsigned char>(text[pos]) < 0x80) {
            out += text[pos++];
            continue;
        }
        const char32_t c = utf8Decode(text, pos);
        char32_t plain = c;
        if (!ownTable) {
            if (c < kDefaultPlain.size() && kDefaultPlain[c] != 0)
                plain = static_cast<unsigned char>(kDefaultPlain[c]);
        } else {
            // One position after the other, as a chain: a later position may change what an
            // earlier one produced.
            for (std::size_t i = 0; i < nAccented; ++i)
                if (plain == accented[i])
                    plain = static_cast<unsigned char>(kPlain[i]);
        }
        if (plain != c)
            out += static_cast<char>(plain);
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

std::string ZUPPER(std::string_view text) {
    std::string out;
    appendCase<true>(out, text);
    return out;
}

std::string ZLOWER(std::string_view text) {
    std::string out;
    appendCase<false>(out, text);
    return out;
}

void zupperInto(std::string_view text, std::string& out) {
    out.clear();
    appendCase<true>(out, text);
}

namespace {

// The plain upper-case letter of each character U+00C0-U+00FF (indexed by its second UTF-8 byte
// less 0x80), or 0 where the character folds as its upper case: the one table of the search.
constexpr std::array<char, 64> kFoldLatin1 = [] {
    std::array<char, 64> t{};
    const char* upper = "AAAAAA\0CEEEEIIII\0NOOOOO\0OUUUUY\0\0"; // U+00C0-U+00DF
    for (int i = 0; i < 32; ++i) {
        t[i] = upper[i];
        t[i + 32] = upper[i]; // the lower-case partners, U+00E0-U+00FF
    }
    t[0x37] = 0; // ÷
    t[0x3F] = 0; // ÿ: no upper case in Latin-1
    return t;
}();

// Folds the character at text[i], advancing i past it; writes its folded bytes to out and gives
// their count, or 0 for a character that folds to itself.
std::size_t foldChar(std::string_view text, std::size_t& i, char out[4]) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        ++i;
        out[0] = static_cast<char>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
        return 1;
    }
    if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
        const auto t = static_cast<unsigned char>(text[i + 1]);
        if (b == 0xC2 && (t == 0xAA || t == 0xBA)) { // ª º
            i += 2;
            out[0] = t == 0xAA ? 'A' : 'O';
            return 1;
        }
        if (b == 0xC3 && t >= 0x80 && t <= 0xBF) {
            i += 2;
            if (const char plain = kFoldLatin1[t - 0x80]) {
                out[0] = plain;
                return 1;
            }
            out[0] = static_cast<char>(b);
            out[1] = static_cast<char>(isLatin1LowerTail(t) ? t ^ 0x20 : t);
            return 2;
        }
    }
    // Any other character (or a byte that is none) as it is: 0, the caller copies what i passed.
    utf8Decode(text, i);
    return 0;
}

} // namespace

void foldInto(std::string_view text, std::string& out) {
    out.clear();
    foldAppend(text, out);
}

void foldAppend(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    out.resize(static_cast<std::size_t>(foldTo(text, out.data() + start) - out.data()));
}

char* foldTo(std::string_view text, char* out) {
    for (std::size_t i = 0; i < text.size();) {
        // Eight ASCII bytes at a time, as the case conversion does.
        if (i + 8 <= text.size()) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, 8);
            if ((w & kHigh) == 0) {
                w = switchCaseWord<'a'>(w);
                std::memcpy(out, &w, 8);
                out += 8;
                i += 8;
                continue;
            }
        }
        const std::size_t start = i;
        const std::size_t n = foldChar(text, i, out);
        if (n == 0) {
            std::memcpy(out, text.data() + start, i - start);
            out += i - start;
        } else {
            out += n;
        }
    }
    return out;
}

std::string fold(std::string_view text) {
    std::string out;
    foldInto(text, out);
    return out;
}

bool foldedStartsWith(std::string_view text, std::string_view folded) {
    std::size_t j = 0;
    char buffer[4];
    for (std::size_t i = 0; j < folded.size() && i < text.size();) {
        const std::size_t start = i;
        std::size_t n = foldChar(text, i, buffer);
        std::string_view piece(buffer, n);
        if (n == 0)
            piece = text.substr(start, i - start);
        if (folded.substr(j, piece.size()) != piece)
            return false;
        j += piece.size();
    }
    return j >= folded.size();
}

std::string ZPROPER(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (!isBlankText(rest)) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = blank == std::string_view::npos ? rest : rest.substr(0, blank + 1);
        const std::string_view bare = blank == std::string_view::npos ? word : word.substr(0, blank);
        rest.remove_prefix(word.size());
        if (utf8Length(bare) <= 2) {
            appendCase<false>(out, word);
        } else {
            const std::size_t firstLen = utf8Left(word, 1).size();
            appendCase<true>(out, word.substr(0, firstLen));
            appendCase<false>(out, word.substr(firstLen));
        }
    }
    return out;
}

std::string ZPLURAL(std::string_view text) {
    // No word has an irregular plural: every word, and every blank between words, takes the suffix.
    const std::string_view t = trimView(text);
    const std::string_view suffix = endsInUpperLetter(t) ? "S " : "s ";
    std::string out;
    out.reserve(t.size() + 2 * static_cast<std::size_t>(std::count(t.begin(), t.end(), ' ')) + 2);
    for (char c : t) {
        if (c == ' ')
            out += suffix;
        else
            out += c;
    }
    out += suffix;
    out.pop_back(); // t starts with no blank, so this blank is all there is to trim
    return out;
}

// ---- Numbers -------------------------------------------------------------------------------------

int ZQTD_NUM(const Number& n) {
    const DecimalDigits d(n.value, std::numeric_limits<std::size_t>::max());
    return d.finite() ? std::max(static_cast<int>(d.integer().size()), 1) : 1;
}

int ZQTD_DEC(const Number& n) {
    return std::max(n.scale, 0);
}

std::string ZPIC_NUM(const Number& n, const Value& width, const Value& plain, const Value& blankZero) {
    const bool isPlain = !plain.isNone();
    const bool isBlankZero = !blankZero.isNone();
    std::size_t nWidth = 0;
    if (width.isNumber()) {
        // Bounded so that a silly width cannot make the picture huge.
        nWidth = static_cast<std::size_t>(std::clamp(width.num(), 0.0, 1024.0));
    } else if (!width.isNone() && !isPlain) {
        nWidth = 14;
    }
    std::string picture;
    if (!isPlain || isBlankZero) {
        picture += '@';
        if (!isPlain)
            picture += 'E';
        if (isBlankZero)
            picture += 'Z';
    }
    picture += ' ';
    appendTemplate(picture, integerDigitsAtScale(n), static_cast<std::size_t>(ZQTD_DEC(n)), !isPlain, nWidth);
    return picture;
}

std::string formatPicture(const Number& n, std::string_view picture) {
    bool european = false, blankZero = false;
    std::string_view tpl = picture;
    if (!picture.empty() && picture.front() == '@') {
        const std::size_t blank = picture.find(' ');
        for (char c : picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1)) {
            european = european || c == 'E' || c == 'e';
            blankZero = blankZero || c == 'Z' || c == 'z';
        }
        tpl = blank == std::string_view::npos ? std::string_view{} : picture.substr(blank + 1);
    }
    if (!tpl.empty())
        return applyTemplate(n.value, tpl, european, blankZero);
    std::string plainTemplate;
    appendTemplate(plainTemplate, integerDigitsAtScale(n), static_cast<std::size_t>(ZQTD_DEC(n)), false, 0);
    return applyTemplate(n.value, plainTemplate, european, blankZero);
}

std::string ZNTRANSF(const Number& n, const Value& pictureOrPlain, const Value& unit) {
    std::string out = pictureOrPlain.isText() ? formatPicture(n, pictureOrPlain.text())
                                              : formatPicture(n, ZPIC_NUM(n, Value{}, pictureOrPlain));
    if (unit.isText()) {
        const std::string_view word = trimView(unit.text());
        if (!word.empty()) {
            out += ' ';
            if (n.value == 1)
                out += word;
            else
                out += ZPLURAL(word);
        }
    }
    return out;
}

std::string ZNTRIM(const Number& n, const Value& pictureOrPlain, const Value& unit) {
    std::string out = ZNTRANSF(n, pictureOrPlain, unit);
    out.erase(0, std::min(out.find_first_not_of(" \t\r\n"), out.size()));
    return out;
}

// ---- Display of stored values --------------------------------------------------------------------

std::string SQL2STRING(const Value& v, const Value& picture, const Value& items) {
    const Value none;
    if (v.isText())
        return v.text();
    if (v.isNumber()) {
        if (items.isList()) {
            const List& list = items.list();
            const double position = std::trunc(v.num());
            if (!(position >= 1))
                return "";
            // A stored choice past the list is shown as itself rather than hidden.
            if (position > static_cast<double>(list.size()))
                return ZNTRIM(v.number());
            return SQL2STRING(list[static_cast<std::size_t>(position) - 1]);
        }
        const bool hasPicture = picture.isText() && !isBlankText(picture.text());
        if (v.number().whole && !hasPicture)
            return std::to_string(*v.number().whole); // a double would show a key beyond 2^53 rounded
        return ZNTRIM(v.number(), hasPicture ? picture : none);
    }
    if (v.isDate())
        return dateToText(v.date());
    if (v.isLogical()) {
        if (items.isList() && items.list().size() >= 2)
            return SQL2STRING(items.list()[v.logical() ? 0 : 1]);
        return v.logical() ? ".T." : ".F.";
    }
    return "";
}

} // namespace reg
