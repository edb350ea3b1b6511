// Text and number formatting: accents, case, proper names, plurals, number pictures, the number
// formatter and the display text of stored values; and the UTF-8 helpers they stand on.
#include "util/Rotinas.h"
#include "util/Utf8.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

// ---- UTF-8 helpers -------------------------------------------------------------------------------

TEST(Utf8, CountsCharactersAndTakesWholeOnes) {
    // A byte that belongs to no valid UTF-8 sequence counts as one character. So the truncated E2
    // 82 has length 2, and the three bytes of an encoded surrogate have length 3.
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
        std::string firstTwo;
    } cases[] = {
        {"ASCII", "abc", 3, "ab"},
        {"two-byte letters", "ação", 4, "aç"},
        {"three and four bytes", "€𝄞x", 3, "€𝄞"},
        {"empty", "", 0, ""},
        {"Latin-1 bytes are no UTF-8", "\xE1\xE9z", 3, "\xE1\xE9"},
        {"truncated sequence", "\xE2\x82", 2, "\xE2\x82"},
        {"overlong form", "\xC0\xAF", 2, "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80", 3, "\xED\xA0"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, "\xF4\x90"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Length(c.text), c.length) << c.name;
        // The cut falls between characters, never inside one: the first two of "€𝄞x" take 3 + 4 =
        // 7 bytes.
        EXPECT_EQ(utf8Left(c.text, 2), c.firstTwo) << c.name;
    }
    // A count past the end gives the whole text.
    EXPECT_EQ(utf8Left("ação", 99), "ação");
    EXPECT_EQ(utf8Left("ação", 0), "");
}

TEST(Utf8, DecodingAndEncodingAgainGivesBackEveryByte) {
    const std::string texts[] = {"ação nº 5", "€𝄞", "a\xE1\xC3", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xFF"};
    for (const auto& text : texts) {
        std::string again;
        // The loop has no step of its own. utf8Decode takes pos by reference and moves it past
        // what it read, and the loop ends because each call moves it forward.
        for (std::size_t pos = 0; pos < text.size();)
            utf8Append(again, utf8Decode(text, pos));
        EXPECT_EQ(again, text);
    }
    std::size_t pos = 0;
    EXPECT_EQ(utf8Decode("ç", pos), U'ç');
    EXPECT_EQ(pos, 2u);
    pos = 0;
    // A byte that is no UTF-8 decodes to a code counted from kUtf8EscapeFirst, with 0x80 as the
    // first: E7 gives offset 0x67. utf8Append turns such a code back into its single byte, which
    // is what makes the round trip above exact.
    EXPECT_EQ(utf8Decode("\xE7", pos), kUtf8EscapeFirst + (0xE7 - 0x80));
    std::string out;
    // Neither this value nor 0x110000 is a character that UTF-8 can hold, so each is written as
    // U+FFFD, the bytes EF BF BD.
    utf8Append(out, 0xD800); // a surrogate that is no escape
    utf8Append(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---- Accents and case ----------------------------------------------------------------------------

TEST(Text, EacReplacesAccentedCharactersByPlainOnes) {
    // Each character of the table is replaced by the plain letter at the same position in a fixed
    // list that starts a, e, i, o, u. With the table "çã", ç becomes a and ã becomes e, so "ação"
    // gives "aaeo". Positions are applied one after another to the whole text: with "áa", á first
    // turns into a and then, with the other a, into e. The list has 30 places, so later table
    // characters do nothing.
    struct Case {
        const char* name;
        std::string text;
        // No value, or one that is not text, means the built-in table. An empty text is a table of
        // its own with no entries, so nothing is replaced.
        Value table;
        std::string expected;
    } cases[] = {
        {"worked example", "Ação nº 5", Value{}, "Acao no 5"},
        {"masculine ordinal", "º", Value{}, "o"},
        {"feminine ordinal", "ª", Value{}, "a"},
        {"no accents", "Rua da Paz, 12 - B", Value{}, "Rua da Paz, 12 - B"},
        {"the whole table", "áéíóúãõñàâêôüçÁÉÍÓÚÃÕÑÀÂÊÔÜÇºª", Value{}, "aeiouaonaaeoucAEIOUAONAAEOUCoa"},
        {"letters outside the table", "äëÿß€", Value{}, "äëÿß€"},
        {"invalid bytes pass", "a\xE1\xC3", Value{}, "a\xE1\xC3"},
        {"a table that is no text", "Ação", Value{5}, "Acao"},
        {"own table by position", "ação", Value{"çã"}, "aaeo"},
        {"own table chains positions", "áa", Value{"áa"}, "ee"},
        {"own table may name ASCII", "ovo", Value{"xxxxo"}, "uvu"},
        {"past the 30th changes nothing", "xz", Value{std::string(30, '-') + "xz"}, "xz"},
        {"empty own table", "ção", Value{""}, "ção"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EAC(c.text, c.table), c.expected) << c.name;
}

TEST(Text, CaseFollowsLatin1RulesAndLeavesTheRest) {
    // The two strings pair up letter by letter, so the same pair checks both directions.
    const std::string lower = "abcxyz àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ";
    const std::string upper = "ABCXYZ ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ";
    EXPECT_EQ(ZUPPER("ação"), "AÇÃO");
    EXPECT_EQ(ZLOWER("AÇÃO"), "ação");
    EXPECT_EQ(ZUPPER(lower), upper);
    EXPECT_EQ(ZLOWER(upper), lower);

    // In Latin-1 a letter and its other case are mostly 0x20 apart. × and ÷ are also 0x20 apart
    // (D7 and F7), and so are ß and ÿ (DF and FF), yet neither couple is a case pair, so a plain
    // shift over the range would change them.
    struct Case {
        const char* name;
        std::string text;
    } unchanged[] = {
        {"signs of multiplication and division", "×÷"},
        {"sharp s and y with diaeresis", "ßÿ"},
        {"outside Latin-1", "ŝŜωΩ€"},
        {"digits and punctuation", "0-9 @[`{"},
        {"Latin-1 bytes that are no UTF-8", "\xE1\xC1"},
        {"a lead byte at the end", "\xC3"},
    };
    for (const auto& c : unchanged) {
        EXPECT_EQ(ZUPPER(c.text), c.text) << c.name;
        EXPECT_EQ(ZLOWER(c.text), c.text) << c.name;
    }
    // A lead byte without its continuation leaves the letter after it to its own rule.
    EXPECT_EQ(ZUPPER("\xC3z"), "\xC3Z");
    // The same rule in the other direction: C3 stays and the Z after it is lowered.
    EXPECT_EQ(ZLOWER("\xC3Z"), "\xC3z");
}

TEST(Text, UpperIntoReusesTheBufferAndDropsOldContent) {
    std::string out;
    // 64 bytes is far more than either result needs, so a change of the data pointer at the end
    // would mean the function replaced the buffer instead of refilling it.
    out.reserve(64);
    const char* data = out.data();
    zupperInto("maçã", out);
    EXPECT_EQ(out, "MAÇÃ");
    // The second text is shorter than the first, so anything left over from "MAÇÃ" would show in
    // the result.
    zupperInto("é", out);
    EXPECT_EQ(out, "É");
    EXPECT_EQ(out.data(), data);
}

// The search's folding: every accented letter the case rules know, upper and lower, gives its
// plain upper-case letter; anything else folds as upper case leaves it.
TEST(Text, FoldingIsBlindToCaseAndAccents) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"àáâãäåÀÁÂÃÄÅ", "AAAAAAAAAAAA"},
        {"çÇ", "CC"},
        {"èéêëÈÉÊË", "EEEEEEEE"},
        {"ìíîïÌÍÎÏ", "IIIIIIII"},
        {"ñÑ", "NN"},
        {"òóôõöøÒÓÔÕÖØ", "OOOOOOOOOOOO"},
        {"ùúûüÙÚÛÜ", "UUUUUUUU"},
        {"ýÝ", "YY"},
        {"ªº", "AO"},
        {"æÆðÐþÞ", "ÆÆÐÐÞÞ"}, // letters of their own: upper case only
        {"ßÿ÷×", "ßÿ÷×"},     // no upper case in Latin-1, and no letters
        {"joão da conceição", "JOAO DA CONCEICAO"},
        {"MARIA DA SILVA 12-3/4.", "MARIA DA SILVA 12-3/4."},
        {"Ελλάδα ЖЁ", "Ελλάδα ЖЁ"},
        {"A\xFF\xC3", "A\xFF\xC3"}, // bytes that are no UTF-8 stay as they are
        {"", ""},
    };
    // The buffer starts with old content and passes through all the cases, so foldInto has to
    // replace what it finds and not append to it.
    std::string reused = "old";
    for (const auto& c : cases) {
        EXPECT_EQ(fold(c.text), c.folded) << c.text;
        foldInto(c.text, reused);
        EXPECT_EQ(reused, c.folded) << c.text;
        // Every head of the folded text is found at the start of the text, and nothing longer.
        const std::string folded = c.folded;
        // The byte at n is tested for the form 10xxxxxx, which marks the inside of a UTF-8
        // character. Heads that would cut a character in two are skipped: for "ÆÆÐÐÞÞ", n = 1 is
        // passed over and n = 2 is tried. n = 0 tries the empty head, which every text starts
        // with.
        for (std::size_t n = 0; n <= folded.size(); ++n)
            if (n == folded.size() || (static_cast<unsigned char>(folded[n]) & 0xC0) != 0x80) {
                EXPECT_TRUE(foldedStartsWith(c.text, folded.substr(0, n))) << c.text << " / " << n;
            }
        // One letter more than the folded text must fail, even for the empty text.
        EXPECT_FALSE(foldedStartsWith(c.text, folded + "A")) << c.text;
    }
    // The first eight letters agree and the ninth differs, so the comparison has to reach the last
    // letter.
    EXPECT_FALSE(foldedStartsWith("Conceição", "CONCEICAU"));
    EXPECT_TRUE(foldedStartsWith("conceição", "CONCEI"));
}

TEST(Text, ProperCapitalisesWordsAndLowersShortOnes) {
    // Words of one or two characters go to lower case, even at the start of the text, and longer
    // ones get a capital. Length is counted in characters, not bytes, so "ÉS" is short. Leading
    // and inner blanks stay, two trailing blanks shrink to one, and a text of blanks alone becomes
    // empty.
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"RUA DA PAZ", "Rua da Paz"},
        {"   ", ""},
        {"", ""},
        {"PAZ  ", "Paz "},
        {" PAZ", " Paz"},
        {"AMOR E PAZ", "Amor e Paz"},
        {"PAZ E AMOR", "Paz e Amor"},
        {"ÁGUA DE ÉVORA", "Água de Évora"},
        {"SÃO JOÃO DO ÓBIDOS", "São João do Óbidos"},
        {"ÉS", "és"}, // two characters, four bytes
        {"a  b", "a  b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPROPER(c.text), c.expected) << "«" << c.text << "»";
}

TEST(Text, PluralSuffixesEveryWordAndEveryBlank) {
    // The text is trimmed and each piece between single blanks takes the suffix, empty pieces too:
    // "a  b" splits into "a", "" and "b" and gives "as s bs". The suffix is S after an upper-case
    // last letter and s otherwise. The last letter may take two bytes, as in "MAÇÃ", so looking at
    // the final byte alone would not do.
    struct Case {
        const char* name;
        std::string text, expected;
    } cases[] = {
        {"empty text: nothing but the suffix", "", "s"},
        {"the second of two blanks takes it too", "a  b", "as s bs"},
        {"upper-case word", "ANO", "ANOS"},
        {"every word", "unit price", "units prices"},
        {"one word", "day", "days"},
        {"trimmed first", "  day  ", "days"},
        {"capitalised word", "Dia", "Dias"},
        {"upper-case word with an accent inside", "MÊS", "MÊSS"},
        {"ends in an upper-case Latin-1 letter", "MAÇÃ", "MAÇÃS"},
        {"ends in a lower-case Latin-1 letter", "ação", "açãos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPLURAL(c.text), c.expected) << c.name;
}

// ---- Number pictures -----------------------------------------------------------------------------

TEST(Numbers, DigitCountAndScale) {
    // Zero and fractions below one still count one digit, the 0 shown before the decimal point.
    // The sign is not counted.
    EXPECT_EQ(ZQTD_NUM(Number{0, 0}), 1);
    EXPECT_EQ(ZQTD_NUM(Number{0.5, 1}), 1);
    EXPECT_EQ(ZQTD_NUM(Number{-7, 0}), 1);
    EXPECT_EQ(ZQTD_NUM(Number{1234567.25, 2}), 7);
    EXPECT_EQ(ZQTD_NUM(Number{999.99, 2}), 3); // the integer part, not rounded
    EXPECT_EQ(ZQTD_NUM(Number{-12345, 0}), 5);
    // This value is beyond the range of a 64-bit integer, so the digits can't be counted by way of
    // one.
    EXPECT_EQ(ZQTD_NUM(Number{1e20, 0}), 21);
    EXPECT_EQ(ZQTD_DEC(Number{1234.5, 1}), 1);
    EXPECT_EQ(ZQTD_DEC(Number{40, 0}), 0);
    // The count is the scale kept with the number, not the decimals its value needs: 1 with scale
    // 3 gives 3.
    EXPECT_EQ(ZQTD_DEC(Number{1, 3}), 3);
}

TEST(Numbers, PictureOfANumber) {
    // The template gets one 9 per digit. A larger width puts more 9s in front without separators:
    // "9,999" has 5 characters, so width 8 adds three and gives "9999,999". A width that is no
    // larger changes nothing.
    struct Case {
        const char* name;
        // Digits are counted after rounding to the scale: 999.96 with scale 1 reads 1000.0, so the
        // template needs four integer places.
        Number n;
        // An empty {} means the argument is not given. For the two flags only that matters, so
        // false acts like true: plain drops the separators and the E, and blankZero adds the Z.
        Value width, plain, blankZero;
        std::string expected;
    } cases[] = {
        {"seven digits", {1234567, 0}, {}, {}, {}, "@E 9,999,999"},
        {"one decimal", {1234.5, 1}, {}, {}, {}, "@E 9,999.9"},
        {"zero", {0, 0}, {}, {}, {}, "@E 9"},
        {"plain flag", {42, 0}, {}, true, {}, " 99"},
        {"width 8", {1234, 0}, 8, {}, {}, "@E 9999,999"},
        {"non-numeric width", {1234, 0}, "x", {}, {}, "@E 9999999999,999"},
        {"blank-zero flag", {1234, 0}, {}, {}, true, "@EZ 9,999"},
        {"both flags", {1234, 0}, {}, true, true, "@Z 9999"},
        {"three digits, no separator", {123, 0}, {}, {}, {}, "@E 999"},
        {"a false flag counts as given", {1234, 0}, {}, false, false, "@Z 9999"},
        {"width no longer than the template", {1234, 0}, 5, {}, {}, "@E 9,999"},
        {"width shorter than the template", {1234, 0}, 3, {}, {}, "@E 9,999"},
        {"non-numeric width with the plain flag", {1234, 0}, "x", true, {}, " 9999"},
        {"width widens a plain picture", {42, 0}, 5, true, {}, " 99999"},
        {"negative", {-1234.5, 1}, {}, {}, {}, "@E 9,999.9"},
        {"rounding at the scale adds a digit", {999.96, 1}, {}, {}, {}, "@E 9,999.9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPIC_NUM(c.n, c.width, c.plain, c.blankZero), c.expected) << c.name;
}

TEST(Numbers, PictureRules) {
    // The text from "@" to the blank holds function letters and the rest is the template. Each
    // case reads as number, picture, result: 12345 under "@E 9,999.99" has five digits for four
    // places, so digits and separators turn into stars while the decimal point, a comma under E,
    // stays: "*****,**".
    struct Case {
        const char* name;
        // The scale tells how the number was written, and rounding follows that. As a double,
        // 2.675 lies slightly below its decimal form and would round to 2.67 by its binary value,
        // but with scale 3 it gives 2.68.
        Number n;
        // When no blank is free for the minus sign the result is one character longer than the
        // template: "9,999,999.9" has 11 and "-1.234.567,5" has 12. Code that lays out columns
        // can't take the template as the limit.
        std::string picture, expected;
    } cases[] = {
        // Rounding to the template's decimals, half away from zero, as the number reads.
        {"rounds up to whole", {1234.56, 2}, "9999", "1235"},
        {"rounds down", {1234.44, 2}, "9999.9", "1234.4"},
        {"half as written", {2.675, 3}, "9.99", "2.68"},
        {"carry into a new digit", {99.96, 2}, "999.9", "100.0"},
        {"negative half away from zero", {-2.5, 1}, "99", "-3"},
        {"decimals padded with zeros", {1.5, 1}, "9.999", "1.500"},
        // "E" swaps the separator and the decimal point; a separator without a digit left is blank.
        {"E, worked example", {1234567.5, 1}, "@E 9,999,999.9", "1.234.567,5"},
        {"without E", {1234567.5, 1}, "9,999,999.9", "1,234,567.5"},
        {"blank separators left of the digits", {12, 0}, "@E 9,999,999", "       12"},
        {"zero integer shows 0", {0.5, 1}, "@E 9,999.99", "    0,50"},
        {"no integer places", {0.5, 1}, ".99", ".50"},
        {"literals are copied", {42, 0}, " 99", " 42"},
        {"function letters in lower case", {1234, 0}, "@e 9,999", "1.234"},
        // "Z": blanks only for zero, as wide as the template.
        {"Z of zero", {0, 0}, "@Z 9999", "    "},
        {"EZ of zero", {0, 2}, "@EZ 9,999.99", "        "},
        {"Z of non-zero", {5, 0}, "@Z 9999", "   5"},
        {"zero without Z", {0, 0}, "9999", "   0"},
        // Overflow: a star in every digit and separator place.
        {"more digits than places", {1000, 0}, "999", "***"},
        {"overflow keeps the decimal point", {12345, 0}, "@E 9,999.99", "*****,**"},
        {"overflow after rounding", {999.96, 2}, "999.9", "***.*"},
        // A minus sign takes the blank left of the first digit, or widens the text.
        {"negative with room", {-5, 0}, "9999", "  -5"},
        {"negative in a separator's blank", {-123, 0}, "9,999", " -123"},
        {"negative that just fits its digits", {-123, 0}, "999", "-123"},
        {"negative under E", {-1234567.5, 1}, "@E 9,999,999.9", "-1.234.567,5"},
        {"negative replaces a literal blank", {-42, 0}, " 99", "-42"},
        {"negative fraction", {-0.5, 1}, "9.99", "-0.50"},
        {"negative without integer places", {-0.5, 1}, ".99", "-.50"},
        {"negative overflow is stars", {-1234, 0}, "999", "***"},
        {"rounds to zero: no sign", {-0.04, 2}, "9.9", "0.0"},
        // Without a template: the plain picture of the number.
        {"empty picture", {1234.5, 1}, "", "1234.5"},
        {"function part only", {1234.5, 1}, "@E", "1234,5"},
        {"function part and blank", {0, 0}, "@Z ", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatPicture(c.n, c.picture), c.expected) << c.name;
}

TEST(Numbers, NtrimAndNtransf) {
    // The unit is trimmed, and a unit that is blank or not text is ignored. The exact value 1
    // keeps the singular, while 3 and 1.5 take the ZPLURAL form, so an upper-case "ANO" gives
    // "ANOS".
    struct Case {
        const char* name;
        Number n;
        // The picture is either a template text or a logical. A logical, true or false, asks for
        // the plain form without separators, and no value gives the form with thousands.
        Value picture, unit;
        std::string trimmed;
    } cases[] = {
        {"zero", {0, 0}, {}, {}, "0"},
        {"thousands", {1234, 0}, {}, {}, "1.234"},
        {"decimals", {1234567.25, 2}, {}, {}, "1.234.567,25"},
        {"two digits", {40, 0}, {}, {}, "40"},
        {"picture text", {42, 0}, "999999", {}, "42"},
        {"unit, singular", {1, 0}, {}, "day", "1 day"},
        {"unit, plural", {3, 0}, {}, "day", "3 days"},
        {"unit of blanks", {3, 0}, {}, "   ", "3"},
        {"unit that is no text", {3, 0}, {}, 7, "3"},
        {"1.5 takes the plural", {1.5, 1}, {}, "day", "1,5 days"},
        {"unit is trimmed", {1, 0}, {}, " year ", "1 year"},
        {"upper-case unit", {2, 0}, {}, "ANO", "2 ANOS"},
        {"plain flag", {1234, 0}, true, {}, "1234"},
        {"a false plain flag is given", {1234, 0}, false, {}, "1234"},
        {"negative", {-1234, 0}, {}, {}, "-1.234"},
        {"thousands with unit", {1234, 0}, {}, "day", "1.234 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZNTRIM(c.n, c.picture, c.unit), c.trimmed) << c.name;
    // ZNTRANSF keeps the padding that ZNTRIM removes: six places for two digits leave four blanks
    // in front.
    EXPECT_EQ(ZNTRANSF(Number{42, 0}, "999999"), "    42");
    EXPECT_EQ(ZNTRANSF(Number{42, 0}, true), " 42");
    // The blanks come from the picture. " 99" turns 3 into two blanks and the digit, and the unit
    // follows after one more blank.
    EXPECT_EQ(ZNTRANSF(Number{3, 0}, " 99", "day"), "  3 days");
}

// ---- Display of stored values --------------------------------------------------------------------

TEST(Display, Sql2StringByKindOfValue) {
    const Value choices = List{"One", "Two", "Three"};
    // For a logical the first item stands for true and the second for false. With fewer than two
    // items, or with something that is no list, the result is .T. or .F. instead.
    const Value yesNo = List{"Yes", "No"};
    // The kind of the value decides which arguments count. Text comes back untouched, trailing
    // blank included, and ignores both.
    struct Case {
        const char* name;
        // With an item list a number is a position counted from 1, so 2 gives "Two", and 0 or less
        // gives an empty text. Past the end the number itself is shown, but in the default form:
        // 1234 with the picture "999999" gives "1.234". The picture counts only when no list is
        // given.
        Value v, picture, items;
        // An empty date keeps its ten-character shape with the slashes in place, so it is as wide
        // as a real date, while a missing value and a list give an empty text.
        std::string expected;
    } cases[] = {
        {"text", "Maria da Conceição ", {}, {}, "Maria da Conceição "},
        {"empty text", "", {}, {}, ""},
        {"text ignores picture and list", "12", "999", choices, "12"},
        {"number", Number{1234.5, 1}, {}, {}, "1.234,5"},
        {"whole number", 42, {}, {}, "42"},
        {"number with picture", 42, "999999", {}, "42"},
        {"number overflowing its picture", 1000, "999", {}, "***"},
        {"blank picture counts as none", 1234, "", {}, "1.234"},
        {"number with item list", 2, {}, choices, "Two"},
        {"first item", 1, "999", choices, "One"},
        {"0 with an item list", 0, {}, choices, ""},
        {"negative with an item list", -1, {}, choices, ""},
        {"past the list shows the number", 4, {}, choices, "4"},
        {"past the list, no picture", 1234, "999999", choices, "1.234"},
        {"date", Date::fromYmd(2024, 3, 5), {}, {}, "05/03/2024"},
        {"empty date", Date{}, {}, {}, "  /  /    "},
        {"true with two items", true, {}, yesNo, "Yes"},
        {"false with two items", false, {}, yesNo, "No"},
        {"true with one item", true, {}, List{"Active"}, ".T."},
        {"false with one item", false, {}, List{"Active"}, ".F."},
        {"false without list", false, {}, {}, ".F."},
        {"logical with a text as items", true, {}, "Active", ".T."},
        {"no value", Value{}, {}, {}, ""},
        {"list", List{1, 2}, {}, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SQL2STRING(c.v, c.picture, c.items), c.expected) << c.name;
}

} // namespace
} // namespace reg
