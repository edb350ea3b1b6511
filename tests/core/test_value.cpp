// Program values: "empty", equality, the date format and its two-digit-year window.
#include "core/Value.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

// Text made only of blanks, tabs and line ends is empty, and zero is empty whatever its scale. A
// list is judged by its length, not its items: one holding a single empty text is not empty.
TEST(Value, EmptyValuesAreExactlyThoseOfTheDictionaryRule) {
    struct Case {
        const char* name;
        Value v;
        bool empty;
    } cases[] = {
        {"none", Value{}, true},
        {"no characters", Value{""}, true},
        {"blanks, tabs and line ends", Value{" \t\r\n "}, true},
        {"text", Value{" a "}, false},
        {"zero", Value{0}, true},
        {"zero with decimals", Value{Number{0, 2}}, true},
        {"non-zero", Value{-1}, false},
        {"false", Value{false}, true},
        {"true", Value{true}, false},
        {"empty date", Value{Date{}}, true},
        {"a date", Value{Date::fromYmd(2013, 3, 5)}, false},
        {"empty list", Value{List{}}, true},
        {"list", Value{List{Value{""}}}, false},
        {"callable", Value{Callable{[](const List&) { return Value{}; }}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEmpty(c.v), c.empty) << c.name;
}

TEST(Value, DoublesCarryTheScaleOfTheirShortestForm) {
    EXPECT_EQ(Value{1.5}.number().scale, 1);
    EXPECT_EQ(Value{1234567.25}.number().scale, 2);
    EXPECT_EQ(Value{40.0}.number().scale, 0);
    EXPECT_EQ(Value{7}.number().scale, 0);
}

// Nothing is converted or trimmed: the text "1" differs from the number 1. No value differs from
// the empty text too, although isEmpty holds for both.
TEST(Value, EqualityIsByKindAndContent) {
    EXPECT_EQ(Value{"abc"}, Value{"abc"});
    EXPECT_NE(Value{"abc"}, Value{"abc "});
    EXPECT_NE(Value{"1"}, Value{1});
    EXPECT_EQ(Value{Date::fromYmd(2024, 2, 29)}, Value{Date::fromYmd(2024, 2, 29)});
    EXPECT_NE(Value{}, Value{""});
}

// A day that does not exist is not carried into the next month: 29/02/2023 gives the empty date,
// not 1 March. The empty date sorts before year 1.
TEST(Dates, InvalidDaysAreTheEmptyDate) {
    EXPECT_TRUE(Date::fromYmd(2023, 2, 29).isEmpty());
    EXPECT_FALSE(Date::fromYmd(2024, 2, 29).isEmpty());
    EXPECT_TRUE(Date::fromYmd(2024, 13, 1).isEmpty());
    EXPECT_TRUE(Date::fromYmd(2024, 4, 31).isEmpty());
    EXPECT_LT(Date{}, Date::fromYmd(1, 1, 1));
}

// Two-digit years turn at 50: 49 is 2049 and 50 is 1950. Blanks around the text are accepted, but
// a three-digit year, dashes or a trailing letter give the empty date.
TEST(Dates, TextFormIsDayMonthFourDigitYear) {
    struct Case {
        const char* text;
        int y, m, d; // 0: the empty date
    } cases[] = {
        {"05/03/2013", 2013, 3, 5},    {"5/3/2013", 2013, 3, 5}, {"29/02/2024", 2024, 2, 29},
        {"01/01/49", 2049, 1, 1},      {"01/01/50", 1950, 1, 1}, {"31/12/99", 1999, 12, 31},
        {" 10/03/2024 ", 2024, 3, 10}, {"29/02/2023", 0, 0, 0},  {"", 0, 0, 0},
        {"  /  /    ", 0, 0, 0},       {"10/03/202", 0, 0, 0},   {"10-03-2024", 0, 0, 0},
        {"10/03/2024x", 0, 0, 0},
    };
    for (const auto& c : cases) {
        Date got = textToDate(c.text);
        Date want = c.y ? Date::fromYmd(c.y, c.m, c.d) : Date{};
        EXPECT_EQ(got, want) << c.text;
    }
    EXPECT_EQ(dateToText(Date::fromYmd(2013, 3, 5)), "05/03/2013");
    // The empty date keeps its slashes with blanks for the digits, a form the table above shows
    // textToDate reading back as empty.
    EXPECT_EQ(dateToText(Date{}), "  /  /    ");
}

// The text of a date box as the user left it, blanks where nothing was typed.
TEST(Dates, TypedEntryIsBlankValidOrInvalidNeverAnotherDay) {
    using K = DateEntry::Kind;
    // Blanks may follow a short day, month or year ("5 /3 /1950") but not split a number ("1
    // 5/11/1950"). A year has two or four digits, so "0001" is year 1, while "1   " and "195 " are
    // invalid.
    struct Case {
        const char* typed;
        K kind;
        int y, m, d;
    } cases[] = {
        {"15/11/1950", K::Valid, 1950, 11, 15}, {"5 /3 /1950", K::Valid, 1950, 3, 5},
        {"15/11/50  ", K::Valid, 1950, 11, 15}, {"01/01/49  ", K::Valid, 2049, 1, 1},
        {"29/02/2024", K::Valid, 2024, 2, 29},  {"01/01/0001", K::Valid, 1, 1, 1},
        {"  /  /    ", K::Blank, 0, 0, 0},      {"", K::Blank, 0, 0, 0},
        {"30/02/1950", K::Invalid, 0, 0, 0},    {"31/04/2024", K::Invalid, 0, 0, 0},
        {"29/02/2023", K::Invalid, 0, 0, 0},    {"00/01/2024", K::Invalid, 0, 0, 0},
        {"15/13/1950", K::Invalid, 0, 0, 0},    {"15/11/195 ", K::Invalid, 0, 0, 0},
        {"15/11/1   ", K::Invalid, 0, 0, 0},    {"15/  /1950", K::Invalid, 0, 0, 0},
        {"  /  /1950", K::Invalid, 0, 0, 0},    {"01/01/0000", K::Invalid, 0, 0, 0},
        {"1 5/11/1950", K::Invalid, 0, 0, 0},   {"15/11/1950/", K::Invalid, 0, 0, 0},
        {"15-11-1950", K::Invalid, 0, 0, 0},
    };
    for (const auto& c : cases) {
        DateEntry e = readDateEntry(c.typed);
        EXPECT_EQ(e.kind, c.kind) << c.typed;
        // Blank and Invalid both carry the empty date, so only the kind tells an untouched box
        // from a wrong entry.
        EXPECT_EQ(e.date, c.y ? Date::fromYmd(c.y, c.m, c.d) : Date{}) << c.typed;
    }
}

TEST(Dates, TodayCanBeFixed) {
    setTodayForTests(Date::fromYmd(2026, 12, 15));
    EXPECT_EQ(today(), Date::fromYmd(2026, 12, 15));
    // The empty date ends the fixing. The real day changes, so the check can only ask that there
    // is one.
    setTodayForTests(Date{});
    EXPECT_FALSE(today().isEmpty());
}

} // namespace
} // namespace reg
