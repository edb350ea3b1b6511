// Program values, "empty", trimming and the program's date format.
#include "core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace reg {

// The sole check of a day's existence for text reading, typed entries and the clock; callers test
// the result with isEmpty().
Date Date::fromYmd(int year, int month, int day) {
    // Checked before the casts: std::chrono::month and day hold only a small unsigned value, so a
    // negative or large int could otherwise turn into a valid one.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return Date{};
    std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
    // The range test above lets 30/02 through; ok() knows month lengths and leap years, so 29/02
    // passes in 2024 and fails in 2023.
    if (!ymd.ok())
        return Date{};
    return Date{std::chrono::sys_days{ymd}};
}

namespace {

int scaleOf(double d) {
    // Whole numbers leave here, so a huge one such as 1e300 never needs its digits written into
    // the buffer below.
    if (!std::isfinite(d) || d == std::floor(d))
        return 0;
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // so 0.1 yields "0.1" and scale 1. A text longer than the buffer yields scale 0.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (ec != std::errc{})
        return 0;
    std::string_view s(buf, static_cast<size_t>(end - buf));
    auto dot = s.find('.');
    return dot == std::string_view::npos ? 0 : static_cast<int>(s.size() - dot - 1);
}

} // namespace

Value::Value(double d) : v_(Number{d, scaleOf(d)}) {}

Value Value::call(const List& args) const {
    // An empty std::function throws when called, so a callable holding no target answers none
    // instead.
    if (!isCallable() || !callable())
        return {};
    return callable()(args);
}

bool Value::operator==(const Value& o) const {
    // Kinds are never converted: the number 1 differs from true and from "1". Past this test,
    // std::get below cannot throw.
    if (v_.index() != o.v_.index())
        return false;
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            // std::function has no comparison with another one, so this kind needs its own branch.
            // Lists compare element by element through this operator, so a list holding a callable
            // is not equal even to itself.
            if constexpr (std::is_same_v<T, Callable>)
                return false;
            else
                return a == std::get<T>(o.v_);
        },
        v_);
}

bool isBlankText(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool isEmpty(const Value& v) {
    return std::visit(
        [](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, None>)
                return true;
            else if constexpr (std::is_same_v<T, std::string>)
                return isBlankText(a);
            else if constexpr (std::is_same_v<T, Number>)
                return a.value == 0;
            else if constexpr (std::is_same_v<T, Date>)
                return a.isEmpty();
            else if constexpr (std::is_same_v<T, bool>)
                return !a;
            else if constexpr (std::is_same_v<T, List>)
                return a.empty();
            else
                return false;
        },
        v.storage());
}

// The result points into the caller's text and must not outlive it; trim() makes a copy.
std::string_view trimView(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string trim(std::string_view s) {
    return std::string(trimView(s));
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only A-Z are folded, independent of locale; bytes of accented UTF-8 letters must match
        // exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string dateToText(Date d) {
    if (d.isEmpty())
        return "  /  /    ";
    char buf[32];
    int y = d.year();
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), y);
    return buf;
}

namespace {

// Reads 1 to maxDigits digits at pos; -1 when there are none.
int readDigits(std::string_view s, size_t& pos, size_t maxDigits, size_t& count) {
    // Stops at maxDigits without failing: in "123/" with a limit of 2, the 3 stays at pos and the
    // caller's test for '/' rejects it. The limit also keeps n from overflowing.
    int n = 0;
    count = 0;
    while (pos < s.size() && count < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        n = n * 10 + (s[pos] - '0');
        ++pos;
        ++count;
    }
    return count == 0 ? -1 : n;
}

} // namespace

Date textToDate(std::string_view text) {
    std::string_view s = trimView(text);
    size_t pos = 0, count = 0;
    int day = readDigits(s, pos, 2, count);
    if (day < 0 || pos >= s.size() || s[pos] != '/')
        return Date{};
    ++pos;
    int month = readDigits(s, pos, 2, count);
    if (month < 0 || pos >= s.size() || s[pos] != '/')
        return Date{};
    ++pos;
    int year = readDigits(s, pos, 4, count);
    if (year < 0 || pos != s.size() || (count != 2 && count != 4))
        return Date{};
    // The digit count decides, not the value: "49" gives 2049 and "50" gives 1950, while "0050"
    // stays the year 50.
    if (count == 2)
        year += year < 50 ? 2000 : 1900;
    return Date::fromYmd(year, month, day);
}

DateEntry readDateEntry(std::string_view typed) {
    std::string_view parts[3];
    size_t count = 0, start = 0;
    // Runs one step past the end so that the last part is closed too: "12/05/1990" closes parts at
    // 2, 5 and 10.
    for (size_t i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && typed[i] != '/')
            continue;
        if (count == 3)
            return {DateEntry::Kind::Invalid, {}};
        parts[count++] = trimView(typed.substr(start, i - start));
        start = i + 1;
    }
    if (parts[0].empty() && parts[1].empty() && parts[2].empty())
        return {}; // nothing typed: "", "  /  /    "
    int numbers[3] = {};
    for (size_t k = 0; k < 3; ++k) {
        const std::string_view p = parts[k];
        const size_t most = k < 2 ? 2 : 4;
        if (count != 3 || p.empty() || p.size() > most || (k == 2 && p.size() != 2 && p.size() != 4))
            return {DateEntry::Kind::Invalid, {}};
        for (char c : p) {
            if (c < '0' || c > '9')
                return {DateEntry::Kind::Invalid, {}};
            numbers[k] = numbers[k] * 10 + (c - '0');
        }
    }
    int year = numbers[2];
    if (parts[2].size() == 2)
        year += year < 50 ? 2000 : 1900;
    // fromYmd accepts year 0, so "0000" is turned away here.
    const Date d = year >= 1 ? Date::fromYmd(year, numbers[1], numbers[0]) : Date{};
    if (d.isEmpty())
        return {DateEntry::Kind::Invalid, {}};
    return {DateEntry::Kind::Valid, d};
}

namespace {
// Empty means the system clock is in use.
Date gTodayOverride;
}

Date today() {
    if (!gTodayOverride.isEmpty())
        return gTodayOverride;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void setTodayForTests(Date d) {
    gTodayOverride = d;
}

} // namespace reg
