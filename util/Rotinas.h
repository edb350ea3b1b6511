// Text, number and date utilities: accent removal and case conversion, number pictures and the one
// number formatter, plurals, the display text of a stored value, and calendar arithmetic (first and
// last day of a month, spans between dates). Every function is pure apart from reading today() and
// reports nothing: an input of the wrong kind gives a harmless result, never an error. Texts are
// UTF-8 and counted in characters; bytes that are no valid UTF-8 pass through unchanged.
//
// Optional arguments are Values whose default is none (absent). A flag counts as given whenever it
// holds a value of any kind, false included; only none counts as absent.
#pragma once

#include <string>
#include <string_view>

#include "core/Value.h"

namespace reg {

// ---- Text ----------------------------------------------------------------------------------------

// The text with accented letters replaced by plain ones. table: a text whose characters are
// replaced, position by position, by those of "aeiouaonaaeoucAEIOUAONAAEOUCoa" (characters past the
// 30th change nothing); none, or any value that is not a text, means the program's own 30 accented
// characters "áéíóúãõñàâêôüçÁÉÍÓÚÃÕÑÀÂÊÔÜÇºª".
std::string EAC(std::string_view text, const Value& table = {});

// Upper and lower case by the Latin-1 rules: a-z, and U+00E0-U+00FE except U+00F7 against
// U+00C0-U+00DE except U+00D7. ß, ÿ and every character outside Latin-1 stay as they are. The
// result has exactly the byte length of the text.
std::string ZUPPER(std::string_view text);
std::string ZLOWER(std::string_view text);
// ZUPPER written into out, which is cleared first; its capacity is reused, so a loop over many
// values allocates only when a value is longer than any before it.
void zupperInto(std::string_view text, std::string& out);

// The text as a search compares it, blind to case and accents: upper case by the Latin-1 rules
// above, and each accented letter those rules know (and ª, º) as its plain letter, by one table
// ("Conceição" gives "CONCEICAO"). Letters that are no accented form of a plain one (Æ, Ð, Þ, ß),
// ÿ and characters outside Latin-1 fold as ZUPPER leaves them.
std::string fold(std::string_view text);
void foldInto(std::string_view text, std::string& out);
// fold(text) put at the end of out.
void foldAppend(std::string_view text, std::string& out);
// fold(text) written from `out` on, which has room for text.size() bytes (folding never makes a
// text longer); gives the end of what was written.
char* foldTo(std::string_view text, char* out);
// Whether fold(text) starts with `folded` (a text already folded), folding no further than needed.
bool foldedStartsWith(std::string_view text, std::string_view folded);

// Each blank-ended word capitalised, words of at most 2 characters in lower case ("RUA DA PAZ" gives
// "Rua da Paz"). Blanks after the last word are dropped except the one that ends it.
std::string ZPROPER(std::string_view text);

// The plural of every word: each blank-separated word takes "s", or "S" when the trimmed text ends
// in an upper-case letter; an empty text gives "s".
std::string ZPLURAL(std::string_view text);

// ---- Numbers -------------------------------------------------------------------------------------

// Digits of the integer part of |n| (at least 1).
int ZQTD_NUM(const Number& n);
// The scale of n (0 when it is negative).
int ZQTD_DEC(const Number& n);

// A picture that shows n whole: "@E 9,999.9" style, or " 99" style with the plain flag, "Z" in the
// function part with the blank-zero flag. width: a number widens a shorter template to that many
// characters with leading "9"s; any other value means 14 without the plain flag and nothing with it.
// The integer digits are those of n rounded to its scale, so the picture never overflows.
std::string ZPIC_NUM(const Number& n, const Value& width = {}, const Value& plain = {}, const Value& blankZero = {});

// The one picture formatter. picture: optional "@" and function letters ("E": "." for thousands and
// "," for the decimal point; "Z": blanks only for a value of zero) ended by one blank, then the
// template, where "9" is a digit, "," a thousands separator, the first "." the decimal point and
// anything else a literal. The value is rounded half away from zero to the template's decimals. A
// value with more integer digits than the template shows "*" in every digit and separator place. A
// negative value takes a "-" just left of its first digit, in the blank there or, when there is none,
// as one more character, never overflowing for the sign alone. An empty template formats as the
// plain picture ZPIC_NUM would give.
std::string formatPicture(const Number& n, std::string_view picture);

// n under a picture, followed by a unit word. pictureOrPlain: a text is the picture; none gives
// ZPIC_NUM(n) ("@E" form), any other value ZPIC_NUM with the plain flag. unit: a text that is not
// blank is appended after one blank, trimmed, in the singular when n is exactly 1 and through
// ZPLURAL otherwise.
std::string ZNTRANSF(const Number& n, const Value& pictureOrPlain = {}, const Value& unit = {});
// ZNTRANSF without its leading blanks: ZNTRIM(1234) is "1.234", ZNTRIM(3, {}, "day") is "3 days".
std::string ZNTRIM(const Number& n, const Value& pictureOrPlain = {}, const Value& unit = {});

// ---- Display of stored values --------------------------------------------------------------------

// The text a browse cell shows for a value. Texts unchanged. Numbers: with an item list, the entry
// at that 1-based position ("" at 0 or below, the number itself past the end); otherwise ZNTRIM under
// the picture (a blank or absent picture gives the "@E" form). Dates as "dd/mm/yyyy", the empty date
// as "  /  /    ". Logicals: entry 1 or 2 of a list of at least two items, else ".T." / ".F.".
// Anything else: "".
std::string SQL2STRING(const Value& v, const Value& picture = {}, const Value& items = {});

// ---- Dates ---------------------------------------------------------------------------------------

// The first day of a month, or its last day when lastDay is given. monthOrDate: a number is the
// month; a date stands in for today, giving the month and, unless a year number is given, the year.
// Absent or non-numeric month and year come from today. A month number other than a whole 1-12, a
// year other than a whole 1000-9999, and the empty date give the empty date.
Date ZFL_DATE(const Value& lastDay = {}, const Value& monthOrDate = {}, const Value& year = {});
Date ZFIRST_DATE(const Value& monthOrDate = {});
Date ZLAST_DATE(const Value& monthOrDate = {});

// The span between two dates, both days counted, in either order. start: a date, or a "dd/mm/yyyy"
// text; anything else is the empty date. end: the same, but absent means today. unit: "D" days, "S"
// weeks, "M" months, "A" years, "C" composed text ("2 years, 3 months, 6 days"), either case; any
// other value means days. Result: the count as a Number; with textFlag given, the count with its unit
// word through ZNTRIM ("" for 0); for "C" the composed text whatever the flag. An empty earlier date
// gives 0 (or "" with the flag), for "C" as well.
Value ZDTDIF(const Value& start = {}, const Value& end = {}, const Value& unit = {}, const Value& textFlag = {});

} // namespace reg
