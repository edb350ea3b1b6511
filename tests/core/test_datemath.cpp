// Date arithmetic: first and last day of a month, and spans between dates in days, weeks, months,
// years and as composed text. Today is fixed, so no case depends on the day the tests run.
#include "util/Rotinas.h"

#include <gtest/gtest.h>

#include <ostream>

namespace reg {

// Readable failures: the kinds ZDTDIF returns.
void PrintTo(const Value& v, std::ostream* os) {
    // googletest finds this overload by argument-dependent lookup, so it has to stay in reg and
    // outside the unnamed namespace below. The quotes keep the text "1" apart from the number 1 in
    // a failure message.
    if (v.isNumber())
        *os << "number " << v.num();
    else if (v.isText())
        *os << "text \"" << v.text() << '"';
    else
        *os << "another kind";
}

namespace {

Date d(const char* text) {
    return textToDate(text);
}

class DateMath : public ::testing::Test {
protected:
    // The fixed day is set before each test and replaced by the empty date after it, so 15/06/2025
    // does not stay in force for tests outside this fixture. Cases below that leave out an end
    // date, a month or a year rest on this day.
    void SetUp() override { setTodayForTests(d("15/06/2025")); }
    void TearDown() override { setTodayForTests(Date{}); }
};

Value number(double n) {
    return Value{Number{n, 0}};
}

TEST_F(DateMath, WorkedSpansAsNumberAndTextInEitherOrder) {
    // Both end days count, so a date to itself is 1 day and 01/03 to 14/03 is 14 days, or 2 full
    // weeks. A month step takes as many days as the month it starts in: from 31/01/2023, January's
    // 31 days run through 02/03, and March's 31 then run through 02/04. A count of zero has empty
    // text, and a dot groups the thousands.
    struct Case {
        const char *start, *end, *unit;
        double count; // for "C": none, the result is the text either way
        const char* text;
    } cases[] = {
        {"10/03/2024", "10/03/2024", "D", 1, "1 day"},
        {"01/03/2024", "13/03/2024", "S", 1, "1 week"},
        {"01/03/2024", "14/03/2024", "S", 2, "2 weeks"},
        {"01/01/2020", "30/01/2020", "M", 0, ""},
        {"01/01/2020", "31/01/2020", "M", 1, "1 month"},
        {"01/01/2020", "31/12/2020", "C", 0, "1 year"},
        {"31/01/2023", "02/03/2023", "C", 0, "1 month"},
        {"31/01/2023", "03/03/2023", "C", 0, "1 month, 1 day"},
        {"15/05/2021", "20/08/2023", "C", 0, "2 years, 3 months, 6 days"},
        {"15/05/2021", "20/08/2023", "M", 27, "27 months"},
        {"14/12/1950", "12/12/2026", "A", 75, "75 years"},
        {"14/12/1950", "13/12/2026", "A", 76, "76 years"}, // the eve of the birthday counts
        {"01/01/2021", "02/01/2022", "C", 0, "1 year, 2 days"},
        {"01/01/2020", "01/01/2020", "C", 0, "1 day"},
        {"31/01/2023", "02/04/2023", "M", 2, "2 months"}, // the second step walks March, not February
        {"31/01/2023", "01/03/2023", "M", 0, ""},
        {"01/01/2020", "18/05/2023", "D", 1234, "1.234 days"},
        {"01/01/2020", "18/05/2023", "A", 3, "3 years"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.start) + " " + c.end + " " + c.unit;
        const Value asNumber = std::string_view(c.unit) == "C" ? Value{c.text} : number(c.count);
        // Each span is asked three ways: as texts, as texts with the ends swapped, and as dates.
        // The swapped pair must give the same positive span, so the earlier date is found by value
        // and not by position.
        for (const auto& [a, b] : {std::pair{Value{c.start}, Value{c.end}}, std::pair{Value{c.end}, Value{c.start}},
                                   std::pair{Value{d(c.start)}, Value{d(c.end)}}}) {
            EXPECT_EQ(ZDTDIF(a, b, c.unit), asNumber) << name;
            EXPECT_EQ(ZDTDIF(a, b, c.unit, true), Value{c.text}) << name;
        }
    }
}

TEST_F(DateMath, AnEmptyStartGivesZeroOrNoTextForEveryUnit) {
    for (const char* unit : {"D", "S", "M", "A", "C"}) {
        // An absent value, the empty date, a day that does not exist and a plain number all count
        // as no start. Without the flag even "C" gives the number 0 here, unlike the worked spans,
        // where it gives text.
        for (const Value& start : {Value{}, Value{Date{}}, Value{"31/02/2020"}, Value{42}}) {
            EXPECT_EQ(ZDTDIF(start, "01/01/2020", unit), number(0)) << unit;
            EXPECT_EQ(ZDTDIF(start, "01/01/2020", unit, true), Value{""}) << unit;
            EXPECT_EQ(ZDTDIF(start, {}, unit, false), Value{""}) << unit; // a false flag asks for text too
        }
    }
    // An end text that is no date is the empty date, and so the earlier one.
    EXPECT_EQ(ZDTDIF("01/01/2020", "not a date", "D"), number(0));
    EXPECT_EQ(ZDTDIF("01/01/2020", "not a date", "C", true), Value{""});
}

TEST_F(DateMath, UnitLettersInEitherCaseAndEverythingElseIsDays) {
    const Value start = "01/03/2024", end = "14/03/2024"; // 14 days
    // The unit is compared whole: "SS" and "anos" begin with unit letters but still count days.
    // The name labels a failure, since the unit itself may be absent or a number.
    struct Case {
        const char* name;
        Value unit;
        Value expected;
    } cases[] = {
        {"S", "S", number(2)},
        {"s", "s", number(2)},
        {"m", "m", number(0)},
        {"a", "a", number(0)},
        {"c", "c", Value{"14 days"}},
        {"d", "d", number(14)},
        {"X", "X", number(14)},
        {"empty text", "", number(14)},
        {"a number", 4, number(14)},
        {"absent", Value{}, number(14)},
        {"more than one letter", "SS", number(14)},
        {"a word", "anos", number(14)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZDTDIF(start, end, c.unit), c.expected) << c.name;
}

TEST_F(DateMath, NoEndMeansToday) {
    EXPECT_EQ(ZDTDIF("15/06/2024", {}, "A", true), Value{"1 year"});
    // Today counts as a full day, so the span from 16/06/2024 completes its year on 15/06/2025,
    // and the one from 17/06/2024 is a day short.
    EXPECT_EQ(ZDTDIF("16/06/2024", {}, "A"), number(1)); // the eve of the birthday
    EXPECT_EQ(ZDTDIF("17/06/2024", {}, "A"), number(0));
    // With the start alone the unit is days, and today to itself is 1.
    EXPECT_EQ(ZDTDIF(d("15/06/2025")), number(1));
    // A birth date in the future is the positive span to it.
    EXPECT_EQ(ZDTDIF("21/06/2025", {}, "S", true), Value{"1 week"});
}

TEST_F(DateMath, FirstAndLastDayOfAMonth) {
    // A month without a year takes the fixed year, and a month or year of the wrong kind falls
    // back to today's: the text "02" gives June. A number out of range gives the empty date
    // instead of a fallback. ZFL_DATE picks the last day as soon as a flag is present, whatever
    // its value.
    struct Case {
        const char* name;
        Date got;
        const char* expected; // "" for the empty date
    } cases[] = {
        {"last of February 2024", ZLAST_DATE(d("10/02/2024")), "29/02/2024"},
        {"last of February 1900", ZLAST_DATE(d("10/02/1900")), "28/02/1900"},
        {"last of February 2000", ZLAST_DATE(d("01/02/2000")), "29/02/2000"},
        {"first of February 2024", ZFIRST_DATE(d("29/02/2024")), "01/02/2024"},
        {"last of December", ZLAST_DATE(d("01/12/2023")), "31/12/2023"},
        {"first, no argument", ZFIRST_DATE(), "01/06/2025"},
        {"last, no argument", ZLAST_DATE(), "30/06/2025"},
        {"month 12 of this year", ZLAST_DATE(12), "31/12/2025"},
        {"month 2 of this year", ZFIRST_DATE(2), "01/02/2025"},
        {"month and year", ZFL_DATE({}, 2, 2023), "01/02/2023"},
        {"last of month and year", ZFL_DATE(true, 12, 2023), "31/12/2023"},
        {"a false flag counts as given", ZFL_DATE(false, 2, 2024), "29/02/2024"},
        {"a date's month, a given year", ZFL_DATE({}, d("10/02/2024"), 2023), "01/02/2023"},
        {"non-numeric month", ZFL_DATE({}, "02", 2023), "01/06/2023"},
        {"non-numeric year", ZFL_DATE(true, 2, "x"), "28/02/2025"},
        {"month 0", ZFL_DATE({}, 0), ""},
        {"month 13", ZFL_DATE(true, 13), ""},
        {"a fractional month", ZFL_DATE({}, 2.5), ""},
        {"two-digit year", ZFL_DATE({}, 2, 24), ""},
        {"five-digit year", ZFL_DATE({}, 2, 12345), ""},
        {"the empty date", ZFIRST_DATE(Date{}), ""},
        {"past December 9999", ZLAST_DATE(d("01/12/9999")), ""},
    };
    // The empty date is written as blanks around its slashes, so a row's "" is exchanged for that
    // text before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(dateToText(c.got), *c.expected ? c.expected : "  /  /    ") << c.name;
}

} // namespace
} // namespace reg
