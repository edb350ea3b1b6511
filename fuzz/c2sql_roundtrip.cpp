// Fuzz target: a value stored through C2SQL in a statement and read back through SQL comes back
// unchanged. UTF-8 texts exactly, byte for byte, other bytes as their Latin-1 reading (a blank
// text as the empty text, which is what C2SQL writes for every blank text; a text holding NUL
// bytes comes back without them, since C2SQL leaves them out); numbers of up to 15
// significant digits exactly, others to nearly that (whole numbers below 2^63 exactly); dates of years 1 to 9999 and
// logicals exactly. The literal of a text also finds its row again as a WHERE condition.
#include "sql/Rot_SqLite.h"
#include "sql/Statements.h"
#include "util/Utf8.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace reg;

SqlConnection* database() {
    static DbConnection db = [] {
        DbConnection c = CONNECT2DB(":memory:", true);
        if (!c || !MISCSQL(c.get(), "CREATE TABLE t (c char(40), n decimal, i integer, d date, l bool)"))
            std::abort();
        return c;
    }();
    return db.get();
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "round trip broken: %s\n", what);
        std::abort();
    }
}

// The value SQLite's 15-digit text of a real number gives back.
double fifteenDigits(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return std::strtod(buf, nullptr);
}

void roundTripText(const std::string& text) {
    SqlConnection* db = database();
    const std::string literal = C2SQL(Value{text}, Dialect::Sqlite);
    const bool stored = MISCSQL(db, "INSERT INTO t (c) VALUES (" + literal + ")");
    std::optional<RowList> rows = SQL(db, "SELECT c FROM t");
    check(rows.has_value(), "the read failed");
    check(stored && rows->size() == 1, "the text was not stored");
    std::string withoutNul = text;
    std::erase(withoutNul, '\0');
    // Bytes that are not UTF-8 are read as Latin-1 (texts from older programs); UTF-8 comes back as it went in.
    const std::string expected = isBlankText(withoutNul) ? std::string() : textFromStored(withoutNul);
    check(rows->textView(0, 0) == expected, "the text came back changed");
    std::optional<RowList> found = SQL(db, "SELECT count(*) FROM t WHERE c=" + literal);
    // count(*) has no declared type, so its value comes as text.
    check(found && found->size() == 1 && found->textView(0, 0) == "1", "the literal does not find its row");
}

// A number of at most 15 significant digits (as a user types one, or a picture shows one) comes
// back exactly; any other number, within what the 15 digits of SQLite's text keep (SQLite 3.40
// parses and prints the last of 17 digits loosely, so only near 15 are sure, and fewer for the
// subnormal numbers below 2.2e-308).
void roundTripNumber(double d) {
    if (!std::isfinite(d))
        return; // C2SQL writes '' for these: they are no numbers of the program
    SqlConnection* db = database();
    // Rounded to 15 digits, the largest doubles pass the largest double: those have no such form.
    const bool hasFifteen = std::isfinite(fifteenDigits(d));
    const double typed = hasFifteen ? fifteenDigits(d) : d;
    const std::string exact = C2SQL(Value{typed}, Dialect::Sqlite), any = C2SQL(Value{d}, Dialect::Sqlite);
    check(MISCSQL(db, "INSERT INTO t (n, i) VALUES (" + exact + ", " + exact + ")"), "the number was refused");
    check(MISCSQL(db, "INSERT INTO t (n, i) VALUES (" + any + ", " + any + ")"), "the number was refused");
    std::optional<RowList> rows = SQL(db, "SELECT n, i FROM t");
    check(rows && rows->size() == 2, "the number was not stored");
    // Below the smallest normal double SQLite's own conversions keep fewer digits.
    if (hasFifteen && (typed == 0 || std::fabs(typed) >= DBL_MIN)) {
        check(rows->value(0, 0).num() == typed, "a number of 15 digits came back changed (decimal column)");
        check(rows->value(0, 1).num() == typed, "a number of 15 digits came back changed (integer column)");
    }
    // A whole number that fits SQLite's 64-bit integers is stored as one, and read back exactly.
    const bool whole = d == std::floor(d) && std::fabs(d) < 0x1p63;
    const double slack = whole ? 0 : std::max(std::fabs(d) * 1e-13, 1e-313);
    check(std::fabs(rows->value(1, 0).num() - d) <= slack, "a number came back changed (decimal column)");
    check(std::fabs(rows->value(1, 1).num() - d) <= slack, "a number came back changed (integer column)");
}

void roundTripDate(Date date, bool logical) {
    SqlConnection* db = database();
    check(MISCSQL(db, "INSERT INTO t (d, l) VALUES (" + C2SQL(Value{date}, Dialect::Sqlite) + ", " +
                          C2SQL(Value{logical}, Dialect::Sqlite) + ")"),
          "the date was refused");
    std::optional<RowList> rows = SQL(db, "SELECT d, l FROM t");
    check(rows && rows->size() == 1, "the date was not stored");
    check(rows->value(0, 0) == Value{date}, "the date came back changed");
    check(rows->value(0, 1) == Value{logical}, "the logical came back changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        roundTripText(rest);
        break;
    case 1: { // the bytes of a double
        double d = 0;
        std::memcpy(&d, rest.data(), std::min(rest.size(), sizeof d));
        roundTripNumber(d);
        break;
    }
    case 2: // a number written as text, as a user types one
        roundTripNumber(std::strtod(rest.c_str(), nullptr));
        break;
    case 3: { // a date of the program's years 1 to 9999
        std::uint32_t bits = 0;
        std::memcpy(&bits, rest.data(), std::min(rest.size(), sizeof bits));
        const int days = static_cast<int>(bits % 3652059); // 0001-01-01 to 9999-12-31
        const Date first = Date::fromYmd(1, 1, 1);
        roundTripDate(first.plusDays(days), (bits >> 31) != 0);
        break;
    }
    }
    MISCSQL(database(), "DELETE FROM t");
    return 0;
}
