// Program values: the one value type shared by the data dictionary, the record buffer, row
// lists and control values (none, text, number with its scale, date, logical, list, callable),
// the one test of "empty", and the program's date format. Text is UTF-8 throughout.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace reg {

struct None {
    bool operator==(const None&) const = default;
};

// A number carries its scale: the count of decimals it shows by default. A number read from
// text has as many decimals as the text had digits after its point.
struct Number {
    Number() = default;
    Number(double v, int s) : value(v), scale(s) {}
    double value = 0;
    int scale = 0;
    // The exact value of a whole number beyond a double's 2^53 (and only then), as SQLite stores
    // 64-bit integers (a key written by another tool); kept so that two such keys never read as one.
    std::optional<std::int64_t> whole;
    bool operator==(const Number& o) const { return whole && o.whole ? *whole == *o.whole : value == o.value; }
};

// A calendar day (proleptic Gregorian) or the empty date, which sorts before every other date.
class Date {
public:
    Date() = default; // the empty date
    explicit Date(std::chrono::sys_days d) : nDays_(static_cast<std::int32_t>(d.time_since_epoch().count())) {}

    // The date of year, month and day; the empty date when they name no valid day.
    static Date fromYmd(int year, int month, int day);

    bool isEmpty() const { return nDays_ == kEmpty; }
    std::chrono::sys_days days() const { return std::chrono::sys_days{std::chrono::days{nDays_}}; }
    std::chrono::year_month_day ymd() const { return std::chrono::year_month_day{days()}; }
    int year() const { return static_cast<int>(ymd().year()); }
    int month() const { return static_cast<int>(static_cast<unsigned>(ymd().month())); }
    int day() const { return static_cast<int>(static_cast<unsigned>(ymd().day())); }
    // n days later (earlier when negative); the empty date stays empty.
    Date plusDays(int n) const { return isEmpty() ? Date{} : Date{days() + std::chrono::days{n}}; }

    auto operator<=>(const Date&) const = default;

private:
    static constexpr std::int32_t kEmpty = std::numeric_limits<std::int32_t>::min();
    std::int32_t nDays_ = kEmpty;
};

class Value;
using List = std::vector<Value>;
// A callable of the dictionary (rule, default, action): takes its arguments as a list.
using Callable = std::function<Value(const List& args)>;

class Value {
public:
    using Storage = std::variant<None, std::string, Number, Date, bool, List, Callable>;

    Value() = default;
    Value(None) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Number n) : v_(n) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T n) : v_(wholeNumber(n)) {}
    // A double takes the scale of its shortest decimal form (1.5 has scale 1).
    Value(double d);
    Value(Date d) : v_(d) {}
    Value(bool b) : v_(b) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Callable c) : v_(std::move(c)) {}

    bool isNone() const { return std::holds_alternative<None>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isNumber() const { return std::holds_alternative<Number>(v_); }
    bool isDate() const { return std::holds_alternative<Date>(v_); }
    bool isLogical() const { return std::holds_alternative<bool>(v_); }
    bool isList() const { return std::holds_alternative<List>(v_); }
    bool isCallable() const { return std::holds_alternative<Callable>(v_); }

    // Accessors of the held kind; asking for another kind is a programming error.
    const std::string& text() const { return std::get<std::string>(v_); }
    const Number& number() const { return std::get<Number>(v_); }
    double num() const { return std::get<Number>(v_).value; }
    Date date() const { return std::get<Date>(v_); }
    bool logical() const { return std::get<bool>(v_); }
    const List& list() const { return std::get<List>(v_); }
    List& list() { return std::get<List>(v_); }
    const Callable& callable() const { return std::get<Callable>(v_); }

    // True exactly for the logical true (a rule's answer, a flag given as a value).
    bool isTrue() const { return isLogical() && logical(); }

    // Calls a callable with the arguments; none for any other kind.
    Value call(const List& args = {}) const;

    const Storage& storage() const { return v_; }

    // Same kind and same content; texts compare exactly. Callables are never equal.
    bool operator==(const Value& o) const;

private:
    template <std::integral T> static Number wholeNumber(T n) {
        Number out{static_cast<double>(n), 0};
        constexpr std::int64_t kExact = std::int64_t{1} << 53;
        if (std::in_range<std::int64_t>(n) &&
            (static_cast<std::int64_t>(n) >= kExact || static_cast<std::int64_t>(n) <= -kExact))
            out.whole = static_cast<std::int64_t>(n);
        return out;
    }
    Storage v_;
};

// Blanks, tabs, carriage returns and line feeds only (the text of no characters included).
bool isBlankText(std::string_view s);

// The program's one notion of "empty": none, false, the number 0, the empty date, an empty
// list, or a blank text. A callable is never empty.
bool isEmpty(const Value& v);

// Leading and trailing blanks removed (blank = space, tab, CR, LF).
std::string_view trimView(std::string_view s);
std::string trim(std::string_view s);

// Names compared without regard to ASCII letter case (table, field and column names).
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Dates as the program shows and reads them: "dd/mm/yyyy". The empty date writes as
// "  /  /    ". Reading accepts d/m/yy or d/m/yyyy; a two-digit year falls in 1950-2049;
// anything else, and a day that does not exist, reads as the empty date.
std::string dateToText(Date d);
Date textToDate(std::string_view s);

// What a date box holds as typed: "dd/mm/yyyy" with blanks where nothing was typed yet (a day or
// month of one digit, and a two-digit year in 1950-2049, are read too). Blank: no digit at all,
// the empty date. Invalid: anything else that names no existing day (30/02/1950, a year cut
// short), which the box must neither store nor turn into some other date.
struct DateEntry {
    enum class Kind { Blank, Valid, Invalid };
    Kind kind = Kind::Blank;
    Date date{};
};
DateEntry readDateEntry(std::string_view typed);

// Today, from the one clock of the program; tests may fix it.
Date today();
void setTodayForTests(Date d); // the empty date returns to the system clock

} // namespace reg
