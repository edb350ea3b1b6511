// The row list's storage: plain arrays in memory mappings of their own once large.
#include "sql/RowList.h"

#include "util/Utf8.h"

#include <sys/mman.h>

#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace reg {

namespace {

// The smallest 32-bit value stands for the empty date, since 0 is a real day, 1970-01-01.
// appendDate writes it and value() turns it back into an empty Date.
constexpr std::int32_t kEmptyDay = std::numeric_limits<std::int32_t>::min();

// A whole number beyond 2^53 is kept in a number column's double slot bit for bit, its scale
// slot holding this mark; a scale is never negative otherwise.
constexpr std::int8_t kWholeMark = -128;
// From here on neighbouring integers can share a double: 2^53 + 1 rounds to 2^53.
constexpr double kExactDoubleLimit = 9007199254740992.0; // 2^53

// Blocks from this size on are mappings of their own.
constexpr size_t kMappedBytes = size_t{1} << 20;

// Mappings are whole, aligned runs of 2 MiB: a page of that size can back only a run so aligned,
// and a mapping placed anywhere would get one only where such a run happens to fall inside it.
constexpr size_t kLargePage = size_t{2} << 20;

// Rounds up to whole large pages: 1 MiB gives 2 MiB, 2 MiB stays, one byte more gives 4 MiB.
// resizeBlock works out a mapping's length from the block's byte count through this, so mapping
// and unmapping must round alike.
size_t mappedSize(size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// A fresh aligned mapping of `bytes` (a multiple of the large page), asked to be backed by large
// pages: filled once, it costs a five-hundredth of the page faults of small ones.
void* mapAligned(size_t bytes) {
    // One large page more than needed is mapped, so that an aligned run of `bytes` fits wherever
    // the kernel places it; the surplus on either side is given back below.
    void* raw = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // With `bytes` of 2 MiB and a start at 3 MiB, the raw mapping covers 3 to 7 MiB: the aligned
    // run is 4 to 6 MiB, and the 1 MiB before and after it are unmapped.
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t end = start + bytes + kLargePage; end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* p = reinterpret_cast<void*>(aligned);
    // The result is ignored because this is only advice: if it is refused, the mapping still works
    // with small pages.
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

} // namespace

Number integerNumber(std::int64_t i) {
    Number n{static_cast<double>(i), 0};
    // The test is on the rounded double, and with >= it still catches 2^53 + 1, which rounds down
    // to the limit itself. Smaller integers are exact as doubles and leave `whole` unset.
    if (std::fabs(n.value) >= kExactDoubleLimit)
        n.whole = i;
    return n;
}

// The byte count alone tells a mapping from a heap block, so `oldBytes` must be the size the block
// was last given; another size could release it by the wrong call. PlainArray keeps to this by
// passing its capacity, not its count of values.
void* resizeBlock(void* p, size_t oldBytes, size_t newBytes) {
    const bool wasMapped = oldBytes >= kMappedBytes;
    const bool mapped = newBytes >= kMappedBytes;
    if (wasMapped && mapped) {
        // The rounding leaves room to spare: growing from 1 MiB to 2 MiB stays within the same 2
        // MiB mapping.
        if (mappedSize(newBytes) == mappedSize(oldBytes))
            return p;
        // Only the whole large pages past the new size go back: from 6 MiB to 3 MiB, the first 4
        // MiB stay at the same address and the last 2 MiB are unmapped.
        if (mappedSize(newBytes) < mappedSize(oldBytes)) {
            munmap(static_cast<char*>(p) + mappedSize(newBytes), mappedSize(oldBytes) - mappedSize(newBytes));
            return p;
        }
        // The pages already written move as they are (no copy) to the start of a new aligned
        // mapping, whose rest is filled in large pages.
        void* q = mapAligned(mappedSize(newBytes));
        if (mremap(p, mappedSize(oldBytes), mappedSize(oldBytes), MREMAP_MAYMOVE | MREMAP_FIXED, q) == MAP_FAILED) {
            // Only the new mapping is dropped here; `p` stays the caller's, and PlainArray changes
            // its pointer and capacity only once this function has returned.
            munmap(q, mappedSize(newBytes));
            throw std::bad_alloc();
        }
        return q;
    }
    if (!wasMapped && !mapped) {
        // Zero is handled apart because realloc may return null for it, which would be taken for a
        // lack of memory. The destructor of an array that never held anything also ends here, and
        // freeing null does nothing.
        if (newBytes == 0) {
            std::free(p);
            return nullptr;
        }
        void* q = std::realloc(p, newBytes);
        if (!q)
            throw std::bad_alloc();
        return q;
    }
    // The block crosses the 1 MiB limit or a mapping is released. Heap memory cannot become a
    // mapping or the reverse, so the bytes are copied; for 0 new bytes `q` stays null and the old
    // block is just released.
    void* q = nullptr;
    if (mapped) {
        q = mapAligned(mappedSize(newBytes));
    } else if (newBytes != 0) {
        q = std::malloc(newBytes);
        if (!q)
            throw std::bad_alloc();
    }
    if (p && q)
        std::memcpy(q, p, std::min(oldBytes, newBytes));
    if (wasMapped)
        munmap(p, mappedSize(oldBytes));
    else
        std::free(p);
    return q;
}

// Numbers and scales of unequal length give size_t(-1), which matches no real row count, so
// holdsRows fails.
size_t RowList::Column::valueCount() const {
    switch (kind) {
    case ColumnKind::Number:
        return aNumbers.size() == aScales.size() ? aNumbers.size() : size_t(-1);
    case ColumnKind::Date:
        return aDates.size();
    case ColumnKind::Logical:
        return aLogicals.size();
    case ColumnKind::Text:
        return aEnds.size();
    }
    return size_t(-1);
}

// The order of the tests matters: back() is read only once the count is known to equal `rows` and
// `rows` is not 0, so there is a last end to read.
bool RowList::holdsRows(size_t rows) const {
    return std::all_of(aColumns_.begin(), aColumns_.end(), [rows](const Column& c) {
        return c.valueCount() == rows &&
               (c.kind != ColumnKind::Text || (rows == 0 ? c.cText.empty() : c.aEnds.back() == c.cText.size()));
    });
}

// Columns come before the first row, as a later one would lack values for the rows already there.
void RowList::addColumn(ColumnKind kind) {
    assert(nRows_ == 0);
    aColumns_.push_back(Column{kind, {}, {}, {}, {}, {}, {}});
}

void RowList::appendNumber(size_t col, Number n) {
    if (n.whole) {
        // The integer's bits are stored, not its value converted, which would round it.
        aColumns_[col].aNumbers.push_back(std::bit_cast<double>(*n.whole));
        aColumns_[col].aScales.push_back(kWholeMark);
        return;
    }
    aColumns_[col].aNumbers.push_back(n.value);
    aColumns_[col].aScales.push_back(static_cast<std::int8_t>(n.scale));
}

void RowList::appendDate(size_t col, Date d) {
    aColumns_[col].aDates.push_back(d.isEmpty() ? kEmptyDay
                                                : static_cast<std::int32_t>(d.days().time_since_epoch().count()));
}

void RowList::appendLogical(size_t col, bool b) {
    aColumns_[col].aLogicals.push_back(b ? 1 : 0);
}

// The texts "ab", "" and "cde" are kept as the bytes "abcde" with the ends 2, 2 and 5; an empty
// text repeats the end before it.
void RowList::appendText(size_t col, std::string_view s) {
    Column& c = aColumns_[col];
    c.cText.append(s.data(), s.size());
    // Texts past 4 GiB in one column are beyond any register; assert rather than wrap.
    assert(c.cText.size() <= std::numeric_limits<std::uint32_t>::max());
    c.aEnds.push_back(static_cast<std::uint32_t>(c.cText.size()));
}

// For a text column only the ends are reserved, since the number of rows does not tell how many
// bytes the texts take.
void RowList::reserve(size_t rows) {
    for (Column& c : aColumns_) {
        switch (c.kind) {
        case ColumnKind::Number:
            c.aNumbers.reserve(rows);
            c.aScales.reserve(rows);
            break;
        case ColumnKind::Date:
            c.aDates.reserve(rows);
            break;
        case ColumnKind::Logical:
            c.aLogicals.reserve(rows);
            break;
        case ColumnKind::Text:
            c.aEnds.reserve(rows);
            break;
        }
    }
}

// The bytes C3 A9 split between two texts pass the check as a whole, but the second text then
// starts with A9, a continuation byte, and the answer is false. An end equal to the length of all
// bytes has no byte after it to look at, as when the last texts are empty.
bool RowList::textsAreUtf8(size_t col) const {
    const Column& c = aColumns_[col];
    assert(c.kind == ColumnKind::Text);
    if (!isValidUtf8(std::string_view(c.cText.data(), c.cText.size())))
        return false;
    // Valid as a whole, each text is valid alone unless a character runs across the end of one
    // into the next: then the next starts with a continuation byte.
    for (size_t r = 0; r + 1 < nRows_; ++r)
        if (c.aEnds[r] < c.cText.size() && (static_cast<unsigned char>(c.cText[c.aEnds[r]]) & 0xC0) == 0x80)
            return false;
    return true;
}

void RowList::convertTexts(size_t col, std::string (*convert)(std::string_view)) {
    Column& c = aColumns_[col];
    assert(c.kind == ColumnKind::Text);
    // The new texts are built aside, because textView still reads the old bytes and ends during
    // the loop. Both arrays are then replaced together, as the ends are offsets into exactly these
    // bytes.
    PlainArray<std::uint32_t> ends;
    PlainArray<char> text;
    ends.reserve(nRows_);
    for (size_t r = 0; r < nRows_; ++r) {
        const std::string converted = convert(textView(r, col));
        text.append(converted.data(), converted.size());
        ends.push_back(static_cast<std::uint32_t>(text.size()));
    }
    c.aEnds = std::move(ends);
    c.cText = std::move(text);
    assert(holdsRows(nRows_));
}

// Arrays of the other kinds have no capacity, so the calls on them do nothing.
void RowList::shrinkToFit() {
    for (Column& c : aColumns_) {
        c.aNumbers.shrink_to_fit();
        c.aScales.shrink_to_fit();
        c.aDates.shrink_to_fit();
        c.aLogicals.shrink_to_fit();
        c.aEnds.shrink_to_fit();
        c.cText.shrink_to_fit();
    }
}

void RowList::insertRowFrom(size_t at, const RowList& src, size_t srcRow) {
    assert(at <= nRows_ && srcRow < src.size() && src.columnCount() == columnCount());
    assert(holdsRows(nRows_) && "rows are put in between rows, not while one is being built");
    for (size_t col = 0; col < aColumns_.size(); ++col) {
        Column& c = aColumns_[col];
        const Column& s = src.aColumns_[col];
        assert(c.kind == s.kind);
        switch (c.kind) {
        case ColumnKind::Number:
            c.aNumbers.insert(at, &s.aNumbers[srcRow], 1);
            c.aScales.insert(at, &s.aScales[srcRow], 1);
            break;
        case ColumnKind::Date:
            c.aDates.insert(at, &s.aDates[srcRow], 1);
            break;
        case ColumnKind::Logical:
            c.aLogicals.insert(at, &s.aLogicals[srcRow], 1);
            break;
        case ColumnKind::Text: {
            const std::string_view text = src.textView(srcRow, col);
            // Putting "xy" at row 1 of "ab", "cde" (ends 2, 5): `begin` is 2, the bytes become
            // "abxycde", the later end 5 grows to 7, and the new end 4 goes in between, giving 2,
            // 4, 7.
            const std::uint32_t begin = at == 0 ? 0 : c.aEnds[at - 1];
            c.cText.insert(begin, text.data(), text.size());
            const auto grow = static_cast<std::uint32_t>(text.size());
            // This pointer is used up before the insert into aEnds below, which may move the
            // array.
            std::uint32_t* ends = c.aEnds.mutableData();
            for (size_t r = at; r < nRows_; ++r)
                ends[r] += grow;
            const std::uint32_t end = begin + grow;
            c.aEnds.insert(at, &end, 1);
            break;
        }
        }
    }
    // Counted only after the last column, since the loop over the ends needs the old number of
    // rows.
    ++nRows_;
    assert(holdsRows(nRows_));
}

void RowList::eraseRow(size_t at) {
    assert(at < nRows_ && holdsRows(nRows_));
    for (Column& c : aColumns_) {
        switch (c.kind) {
        case ColumnKind::Number:
            c.aNumbers.erase(at, 1);
            c.aScales.erase(at, 1);
            break;
        case ColumnKind::Date:
            c.aDates.erase(at, 1);
            break;
        case ColumnKind::Logical:
            c.aLogicals.erase(at, 1);
            break;
        case ColumnKind::Text: {
            // The text's start and length are read before its end is erased, as they cannot be
            // worked out afterwards.
            const std::uint32_t begin = at == 0 ? 0 : c.aEnds[at - 1];
            const std::uint32_t shrink = c.aEnds[at] - begin;
            c.cText.erase(begin, shrink);
            c.aEnds.erase(at, 1);
            // After the erase, the ends of the later rows start at `at`, and one fewer than nRows_
            // remain. Taking row 1 out of the ends 2, 4, 7 leaves 2, 7, and then 2, 5.
            std::uint32_t* ends = c.aEnds.mutableData();
            for (size_t r = at; r + 1 < nRows_; ++r)
                ends[r] -= shrink;
            break;
        }
        }
    }
    --nRows_;
    assert(holdsRows(nRows_));
}

// Counts reserved room, not only values in use, but not the rounding of large blocks up to whole
// large pages.
size_t RowList::bytesHeld() const {
    size_t n = 0;
    for (const Column& c : aColumns_)
        n += c.aNumbers.capacity() * sizeof(double) + c.aScales.capacity() + c.aDates.capacity() * 4 +
             c.aLogicals.capacity() + c.aEnds.capacity() * 4 + c.cText.capacity();
    return n;
}

std::string_view RowList::textView(size_t row, size_t col) const {
    assert(col < aColumns_.size());
    const Column& c = aColumns_[col];
    assert(c.kind == ColumnKind::Text && row < nRows_);
    std::uint32_t begin = row == 0 ? 0 : c.aEnds[row - 1];
    assert(begin <= c.aEnds[row] && c.aEnds[row] <= c.cText.size());
    // The view points into the column's own bytes, so a change to the column can leave it
    // dangling.
    return std::string_view(c.cText.data() + begin, c.aEnds[row] - begin);
}

RowList::Texts RowList::texts(size_t col) const {
    assert(col < aColumns_.size() && aColumns_[col].kind == ColumnKind::Text);
    const Column& c = aColumns_[col];
    return Texts(c.cText.data(), c.aEnds.data());
}

double RowList::numberAt(size_t row, size_t col) const {
    assert(col < aColumns_.size());
    const Column& c = aColumns_[col];
    assert(c.kind == ColumnKind::Number && row < nRows_);
    // A marked slot holds an integer's bits, which mean nothing as a double, so they are turned
    // back into the integer before it is converted.
    return c.aScales[row] == kWholeMark ? double(std::bit_cast<std::int64_t>(c.aNumbers[row])) : c.aNumbers[row];
}

Value RowList::value(size_t row, size_t col) const {
    assert(col < aColumns_.size());
    const Column& c = aColumns_[col];
    assert(row < nRows_);
    switch (c.kind) {
    case ColumnKind::Number:
        // Going through integerNumber restores both the rounded double and the exact integer.
        if (c.aScales[row] == kWholeMark)
            return integerNumber(std::bit_cast<std::int64_t>(c.aNumbers[row]));
        return Number{c.aNumbers[row], c.aScales[row]};
    case ColumnKind::Date:
        return c.aDates[row] == kEmptyDay ? Date{} : Date{std::chrono::sys_days{std::chrono::days{c.aDates[row]}}};
    case ColumnKind::Logical:
        return c.aLogicals[row] != 0;
    case ColumnKind::Text:
        return textView(row, col);
    }
    return {};
}

List RowList::row(size_t row) const {
    List out;
    out.reserve(aColumns_.size());
    for (size_t c = 0; c < aColumns_.size(); ++c)
        out.push_back(value(row, c));
    return out;
}

} // namespace reg
