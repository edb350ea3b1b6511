// Calendar arithmetic: the first and last day of a month, and the span between two dates counted in
// days, weeks, months, years or as a composed text. Reads today() from the program's one clock.
#include "util/Rotinas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace reg {

namespace {

int daysInMonth(Date d) {
    const std::chrono::year_month_day_last last{d.ymd().year(), std::chrono::month_day_last{d.ymd().month()}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// A number argument as a whole number in [lo, hi], or fallback when the argument holds no number;
// 0 when the number is not whole or out of range.
int wholeIn(const Value& v, int fallback, int lo, int hi) {
    if (!v.isNumber())
        return fallback;
    const double x = v.num();
    return x == std::trunc(x) && x >= lo && x <= hi ? static_cast<int>(x) : 0;
}

// A date argument: a date as it is, a text read as "dd/mm/yyyy", anything else the fallback.
Date asDate(const Value& v, Date fallback) {
    if (v.isDate())
        return v.date();
    if (v.isText())
        return textToDate(v.text());
    return fallback;
}

char unitLetter(const Value& unit) {
    if (unit.isText() && unit.text().size() == 1) {
        char c = unit.text()[0];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (std::string_view("DSMAC").find(c) != std::string_view::npos)
            return c;
    }
    return 'D';
}

std::string countText(long long count, const char* word) {
    return ZNTRIM(Number{static_cast<double>(count), 0}, Value{}, Value{word});
}

} // namespace

Date ZFL_DATE(const Value& lastDay, const Value& monthOrDate, const Value& year) {
    const Date base = monthOrDate.isDate() ? monthOrDate.date() : today();
    if (base.isEmpty())
        return Date{};
    int nMonth = wholeIn(monthOrDate, base.month(), 1, 12);
    int nYear = wholeIn(year, base.year(), 1000, 9999);
    if (nMonth == 0 || nYear < 1000 || nYear > 9999)
        return Date{};
    const bool last = !lastDay.isNone();
    if (last && ++nMonth > 12) {
        nMonth = 1;
        // The month after December 9999 has no four-digit year.
        if (++nYear > 9999)
            return Date{};
    }
    const Date first = Date::fromYmd(nYear, nMonth, 1);
    return last ? first.plusDays(-1) : first;
}

Date ZFIRST_DATE(const Value& monthOrDate) {
    return ZFL_DATE(Value{}, monthOrDate);
}

Date ZLAST_DATE(const Value& monthOrDate) {
    return ZFL_DATE(Value{true}, monthOrDate);
}

Value ZDTDIF(const Value& start, const Value& end, const Value& unit, const Value& textFlag) {
    static constexpr const char* kWords[] = {"day", "week", "month", "year"};
    const Date from = asDate(start, Date{});
    const Date to = asDate(end, today());
    const char cUnit = unitLetter(unit);
    const auto [earlier, later] = std::minmax(from, to);

    long long count = 0;
    int word = 0;
    if (!earlier.isEmpty()) {
        // Both ends count: equal dates are a span of one day.
        const long long days = (later.days() - earlier.days()).count() + 1;
        count = days;
        if (cUnit == 'S') {
            count = days / 7;
            word = 1;
        } else if (cUnit != 'D') {
            // Whole months from the earlier date, each as long as the month the cursor is in.
            long long remaining = days, months = 0, years = 0;
            const bool fold = cUnit != 'M';
            for (Date cursor = earlier;;) {
                const int length = daysInMonth(cursor);
                if (remaining < length)
                    break;
                remaining -= length;
                if (++months == 12 && fold) {
                    ++years;
                    months = 0;
                }
                cursor = cursor.plusDays(length);
            }
            if (cUnit == 'C') {
                std::string text;
                const auto part = [&](long long n, const char* w) {
                    if (n <= 0)
                        return;
                    if (!text.empty())
                        text += ", ";
                    text += countText(n, w);
                };
                part(years, kWords[3]);
                part(months, kWords[2]);
                part(remaining, kWords[0]);
                return Value{std::move(text)};
            }
            count = cUnit == 'A' ? years : months;
            word = cUnit == 'A' ? 3 : 2;
        }
    }
    if (textFlag.isNone())
        return Value{Number{static_cast<double>(count), 0}};
    return Value{count > 0 ? countText(count, kWords[word]) : std::string{}};
}

} // namespace reg
