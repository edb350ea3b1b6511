// Fuzz target: reading dates from text. textToDate (the "dd/mm/yyyy" the program shows and reads)
// and dateFromIso (the 'YYYY-MM-DD' the file holds) never fail on any text, and every date either
// gives is one that writes out and reads back as itself.
#include "sql/Statements.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace reg;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "date reading broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Date shown = textToDate(text);
    if (!shown.isEmpty()) {
        check(shown.year() >= 0 && shown.year() <= 9999, "a year outside four digits");
        check(textToDate(dateToText(shown)) == shown, "a read date does not read back from its text");
        const std::string literal = C2SQL(Value{shown}, Dialect::Sqlite);
        check(dateFromIso(std::string_view(literal).substr(1)) == shown, "a read date does not survive the file");
    } else {
        check(dateToText(shown) == "  /  /    ", "the empty date writes wrong");
    }

    const Date stored = dateFromIso(text);
    if (!stored.isEmpty()) {
        check(stored.year() >= 0 && stored.year() <= 9999, "a stored year outside four digits");
        check(textToDate(dateToText(stored)) == stored, "a stored date does not read back from its text");
    }
    return 0;
}
