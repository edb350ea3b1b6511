// The rows of a browse list: the order shown over the rows loaded, the filter over that order, and
// the runs of rows fetched by key for the columns not loaded, kept a while and dropped when the
// rows under them move.
#include "logic/BrowseRows.h"

#include "sql/Statements.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace reg {

namespace {

// Blocks kept at most: a few thousand rows around what was shown, whatever the list's length.
constexpr std::size_t kBlocksKept = 256;

std::uint64_t newStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Whether `rows` holds each of 0 .. n - 1 at most once, none beyond: a new order of the rows of a
// list of n (all of them, when it holds n). For asserts: one pass, on a sort or a change, never
// per row shown.
[[maybe_unused]] bool eachOnce(const PlainArray<std::uint32_t>& rows, std::size_t n) {
    std::vector<bool> seen(n, false);
    for (const std::uint32_t r : rows) {
        if (r >= n || seen[r])
            return false;
        seen[r] = true;
    }
    return true;
}

// Whether `places` go strictly upwards, each below n.
[[maybe_unused]] bool ascendingBelow(const PlainArray<std::uint32_t>& places, std::size_t n) {
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i] >= n || (i > 0 && places[i - 1] >= places[i]))
            return false;
    return true;
}

// Whether two keys are the same key, as the key reader matches them: equal values, or the same
// literal (a number read back with another scale).
[[maybe_unused]] bool sameKey(const Value& a, const Value& b) {
    return a == b || C2SQL(a, Dialect::Sqlite) == C2SQL(b, Dialect::Sqlite);
}

} // namespace

BrowseRows::BrowseRows(RowList all) : loaded_(std::move(all)), stamp_(newStamp()) {
    for (std::size_t c = 0; c < loaded_.columnCount(); ++c) {
        loadedAs_.push_back(static_cast<int>(c));
        fetchedAs_.push_back(-1);
        kinds_.push_back(loaded_.kind(c));
    }
}

BrowseRows::BrowseRows(RowList loaded, std::vector<int> loadedAs, std::vector<ColumnKind> kinds, std::size_t keyColumn,
                       Fetch fetch)
    : loaded_(std::move(loaded)), stamp_(newStamp()), loadedAs_(std::move(loadedAs)), kinds_(std::move(kinds)),
      keyColumn_(keyColumn), fetch_(std::move(fetch)) {
    assert(loadedAs_.size() == kinds_.size() && keyColumn_ < loaded_.columnCount());
    int next = 1; // a block's column 0 is the key
    for (int as : loadedAs_) {
        assert(as < static_cast<int>(loaded_.columnCount()));
        fetchedAs_.push_back(as >= 0 ? -1 : next++);
    }
}

const BrowseRows::Block& BrowseRows::blockHolding(std::size_t row) const {
    // The run of rows fetched that holds the row, if any: the last that starts at or before it.
    auto found = cache_.upper_bound(row);
    if (found != cache_.begin()) {
        --found;
        if (row < found->first + found->second.at.size()) {
            found->second.used = ++tick_;
            return found->second;
        }
    }
    // A pass reading ahead keeps only the run it is in.
    const std::size_t runRows = std::max(kBlockRows, readAhead_);
    if (runRows > kBlockRows)
        forgetLongRuns();
    if (cache_.size() >= kBlocksKept) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](const auto& x, const auto& y) { return x.second.used < y.second.used; });
        cache_.erase(oldest);
    }
    // From the row asked for on (a grid asks from the top of its screen down), up to the next run
    // already fetched: one fetch covers a screen (or the run read ahead), and nothing is fetched
    // twice.
    std::size_t last = std::min(row + runRows, size());
    if (auto next = cache_.upper_bound(row); next != cache_.end())
        last = std::min(last, next->first);
    std::vector<Value> keys;
    keys.reserve(last - row);
    for (std::size_t r = row; r < last; ++r)
        keys.push_back(loaded_.value(at(r), keyColumn_));
    Block fresh;
    fresh.first = row;
    fresh.at.assign(last - row, -1);
    // A failed fetch is kept as a run of gone rows: its message has been shown once, not once
    // per cell painted.
    if (std::optional<RowList> rows = fetch_ ? fetch_(keys) : std::nullopt) {
        fresh.rows = std::move(*rows);
        matchKeys(keys, fresh);
    } else {
        ++failed_;
    }
    ++fetched_;
    fresh.used = ++tick_;
    assert(apartFromRuns(row, fresh.at.size()));
    return cache_.emplace(row, std::move(fresh)).first->second;
}

bool BrowseRows::apartFromRuns(std::size_t first, std::size_t rows) const {
    const auto next = cache_.lower_bound(first);
    if (next != cache_.end() && next->first < first + rows)
        return false;
    return next == cache_.begin() || std::prev(next)->first + std::prev(next)->second.at.size() <= first;
}

void BrowseRows::matchKeys(const std::vector<Value>& keys, Block& b) {
    // The key reader gives the rows in the order of the keys, less those gone: one walk matches
    // them. Rows in any other order are matched through their keys' literals.
    const RowList& rows = b.rows;
    std::size_t j = 0;
    for (std::size_t i = 0; i < keys.size() && j < rows.size(); ++i)
        if (rows.value(j, 0) == keys[i])
            b.at[i] = static_cast<std::int32_t>(j++);
    if (j == rows.size())
        return;
    std::unordered_map<std::string, std::int32_t> byKey;
    byKey.reserve(rows.size());
    // A key's literal in any one dialect serves: it only tells equal keys from others.
    for (j = 0; j < rows.size(); ++j)
        byKey.emplace(C2SQL(rows.value(j, 0), Dialect::Sqlite), static_cast<std::int32_t>(j));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto found = byKey.find(C2SQL(keys[i], Dialect::Sqlite));
        b.at[i] = found == byKey.end() ? -1 : found->second;
    }
}

void BrowseRows::forgetLongRuns() const {
    std::erase_if(cache_, [](const auto& entry) { return entry.second.at.size() > kBlockRows; });
}

BrowseRows::ReadAhead::ReadAhead(const BrowseRows& list, std::size_t rows)
    : list_(list), before_(std::exchange(list.readAhead_, rows)) {}

BrowseRows::ReadAhead::~ReadAhead() {
    list_.readAhead_ = before_;
    if (before_ <= kBlockRows)
        list_.forgetLongRuns();
}

Value BrowseRows::value(std::size_t row, std::size_t col) const {
    assert(row < size() && col < columnCount());
    if (loadedAs_[col] >= 0)
        return loaded_.value(at(row), static_cast<std::size_t>(loadedAs_[col]));
    const Block& b = blockHolding(row);
    assert(b.first <= row && row < b.first + b.at.size());
    const std::int32_t at = b.at[row - b.first];
    if (at < 0)
        return {};
    assert(sameKey(b.rows.value(static_cast<std::size_t>(at), 0), loaded_.value(this->at(row), keyColumn_)) &&
           "a fetched row is the row the list holds at that place");
    return b.rows.value(static_cast<std::size_t>(at), static_cast<std::size_t>(fetchedAs_[col]));
}

std::string_view BrowseRows::textView(std::size_t row, std::size_t col) const {
    assert(isLoaded(col));
    return loaded_.textView(at(row), static_cast<std::size_t>(loadedAs_[col]));
}

void BrowseRows::forgetFrom(std::size_t row) {
    std::erase_if(cache_, [row](const auto& entry) { return entry.first + entry.second.at.size() > row; });
}

void BrowseRows::shuffle() {
    if (shuffled_)
        return;
    order_.resize(loaded_.size());
    for (std::size_t r = 0; r < order_.size(); ++r)
        order_[r] = static_cast<std::uint32_t>(r);
    shuffled_ = true;
}

void BrowseRows::insertRow(std::size_t at, const RowList& src, std::size_t srcRow) {
    assert(at <= size() && !filtered_);
    stamp_ = newStamp();
    shuffle();
    const auto added = static_cast<std::uint32_t>(loaded_.size());
    loaded_.insertRowFrom(loaded_.size(), src, srcRow);
    order_.insert(at, &added, 1);
    forgetFrom(at);
}

void BrowseRows::eraseRow(std::size_t at) {
    assert(at < size() && !filtered_);
    stamp_ = newStamp();
    shuffle();
    order_.erase(at, 1);
    forgetFrom(at);
}

void BrowseRows::reorder(PlainArray<std::uint32_t> rows) {
    assert(rows.size() == size() && !filtered_ && eachOnce(rows, size()));
    stamp_ = newStamp();
    // Only the order is kept: the rows stay where the load put them.
    if (shuffled_)
        for (std::uint32_t& r : rows)
            r = order_[r];
    order_ = std::move(rows);
    shuffled_ = true;
    cache_.clear();
}

void BrowseRows::filter(PlainArray<std::uint32_t> places) {
    assert(places.size() <= wholeSize() && ascendingBelow(places, wholeSize()));
    shown_ = std::move(places);
    filtered_ = true;
    cache_.clear();
}

void BrowseRows::clearFilter() {
    liftFilter();
}

PlainArray<std::uint32_t> BrowseRows::liftFilter() {
    if (!filtered_)
        return {};
    filtered_ = false;
    cache_.clear();
    return std::exchange(shown_, {});
}

std::optional<std::size_t> BrowseRows::rowAt(std::size_t place) const {
    if (!filtered_)
        return place < wholeSize() ? std::optional<std::size_t>(place) : std::nullopt;
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), place);
    if (found == shown_.end() || *found != place)
        return std::nullopt;
    return static_cast<std::size_t>(found - shown_.begin());
}

std::size_t BrowseRows::bytesHeld() const {
    std::size_t n = loaded_.bytesHeld() + (order_.capacity() + shown_.capacity()) * sizeof(std::uint32_t);
    for (const auto& [b, block] : cache_)
        n += block.rows.bytesHeld() + block.at.capacity() * sizeof(std::int32_t);
    return n;
}

} // namespace reg
