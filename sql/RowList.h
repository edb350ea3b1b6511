// The rows of a query, kept column by column: plain arrays that grow by remapping their own
// memory mappings when large, so that a million rows cost little more than their data.
#pragma once

#include "core/Value.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace reg {

// Gives a block of `newBytes` holding the first bytes of the block `p` of `oldBytes` (nullptr with
// 0); 0 new bytes frees it. Large blocks are memory mappings of their own. Throws std::bad_alloc.
void* resizeBlock(void* p, size_t oldBytes, size_t newBytes);

// The value kind of a result column, from its declared type.
enum class ColumnKind : char { Number = 'N', Date = 'D', Logical = 'L', Text = 'C' };

// The program number of a 64-bit integer as SQLite gives it: exact beyond 2^53 as well.
Number integerNumber(std::int64_t i);

// A growable array of plain values, for the columns of large results. A large array has a
// memory mapping of its own, grown by remapping: values are never copied as it grows, each page is
// touched once, and the memory goes back to the system as soon as the array is released.
template <typename T> class PlainArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PlainArray() = default;
    PlainArray(const PlainArray& o) { append(o.p_, o.n_); }
    PlainArray(PlainArray&& o) noexcept
        : p_(std::exchange(o.p_, nullptr)), n_(std::exchange(o.n_, 0)), cap_(std::exchange(o.cap_, 0)) {}
    PlainArray& operator=(PlainArray o) noexcept {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        std::swap(cap_, o.cap_);
        return *this;
    }
    ~PlainArray() { resizeBlock(p_, cap_ * sizeof(T), 0); }

    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const T& back() const { return p_[n_ - 1]; }
    size_t capacity() const { return cap_; }
    const T* data() const { return p_; }
    const T& operator[](size_t i) const { return p_[i]; }

    void push_back(T v) {
        if (n_ == cap_)
            setCapacity(std::max<size_t>(16, cap_ * 2));
        p_[n_++] = v;
    }
    void append(const T* v, size_t k) {
        if (n_ + k > cap_)
            setCapacity(std::max<size_t>({16, cap_ * 2, n_ + k}));
        if (k != 0)
            std::memcpy(p_ + n_, v, k * sizeof(T));
        n_ += k;
    }
    void reserve(size_t c) {
        if (c > cap_)
            setCapacity(c);
    }
    // Exactly `n` values, any new ones `fill`.
    void resize(size_t n, T fill = T{}) {
        reserve(n);
        std::fill(p_ + std::min(n, n_), p_ + n, fill);
        n_ = n;
    }
    T* begin() { return p_; }
    T* end() { return p_ + n_; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + n_; }
    T& operator[](size_t i) { return p_[i]; }
    void swap(PlainArray& o) noexcept {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        std::swap(cap_, o.cap_);
    }
    // Puts `k` values at position `at`, moving the later ones up.
    void insert(size_t at, const T* v, size_t k) {
        if (n_ + k > cap_)
            setCapacity(std::max<size_t>({16, cap_ * 2, n_ + k}));
        std::memmove(p_ + at + k, p_ + at, (n_ - at) * sizeof(T));
        if (k != 0)
            std::memcpy(p_ + at, v, k * sizeof(T));
        n_ += k;
    }
    // Takes out the `k` values from position `at`.
    void erase(size_t at, size_t k) {
        std::memmove(p_ + at, p_ + at + k, (n_ - at - k) * sizeof(T));
        n_ -= k;
    }
    T* mutableData() { return p_; }
    // The first `n` values of the room reserved, as written through mutableData(), become the
    // array's values (no fill).
    void takeWritten(size_t n) { n_ = std::min(n, cap_); }
    void shrink_to_fit() {
        if (cap_ > n_)
            setCapacity(n_);
    }

private:
    void setCapacity(size_t c) {
        p_ = static_cast<T*>(resizeBlock(p_, cap_ * sizeof(T), c * sizeof(T)));
        cap_ = c;
    }
    T* p_ = nullptr;
    size_t n_ = 0;
    size_t cap_ = 0;
};

// The rows of a query: rows in SQLite's order, each a list of values converted by the kind of
// its column. Kept column by column, so a large result costs little more than its data.
//
// Between rows (before the first append of a row, and after its endRow) every column holds one
// value for each row: a number column a number and a scale, a date column a day, a logical column
// a flag, a text column the end of its text, the arrays of the other kinds staying empty. A text
// column's ends never go down, and the last is the length of its text bytes; the text of row r
// runs from the end of row r - 1 (0 for the first) to its own. While a row is being built, each
// column holds one value more once its value for that row is appended.
class RowList {
public:
    size_t size() const { return nRows_; }
    bool empty() const { return nRows_ == 0; }
    size_t columnCount() const { return aColumns_.size(); }
    ColumnKind kind(size_t col) const { return aColumns_[col].kind; }

    // The value of a cell; row and column count from 0.
    Value value(size_t row, size_t col) const;
    // A row as a list of values.
    List row(size_t row) const;
    // The number of a cell of a number column, as a double (a whole number beyond 2^53 rounded).
    double numberAt(size_t row, size_t col) const;
    // The text of a cell of a text column, without a copy.
    std::string_view textView(size_t row, size_t col) const;
    // The texts of a text column as they lie, one after another in row order, for passes over
    // every row that would otherwise call textView for each; valid until the list next changes.
    class Texts {
    public:
        Texts(const char* bytes, const std::uint32_t* ends) : bytes_(bytes), ends_(ends) {}
        std::string_view operator[](size_t row) const {
            const std::uint32_t begin = row == 0 ? 0 : ends_[row - 1];
            return std::string_view(bytes_ + begin, ends_[row] - begin);
        }

    private:
        const char* bytes_;
        const std::uint32_t* ends_;
    };
    Texts texts(size_t col) const;

    // Building, column by column for each row in turn.
    void addColumn(ColumnKind kind);
    void appendNumber(size_t col, Number n);
    void appendDate(size_t col, Date d);
    void appendLogical(size_t col, bool b);
    void appendText(size_t col, std::string_view s);
    void endRow() {
        ++nRows_;
        assert(holdsRows(nRows_) && "a row has a value in every column");
    }
    // Puts a copy of row `srcRow` of `src` (of the same column kinds) at row `at`, moving the later
    // rows down; takes row `at` out. Each costs a move of the later rows' values.
    void insertRowFrom(size_t at, const RowList& src, size_t srcRow);
    void eraseRow(size_t at);
    void reserve(size_t rows);
    void shrinkToFit();
    // Whether every text of a text column is valid UTF-8 on its own; checked over the column's
    // bytes at once, far quicker than text by text.
    bool textsAreUtf8(size_t col) const;
    // Every text of a text column passed through `convert`.
    void convertTexts(size_t col, std::string (*convert)(std::string_view));
    // Bytes held by the cells (the table's own footprint, for measurements).
    size_t bytesHeld() const;

private:
    struct Column {
        // The number of rows whose value the column holds.
        size_t valueCount() const;
        ColumnKind kind;
        PlainArray<double> aNumbers;
        PlainArray<std::int8_t> aScales;
        PlainArray<std::int32_t> aDates; // days since 1970-01-01, or the empty date's marker
        PlainArray<std::uint8_t> aLogicals;
        PlainArray<std::uint32_t> aEnds; // end offset of each text in cText
        PlainArray<char> cText;
    };
    // Whether every column holds exactly `rows` values, as the class comment says of the rows
    // between appends (each text column's last end being its text's length): one look at each
    // column, for asserts.
    bool holdsRows(size_t rows) const;

    std::vector<Column> aColumns_;
    size_t nRows_ = 0;
};

} // namespace reg
