#include "logic/BrowseRows.h"

#include "sql/Rot_SqLite.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace reg {

namespace {

// Blocks kept at most: a few thousand rows around what was shown, whatever the list's length.
constexpr std::size_t kBlocksKept = 64;

} // namespace

BrowseRows::BrowseRows(RowList all) : loaded_(std::move(all)) {
    for (std::size_t c = 0; c < loaded_.columnCount(); ++c) {
        loadedAs_.push_back(static_cast<int>(c));
        fetchedAs_.push_back(-1);
        kinds_.push_back(loaded_.kind(c));
    }
}

BrowseRows::BrowseRows(RowList loaded, std::vector<int> loadedAs, std::vector<ColumnKind> kinds, std::size_t keyColumn,
                       Fetch fetch)
    : loaded_(std::move(loaded)), loadedAs_(std::move(loadedAs)), kinds_(std::move(kinds)), keyColumn_(keyColumn),
      fetch_(std::move(fetch)) {
    assert(loadedAs_.size() == kinds_.size() && keyColumn_ < loaded_.columnCount());
    int next = 1; // a block's column 0 is the key
    for (int as : loadedAs_)
        fetchedAs_.push_back(as >= 0 ? -1 : next++);
}

const BrowseRows::Block& BrowseRows::block(std::size_t b) const {
    auto found = cache_.find(b);
    if (found != cache_.end()) {
        found->second.used = ++tick_;
        return found->second;
    }
    if (cache_.size() >= kBlocksKept) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](const auto& x, const auto& y) { return x.second.used < y.second.used; });
        cache_.erase(oldest);
    }
    const std::size_t first = b * kBlockRows;
    const std::size_t last = std::min(first + kBlockRows, loaded_.size());
    std::vector<Value> keys;
    keys.reserve(last - first);
    for (std::size_t r = first; r < last; ++r)
        keys.push_back(loaded_.value(r, keyColumn_));
    Block fresh;
    fresh.at.assign(last - first, -1);
    // A failed fetch is kept as a block of gone rows: its message has been shown once, not once
    // per cell painted.
    if (std::optional<RowList> rows = fetch_ ? fetch_(keys) : std::nullopt) {
        fresh.rows = std::move(*rows);
        // Keys matched by their SQL literal: one text for one value, whatever its kind.
        std::map<std::string, std::int32_t> rowOf;
        for (std::size_t i = 0; i < fresh.rows.size(); ++i)
            rowOf.emplace(C2SQL(fresh.rows.value(i, 0)), static_cast<std::int32_t>(i));
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (auto at = rowOf.find(C2SQL(keys[i])); at != rowOf.end())
                fresh.at[i] = at->second;
    }
    ++fetched_;
    fresh.used = ++tick_;
    return cache_.emplace(b, std::move(fresh)).first->second;
}

Value BrowseRows::value(std::size_t row, std::size_t col) const {
    assert(row < size() && col < columnCount());
    if (loadedAs_[col] >= 0)
        return loaded_.value(row, static_cast<std::size_t>(loadedAs_[col]));
    const Block& b = block(row / kBlockRows);
    const std::int32_t at = b.at[row % kBlockRows];
    if (at < 0)
        return {};
    return b.rows.value(static_cast<std::size_t>(at), static_cast<std::size_t>(fetchedAs_[col]));
}

std::string_view BrowseRows::textView(std::size_t row, std::size_t col) const {
    assert(isLoaded(col));
    return loaded_.textView(row, static_cast<std::size_t>(loadedAs_[col]));
}

void BrowseRows::forgetFrom(std::size_t row) {
    std::erase_if(cache_, [first = row / kBlockRows](const auto& entry) { return entry.first >= first; });
}

void BrowseRows::insertRow(std::size_t at, const RowList& src, std::size_t srcRow) {
    loaded_.insertRowFrom(at, src, srcRow);
    forgetFrom(at);
}

void BrowseRows::eraseRow(std::size_t at) {
    loaded_.eraseRow(at);
    forgetFrom(at);
}

void BrowseRows::reorder(const std::vector<std::uint32_t>& rows) {
    assert(rows.size() == loaded_.size());
    loaded_ = loaded_.permuted(rows);
    cache_.clear();
}

std::size_t BrowseRows::bytesHeld() const {
    std::size_t n = loaded_.bytesHeld();
    for (const auto& [b, block] : cache_)
        n += block.rows.bytesHeld() + block.at.capacity() * sizeof(std::int32_t);
    return n;
}

} // namespace reg
