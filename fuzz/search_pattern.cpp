// Fuzz target: the browse search. Given a search text and the values of the ordering column, the
// pattern builder and matcher never fail, never run past their match limit and time budget, a
// row they find begins with the part of the search text before its first "%", a search given up
// as too complex gives no row, and a plain search (no "%") gives the first row whose first
// characters fold (blind to case and accents, as `fold` does) to the folded text, however early
// the search stopped.
#include "logic/BrowseLogic.h"
#include "util/Rotinas.h"
#include "util/Utf8.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace reg;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "search broken: %s\n", what);
        std::abort();
    }
}

} // namespace

// The input: the search text, then the column's values, one per line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t firstBreak = input.find('\n');
    const std::string_view text = input.substr(0, firstBreak);
    std::vector<std::string> values;
    for (size_t at = firstBreak; at != std::string_view::npos && at < input.size();) {
        const size_t next = input.find('\n', at + 1);
        values.emplace_back(input.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        at = next;
    }
    // The browse loads its rows in the order of the search column: for a text column, by bytes.
    std::sort(values.begin(), values.end());

    BrowseState s;
    s._CORDERBY = "Name";
    s.aFields.push_back(FieldDesc{.cName = "Name", .cType = "C", .nLen = 40});
    s._AGRIDFIELDS.push_back({"Name", Value{}, Value{}});
    RowList rows;
    rows.addColumn(ColumnKind::Text);
    for (const std::string& v : values) {
        rows.appendText(0, v);
        rows.endRow();
    }
    s._ARETURN_SQL = BrowseRows(std::move(rows));

    const auto start = std::chrono::steady_clock::now();
    bool tooComplex = false;
    const std::optional<size_t> row = searchRow(s, text, &tooComplex);
    check(std::chrono::steady_clock::now() - start < std::chrono::seconds(5), "the search ran past its budget");
    check(!(row && tooComplex), "a row given by a search given up");
    const std::string key = fold(trimView(text));
    if (key.find('%') == std::string::npos) {
        check(!tooComplex, "a plain search given up");
        size_t first = 0;
        // Compared character by character, not byte by byte: a text cut inside a character (a
        // stray lead byte) does not begin a value whose character merely starts with that byte.
        while (first < values.size() && fold(utf8Left(trimView(values[first]), utf8Length(key))) != key)
            ++first;
        check(row == (first < values.size() ? std::optional<size_t>(first + 1) : std::nullopt),
              "a plain search did not give the first row that begins with the text");
    }
    if (!row)
        return 0;
    check(*row >= 1 && *row <= values.size(), "a row outside the list");
    const std::string_view prefix = trimView(std::string_view(key).substr(0, key.find('%')));
    const std::string value = fold(trimView(values[*row - 1]));
    check(std::string_view(value).starts_with(prefix), "the row found does not begin with the search text");
    return 0;
}
