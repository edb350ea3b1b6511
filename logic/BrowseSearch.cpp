// The browse's filter and search. The filter reads a folded copy of the search column, made once
// for each state of the list and searched at every key typed; the search folds the values it
// passes as it goes, and hands a "%" pattern to PCRE2 with bounds on each match and on the whole.
#include "logic/BrowseSearch.h"

#include "util/Rotinas.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace reg {

namespace {

// Bounds on one match of a search pattern against one value. Values are at most a few hundred
// characters, where a sensible pattern needs a few thousand steps; a pattern that nests its
// repetitions needs exponentially many and is cut off here, not left to run.
constexpr std::uint32_t kMatchLimit = 200'000;
constexpr std::uint32_t kDepthLimit = 20'000;
// A pattern that stays under those bounds on every value can still cost a good part of them on
// each of a million rows; the whole pattern search is cut off after this long.
constexpr std::chrono::milliseconds kPatternBudget{1000};

// The search pattern, compiled once for a search, with its match data and limits.
class SearchPattern {
public:
    // Compiles `pattern` in UTF mode (values that are no valid UTF-8 are still searched safely),
    // through the JIT when it is available. `ok()` is false when the pattern does not compile.
    explicit SearchPattern(const std::string& pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr));
        if (!code_)
            return;
        pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE); // without it the interpreter serves
        data_.reset(pcre2_match_data_create(1, nullptr));
        context_.reset(pcre2_match_context_create(nullptr));
        if (!data_ || !context_) {
            code_.reset();
            return;
        }
        pcre2_set_match_limit(context_.get(), kMatchLimit);
        pcre2_set_depth_limit(context_.get(), kDepthLimit);
    }

    bool ok() const { return code_ != nullptr; }

    enum class Result { Found, NotFound, Runaway };

    // Searches the pattern anywhere in `subject`.
    Result search(std::string_view subject) const {
        const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                   data_.get(), context_.get());
        // 0 is a match whose groups did not fit in the match data, which holds only the whole.
        if (rc >= 0)
            return Result::Found;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
            return Result::Runaway;
        return Result::NotFound;
    }

private:
    struct Free {
        void operator()(pcre2_code* p) const { pcre2_code_free(p); }
        void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
        void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
    };
    std::unique_ptr<pcre2_code, Free> code_;
    std::unique_ptr<pcre2_match_data, Free> data_;
    std::unique_ptr<pcre2_match_context, Free> context_;
};

struct Scan {
    std::optional<std::size_t> row; // from 1
    bool runaway = false;
};

// One pass over the rows for a prefix and, when given, a pattern, both folded (blind to case and
// accents). The values of a text column are read in place and folded only as far as the prefix
// needs (most differ at their first letter), a pattern's into one reused buffer, so the pass
// allocates nothing per row; any other column is compared by its cell text. Folded matches lie
// anywhere in the stored order ("JOÃO" sorts after "JOZ"), so the pass reads on to the first.
Scan scanRows(const BrowseState& s, std::size_t col, std::string_view prefix, const SearchPattern* pattern) {
    const BrowseRows& rows = s._ARETURN_SQL;
    const bool textColumn = rows.kind(col) == ColumnKind::Text && rows.isLoaded(col);
    std::string folded;
    std::string cell;
    folded.reserve(256);
    const auto deadline = std::chrono::steady_clock::now() + kPatternBudget;
    unsigned matches = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string_view value;
        if (textColumn) {
            value = rows.textView(r, col);
        } else {
            cell = GRID_QUERY(s, r + 1, col + 1);
            value = cell;
        }
        value = trimView(value);
        if (!foldedStartsWith(value, prefix))
            continue;
        if (!pattern)
            return {r + 1, false};
        foldInto(value, folded);
        const SearchPattern::Result result = pattern->search(folded);
        if (result == SearchPattern::Result::Found)
            return {r + 1, false};
        if (result == SearchPattern::Result::Runaway)
            return {std::nullopt, true};
        if (++matches % 16 == 0 && std::chrono::steady_clock::now() > deadline)
            return {std::nullopt, true};
    }
    return {};
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(what, at);
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos)
            return out;
        out.append(with);
        at = found + what.size();
    }
}

// Whether the copy is one of the whole list as it is now, with the shape FilterIndex describes,
// as far as a look at its ends can tell.
[[maybe_unused]] bool describes(const FilterIndex& x, const BrowseRows& rows) {
    return x.stamp == rows.stamp() && !rows.filtered() && x.starts.size() == rows.wholeSize() + 1 && x.starts[0] == 0 &&
           x.starts[x.starts.size() - 1] == x.folded.size() &&
           (x.folded.empty() || x.folded[x.folded.size() - 1] == '\0');
}

// The search column's folded texts of the whole list, built again only when the list has changed.
const FilterIndex& filterIndex(BrowseState& s, std::size_t col) {
    const BrowseRows& rows = s._ARETURN_SQL;
    assert(!rows.filtered());
    FilterIndex& x = s.filterIndex;
    if (x.stamp == rows.stamp() && x.stamp != 0 && x.col == col) {
        assert(describes(x, rows));
        return x;
    }
    x = FilterIndex{};
    const bool textColumn = rows.kind(col) == ColumnKind::Text && rows.isLoaded(col);
    // Folding never lengthens a text: the texts' own lengths are room enough, taken at once.
    if (textColumn) {
        std::size_t room = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            room += rows.textView(r, col).size() + 1;
        x.folded.reserve(room);
    }
    x.starts.resize(rows.size() + 1);
    std::string cell;
    std::size_t end = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        x.starts[r] = end;
        if (!textColumn)
            cell = GRID_QUERY(s, r + 1, col + 1);
        const std::string_view text = trimView(textColumn ? rows.textView(r, col) : std::string_view(cell));
        if (end + text.size() + 1 > x.folded.capacity())
            x.folded.reserve(std::max(2 * x.folded.capacity(), end + text.size() + 1));
        char* at = foldTo(text, x.folded.mutableData() + end);
        *at++ = '\0';
        end = static_cast<std::size_t>(at - x.folded.data());
    }
    x.starts[rows.size()] = end;
    x.folded.takeWritten(end);
    x.stamp = rows.stamp();
    x.col = col;
    assert(describes(x, rows));
    return x;
}

} // namespace

void prepareFilter(BrowseState& s) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::optional<std::size_t> col = orderColumn(s);
    // A filter in force was worked out from the copy, and the list cannot change under it.
    if (!col || *col >= rows.columnCount() || rows.filtered())
        return;
    filterIndex(s, *col);
}

void filterRows(BrowseState& s, std::string_view text) {
    BrowseRows& rows = s._ARETURN_SQL;
    const std::string before = fold(s.cFilter);
    const std::uint64_t stampBefore = rows.stamp();
    const bool wasFiltered = rows.filtered();
    const PlainArray<std::uint32_t> kept = rows.liftFilter();
    s.cFilter = std::string(trimView(text));
    const std::optional<std::size_t> col = orderColumn(s);
    if (s.cFilter.empty() || !col || *col >= rows.columnCount())
        return;
    const bool indexed = s.filterIndex.stamp == stampBefore && s.filterIndex.col == *col;
    const FilterIndex& x = filterIndex(s, *col);
    const std::string needle = fold(s.cFilter);
    const std::string_view all(x.folded.data(), x.folded.size());
    auto holds = [&](std::size_t r) {
        assert(r + 1 < x.starts.size() && x.starts[r] < x.starts[r + 1] && all[x.starts[r + 1] - 1] == '\0');
        return all.substr(x.starts[r], x.starts[r + 1] - x.starts[r] - 1).find(needle) != std::string_view::npos;
    };
    // Room for every row at once: pages are only taken as rows are kept.
    PlainArray<std::uint32_t> places;
    places.reserve(x.starts.size());
    if (indexed && wasFiltered && !before.empty() && needle.find(before) != std::string::npos) {
        // A text that holds the one before (a key typed on) can only keep rows that one kept. The
        // copy was read from the list those rows were kept from: the stamp has not moved.
        assert(x.stamp == stampBefore);
        for (const std::uint32_t r : kept)
            if (holds(r))
                places.push_back(r);
    } else if (needle.find('\0') != std::string::npos) {
        // Zero bytes end each row's text in the copy: such a text is looked for row by row.
        for (std::size_t r = 0; r + 1 < x.starts.size(); ++r)
            if (holds(r))
                places.push_back(static_cast<std::uint32_t>(r));
    } else {
        // One search through every text at once; after a match the rest of its row is skipped.
        std::size_t r = 0;
        for (std::size_t at = 0; at < all.size();) {
            const void* hit = memmem(all.data() + at, all.size() - at, needle.data(), needle.size());
            if (!hit)
                break;
            const auto p = static_cast<std::size_t>(static_cast<const char*>(hit) - all.data());
            while (x.starts[r + 1] <= p)
                ++r;
            places.push_back(static_cast<std::uint32_t>(r));
            at = x.starts[++r];
        }
    }
    rows.filter(std::move(places));
}

std::optional<std::size_t> searchRow(const BrowseState& s, std::string_view text, bool* tooComplex) {
    if (tooComplex)
        *tooComplex = false;
    const std::optional<std::size_t> order = orderColumn(s);
    if (!order || *order >= s._ARETURN_SQL.columnCount())
        return std::nullopt;
    const std::size_t col = *order;

    const std::string key = fold(trimView(text));
    const std::size_t percent = key.find('%');
    const std::string_view prefix =
        percent == std::string::npos ? std::string_view(key) : trimView(std::string_view(key).substr(0, percent));
    if (percent != std::string::npos) {
        const SearchPattern pattern(replaceAll(key, "%", "(.*)"));
        if (pattern.ok()) {
            const Scan found = scanRows(s, col, prefix, &pattern);
            // Cut off, the pattern has not looked at every row: the row it would have found may be
            // among those it did not reach, so no row is a sound answer.
            if (found.runaway && tooComplex)
                *tooComplex = true;
            return found.row;
        }
    }
    return scanRows(s, col, prefix, nullptr).row;
}

} // namespace reg
