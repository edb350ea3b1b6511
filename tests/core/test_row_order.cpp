/*
 * Checks that compact sort entries put rows in the same order as the values they were made from,
 * upwards and downwards. Random values are turned into entries, reversed for a downward sort,
 * sorted, and then ordered by the whole values wherever the entry bytes tie. The row numbers that
 * result must match a plain stable sort of the values. A second test looks at which texts fit in
 * an entry whole and can be read back from it.
 */
#include "logic/RowOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace reg {
namespace {

// A value as SQLite orders it: missing, then numbers, then texts by their bytes.
using Stored = std::variant<std::monostate, double, std::string>;

int compareStored(const Stored& a, const Stored& b) {
    // The variant lists its kinds in sorting order, so the index alone settles two values of
    // different kinds; past this point both hold the same kind and std::get on b cannot throw.
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return *x < y ? -1 : *x > y ? 1 : 0;
    }
    // std::string compares chars as unsigned bytes, so accented letters in UTF-8 come after all of
    // ASCII, as in SQLite's default order.
    if (const std::string* x = std::get_if<std::string>(&a))
        return x->compare(std::get<std::string>(b)) < 0 ? -1 : x->compare(std::get<std::string>(b)) > 0 ? 1 : 0;
    return 0;
}

// The row number travels in the entry, which is how the value is found again after sorting.
SortEntry entryOf(std::uint32_t row, const Stored& v) {
    if (const double* x = std::get_if<double>(&v))
        return numberEntry(row, *x);
    if (const std::string* t = std::get_if<std::string>(&v))
        return textEntry(row, *t);
    return missingEntry(row);
}

// Sorted by their bytes, then equal-byte runs told apart by their whole values, the entries give
// the stable order of the values themselves, whichever way the sort went.
TEST(RowOrder, EntriesSortAsTheValuesThemselves) {
    // A fixed seed makes the generator give the same numbers on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const struct {
        const char* what;
        std::function<Stored()> value;
        int rows;
    } cases[] = {
        {"dates as text",
         [&] {
             // At most 50 * 9 * 10 = 4500 different dates for 20000 rows, so many are equal and
             // the order of ties is tested as well.
             return Stored{"19" + std::to_string(40 + pick(50)) + "-0" + std::to_string(1 + pick(9)) + "-1" +
                           std::to_string(pick(10))};
         },
         20000},
        {"item numbers and missing ones", [&] { return pick(9) ? Stored{double(pick(8))} : Stored{}; }, 20000},
        {"numbers of any sign and size",
         [&] { return Stored{(pick(2) ? -1.0 : 1.0) * std::ldexp(double(random()), pick(80) - 40)}; }, 20000},
        {"long texts sharing their start, and zero bytes",
         [&] {
             // The shared start alone is 17 bytes, too long to be held whole, so these rows depend
             // on the second pass. The zero byte is built by count because a literal would end at
             // it.
             return Stored{std::string("CONCEIÇÃO DA SI") +
                           (pick(4) ? std::to_string(pick(500)) : std::string(1, '\0') + "A")};
         },
         20000},
        {"a little of everything, few rows",
         [&] {
             switch (pick(3)) {
             case 0:
                 return Stored{};
             case 1:
                 return Stored{double(pick(100)) - 50};
             default:
                 // Lengths from 1 to 20 fall on both sides of the longest text an entry holds
                 // whole.
                 return Stored{std::string(1 + pick(20), char('A' + pick(3)))};
             }
         },
         300},
    };
    for (const auto& c : cases)
        for (bool down : {false, true}) {
            std::vector<Stored> values;
            PlainArray<SortEntry> entries;
            for (int i = 0; i < c.rows; ++i) {
                values.push_back(c.value());
                SortEntry e = entryOf(static_cast<std::uint32_t>(i), values.back());
                // The sort itself only goes one way; a downward order comes from reversing the
                // entry beforehand. Equal values must still come out with the lower row first.
                if (down)
                    reverseEntry(e);
                entries.push_back(e);
            }
            sortEntries(entries);
            // Runs of equal bytes holding partial texts are the caller's to order; here by the whole values.
            for (std::size_t i = 0; i < entries.size();) {
                std::size_t j = i + 1;
                while (j < entries.size() && sameValueBytes(entries[i], entries[j]))
                    ++j;
                // A stable sort keeps equal values in the order sortEntries left them, so a tie
                // put in the wrong row order there is not hidden here.
                std::stable_sort(entries.begin() + std::ptrdiff_t(i), entries.begin() + std::ptrdiff_t(j),
                                 [&](const SortEntry& a, const SortEntry& b) {
                                     const int k = compareStored(values[a.row], values[b.row]);
                                     return down ? k > 0 : k < 0;
                                 });
                i = j;
            }
            std::vector<std::uint32_t> expected(values.size());
            for (std::uint32_t i = 0; i < expected.size(); ++i)
                expected[i] = i;
            std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                const int k = compareStored(values[a], values[b]);
                return down ? k > 0 : k < 0;
            });
            // Rows are compared, not values, so two equal values that changed places count as an
            // error.
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(entries[i].row, expected[i]) << c.what << (down ? " downwards" : "") << ", place " << i;
        }
}

TEST(RowOrder, AWholeTextEntryGivesItsTextBack) {
    // The last text is 13 characters but 15 bytes, and still fits whole.
    for (const std::string text : {"", "A", "1950-03-15", "ÇÃO DE 13 BYT"}) {
        const SortEntry e = textEntry(0, text);
        EXPECT_EQ(e.partial, 0u) << text;
        EXPECT_EQ(entryText(e), text);
    }
    // 16 bytes are one too many.
    EXPECT_EQ(textEntry(0, "SIXTEEN BYTES!!!").partial, 1u);
    // A zero byte makes even a text of 3 bytes partial. The length is passed because the text
    // would otherwise end after the A.
    EXPECT_EQ(textEntry(0, std::string("A\0B", 3)).partial, 1u);
}

} // namespace
} // namespace reg
