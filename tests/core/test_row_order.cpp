#include "logic/RowOrder.h"

#include "util/Rotinas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// The key of a text folded whole: the first bytes of its fold, zero bytes after, most significant
// first.
ReadingKeys::Key keyOfFold(std::string_view text) {
    std::string folded = fold(text);
    folded.resize(ReadingKeys::kBytes, '\0');
    ReadingKeys::Key key{};
    for (std::size_t k = 0; k < key.size(); ++k)
        for (std::size_t b = 0; b < 8; ++b)
            key[k] = (key[k] << 8) | static_cast<unsigned char>(folded[8 * k + b]);
    return key;
}

// A key made from where a text leaves the one before is the key of the text folded whole,
// whichever texts came before and in whatever order.
TEST(RowOrder, AReadingKeyIsTheFoldsFirstBytesWhateverCameBefore) {
    using namespace std::string_literals;
    const std::vector<std::string> texts = {
        "",
        "ana",
        "Ana",
        "ANA",
        "Ana Maria da Conceição",
        "Ana Maria da Conceicao Gonçalves",
        "ANA MARIA DA CONCEIÇÃO GONÇALVES",
        "Ana Maria da Silva Magalhães Nóbrega",
        "Ana Maria da Silva Magalhães Nóbrega e Sá",
        "Ávila",
        "álvaro",
        "Straße",
        "STRASSE",
        "ÆGIR ÐÞ ÿ",
        "º ª",
        "A\0B"s,
        "A\0"s,
        "AAAAAAAAAAAAAAAAAAAAAAÉ",  // its fold's 23rd byte from a character of two bytes
        "AAAAAAAAAAAAAAAAAAAAAAAÉ", // a character of two bytes whose fold is the 24th byte
        "AAAAAAAAAAAAAAAAAAAAAAAÆ", // a fold of two bytes across the key's end
        "AAAAAAAAAAAAAAAAAAAAAAA€", // three bytes across it
        "AAAAAAAAAAAAAAAAAAAAAA😀",  // four bytes across it
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
        "éééééééééééééééééééééééééééééé",  // 60 bytes folding to 30
        "Conceição \xC3"s,                 // a lead byte at the end, alone
        "Conceição \xC3\xA9"s,             // the same bytes, then a character
        "Conceição \xA9\xA9\xA9\xA9\xA9"s, // continuation bytes that start nothing
        "Conceição \xF0\x9F\x98"s,         // a character cut short
        "José",
        "JOSÉ",
        "josé da silva",
    };
    std::vector<std::string> byBytes = texts;
    std::sort(byBytes.begin(), byBytes.end());
    std::vector<std::string> downwards(byBytes.rbegin(), byBytes.rend());
    std::vector<std::string> shuffled = texts;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    const struct {
        const char* what;
        const std::vector<std::string>& texts;
    } orders[] = {
        {"as listed", texts}, {"in the bytes' order", byBytes}, {"downwards", downwards}, {"shuffled", shuffled}};
    for (const auto& order : orders) {
        ReadingKeys keys;
        for (const std::string& text : order.texts)
            EXPECT_EQ(keys.next(text), keyOfFold(text)) << order.what << ": \"" << text << "\"";
    }
}

// Two texts compare as their folds do, and texts of the same fold as their bytes, wherever they
// first differ: in a plain letter, in case alone, in an accent, inside or across a word of eight
// bytes, in a character whose fold is of another length, or in bytes that are no character.
TEST(RowOrder, TextsCompareInReadingOrderWhereverTheyDiffer) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string a, b;
    } cases[] = {
        {"a plain letter", "Ana Paula", "ANTONIO"},
        {"case alone, then a letter", "ana da silva", "ANA DIAS"},
        {"case alone", "JOÃO", "João"},
        {"an accent across a word boundary", "Conceição", "Conceicao"},
        {"an accent deciding after case", "MÁRCIA", "marcia b"},
        {"ç and c", "Gonçalves", "Goncalvez"},
        {"ß and SS", "Straße", "STRASSE"},
        {"ß and a letter after S", "Straße", "Strasz"},
        {"Æ against AE", "Ægir", "AEgir"},
        {"equal for 7 bytes", "ABCDEFGx", "ABCDEFGy"},
        {"equal for 8 bytes", "ABCDEFGHx", "ABCDEFGHY"},
        {"equal for 9 bytes", "ABCDEFGHIé", "ABCDEFGHIE"},
        {"equal for 16 bytes", "ABCDEFGHIJKLMNOPa", "ABCDEFGHIJKLMNOPB"},
        {"equal for 17 bytes", "ABCDEFGHIJKLMNOPQá", "ABCDEFGHIJKLMNOPQB"},
        {"an accent on the 8th byte", "ABCDEFGé", "ABCDEFGF"},
        {"a zero byte", "A\0B"s, "A\0b"s},
        {"a zero byte against none", "A\0"s, "A"},
        {"a prefix", "Ana", "Ana Maria"},
        {"a prefix in another case", "ANA", "ana maria"},
        {"a lead byte alone", "Conceição \xC3"s, "Conceição \xC3\xA9"s},
        {"continuation bytes that start nothing", "Sá \xA9\xA9\xA9\xA9\xA9"s, "Sá \xA9\xA9\xA9\xA9\x61"s},
        {"a character cut short", "Sá \xF0\x9F\x98"s, "Sá \xF0\x9F\x98\x80"s},
        {"outside Latin-1", "Zoë €", "ZOE €"},
        {"ÿ and Y", "ÿ", "Y"},
        {"the same", "José", "José"},
        {"empty", "", "a"},
    };
    const auto sign = [](int c) { return (c > 0) - (c < 0); };
    for (const auto& c : cases) {
        // What reading order is: the folds, then the bytes.
        const std::string fa = fold(c.a), fb = fold(c.b);
        const int want = sign(fa != fb ? fa.compare(fb) : c.a.compare(c.b));
        EXPECT_EQ(sign(compareReading(c.a, c.b)), want) << c.what;
        EXPECT_EQ(sign(compareReading(c.b, c.a)), -want) << c.what << ", the other way round";
    }
}

} // namespace
} // namespace reg
