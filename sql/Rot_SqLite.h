// The SQLite layer: opens the database file, runs statements and queries, turns program values
// into SQL literals and query results into typed values. Every failure is shown to the user
// here, through the kit, and the caller learns of it only from the result. It is the only
// place that calls the SQLite C API.
#pragma once

#include "core/Value.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;

namespace reg {

// Gives a block of `newBytes` holding the first bytes of the block `p` of `oldBytes` (nullptr with
// 0); 0 new bytes frees it. Large blocks are memory mappings of their own. Throws std::bad_alloc.
void* resizeBlock(void* p, size_t oldBytes, size_t newBytes);

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
// The open connection, or none (nullptr).
using DbConnection = std::unique_ptr<sqlite3, SqliteCloser>;

// The value kind of a result column, from its declared type.
enum class ColumnKind : char { Number = 'N', Date = 'D', Logical = 'L', Text = 'C' };

// The kind of a declared column type: "N" when the trimmed, upper-cased type is a substring of
// "DECIMAL,INTEGER,REAL,FLOAT,DOUBLE", else "D" for "DATE,DATETIME", else "L" for exactly
// "BOOL", else "C". The empty type is a substring of nothing.
ColumnKind columnKindOf(std::string_view declaredType);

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
    // The text of a cell of a text column, without a copy.
    std::string_view textView(size_t row, size_t col) const;

    // Building, column by column for each row in turn.
    void addColumn(ColumnKind kind);
    void appendNumber(size_t col, Number n);
    void appendDate(size_t col, Date d);
    void appendLogical(size_t col, bool b);
    void appendText(size_t col, std::string_view s);
    void endRow() { ++nRows_; }
    void reserve(size_t rows);
    void shrinkToFit();
    // Bytes held by the cells (the table's own footprint, for measurements).
    size_t bytesHeld() const;

private:
    struct Column {
        ColumnKind kind;
        PlainArray<double> aNumbers;
        PlainArray<std::int8_t> aScales;
        PlainArray<std::int32_t> aDates; // days since 1970-01-01, or the empty date's marker
        PlainArray<std::uint8_t> aLogicals;
        PlainArray<std::uint32_t> aEnds; // end offset of each text in cText
        PlainArray<char> cText;
    };
    std::vector<Column> aColumns_;
    size_t nRows_ = 0;
};

// Opens the database file, creating it when `create` is true and it is missing. When the file
// is missing without `create`, or SQLite cannot open it, or it is not a database, shows
// "Database can not be connected!" and gives none. When another program holds the file locked,
// asks to retry (askRetryInUse) instead: tries again on Retry; on Cancel gives none with no
// further message and sets `*cancelled`. The connection runs no function a schema names unless
// SQLite marks it safe (a view or trigger planted in a file calls nothing else), and a write past
// the process's file-size limit fails like a full disk instead of ending the process.
DbConnection CONNECT2DB(const std::string& fileName, bool create = false, bool* cancelled = nullptr);

// "The register is in use by another program" with Retry and Cancel; true for Retry.
bool askRetryInUse();

// What SQLite said when a statement failed: its message, whether the file was locked by another
// connection (busy), and whether the file itself refuses the write (full disk, input/output error,
// read-only, damaged) rather than the statement being wrong.
struct SqlError {
    std::string message;
    bool inUse = false;
    bool fileRefuses = false;
};
// Runs statements as MISCSQL does, but shows nothing: the caller tells the user, once.
std::optional<SqlError> tryMiscSql(sqlite3* db, const std::string& statement);

// Ends the open transaction with COMMIT. When that fails (another connection's lock, a full
// disk) it is reported as MISCSQL reports, and the transaction is rolled back: no transaction
// stays open after a failure, so no later write can vanish with it.
bool COMMITSQL(sqlite3* db);

// Whether a transaction is open on the connection.
bool inTransaction(sqlite3* db);

// The number of rows the last INSERT, UPDATE or DELETE on the connection changed.
std::int64_t changedRows(sqlite3* db);

// Runs one or more statements that return no rows. False, after a stop message holding
// SQLite's message, " Query : " and the statement, when SQLite reports an error; false after
// "Error in Connection Database!" without a connection. Once SQLite has found the file damaged
// (malformed), every later statement but transaction control is refused with a message that
// says so: nothing more is written to a damaged file in that session.
bool MISCSQL(sqlite3* db, const std::string& statement);

// Told the number of rows a query has read so far.
using RowProgress = std::function<void(size_t rowsRead)>;
// How many rows a query reads between two calls of its progress callback.
constexpr size_t kProgressRows = 16384;

// Runs one query and gives its rows typed by the declared column types (possibly none). None,
// after a stop message as MISCSQL's, when SQLite reports an error; an empty list after
// "Error in Connection Database!" without a connection. `progress`, when given, is called after
// every kProgressRows rows read; it must not use the connection.
std::optional<RowList> SQL(sqlite3* db, const std::string& query, const RowProgress& progress = {});

// The SQL literal of a value: texts quoted with apostrophes doubled (blank texts as ''),
// numbers as plain decimals, dates as 'YYYY-MM-DD' ('' for the empty date), logicals as 1 or 0,
// anything else as ''.
std::string C2SQL(const Value& v);

// Every statement and query text handed to SQLite goes to the observer, if one is set; tests
// use it to see the exact statements. Returns the observer it replaces.
using SqlObserver = std::function<void(const std::string&)>;
SqlObserver setSqlObserver(SqlObserver observer);

// The number written at the start of a text as a program number: leading blanks skipped, an
// optional sign, digits, an optional point and digits, and an exponent only as SQLite writes one
// for a very small or very large real number ("1.0e-05": after a point, e and a signed exponent);
// the scale is the count of digits after the point (with an exponent, of decimals once written
// out in full). 0 when there is none.
Number numberFromText(std::string_view s);

// The date of a 'YYYY-MM-DD...' text (anything after the day ignored); the empty date otherwise.
Date dateFromIso(std::string_view s);

} // namespace reg
