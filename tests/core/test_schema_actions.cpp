// The schema's actions against the record form's controls (a fake kit stands in for the form).
#include "appdata/SchemaActions.h"

#include "support/FakeKit.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

using test::FakeKit;

// CHECK_PASSWORD reads the Password control of Win_Edit from the kit and compares it with its
// argument. Nothing is trimmed or folded: "abc " in the control refuses "abc", and "abc" refuses
// "Abc", while two empty texts match.
TEST(CheckPassword, ComparesExactly) {
    FakeKit kit;
    struct Case {
        const char* control;
        const char* typed;
        bool equal;
    } cases[] = {
        {"abc", "abc", true}, {"abc ", "abc", false}, {"abc", "Abc", false}, {"", "", true}, {"ação", "ação", true},
    };
    for (const auto& c : cases) {
        kit.setControlValue("Win_Edit", "Password", Value{c.control});
        EXPECT_EQ(CHECK_PASSWORD(Value{c.typed}), c.equal) << c.control << " / " << c.typed;
    }
}

// Today is fixed at 15/12/2026, and a birthday one day ahead already counts: 16/12/1950 gives 76,
// 17/12/1950 still 75. Below one year the text is empty.
TEST(AgeAction, ShowsWholeYearsInTheAgeControl) {
    FakeKit kit;
    setTodayForTests(Date::fromYmd(2026, 12, 15));
    struct Case {
        const char* name;
        Value birth;
        const char* age;
    } cases[] = {
        {"73 years and some months", Date::fromYmd(1953, 8, 2), "73 years"},
        {"empty date", Date{}, ""},
        {"no date in the control", Value{}, ""},
        {"a few months ago", Date::fromYmd(2026, 7, 1), ""},
        {"birthday tomorrow already counts", Date::fromYmd(1950, 12, 16), "76 years"},
        {"birthday in two days does not", Date::fromYmd(1950, 12, 17), "75 years"},
        {"exactly one year", Date::fromYmd(2025, 12, 15), "1 year"},
    };
    for (const auto& c : cases) {
        kit.setControlValue("Win_Edit", "Birth", c.birth);
        EXPECT_TRUE(CALCULAIDADE());
        // Age still holds the previous case's text, so an expected "" passes only if the action
        // writes it.
        EXPECT_EQ(kit.controlValue("Win_Edit", "Age"), Value{c.age}) << c.name;
    }
    EXPECT_TRUE(kit.shown.empty());
    setTodayForTests(Date{});
}

} // namespace
} // namespace reg
