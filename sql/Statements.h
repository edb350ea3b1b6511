// The SQL layer's statements over any connection (the SQLite file's or a server's): runs statements
// and queries, turns program values into SQL literals for the connection's dialect and result
// texts into typed values. Every failure is shown to the user here, through the kit, and the
// caller learns of it only from the result.
#pragma once

#include "core/Value.h"
#include "sql/Connection.h"
#include "sql/RowList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

// Runs statements as MISCSQL does, but shows nothing: the caller tells the user, once.
std::optional<SqlError> tryMiscSql(SqlConnection* db, const std::string& statement);

// Ends the open transaction with COMMIT. When that fails (another connection's lock, a full
// disk) it is reported as MISCSQL reports, and the transaction is rolled back: no transaction
// stays open after a failure, so no later write can vanish with it.
bool commitSql(SqlConnection* db);

// Whether a transaction is open on the connection.
bool inTransaction(SqlConnection* db);
// Whether the connection to the server was lost (its failures already told in plain words, so a
// caller adds no message of its own); false for none and for a file.
bool connectionLost(SqlConnection* db);

// The number of rows the last INSERT, UPDATE or DELETE on the connection changed.
std::int64_t changedRows(SqlConnection* db);

// Runs one or more statements that return no rows. False, after a stop message in plain words
// (another program using the register, a file that cannot be written, or any other failure) whose
// details hold SQLite's message, " Query : " and the statement, when SQLite reports an error; false after
// "Error in Connection Database!" without a connection. Once SQLite has found the file damaged
// (malformed), every later statement but transaction control is refused with a message that
// says so: nothing more is written to a damaged file in that session.
bool MISCSQL(SqlConnection* db, const std::string& statement);

// How many rows a query reads between two calls of its progress callback.
constexpr size_t kProgressRows = 16384;

// Runs one query and gives its rows typed by the declared column types (possibly none). None,
// after a stop message as MISCSQL's, when SQLite reports an error; an empty list after
// "Error in Connection Database!" without a connection. `progress`, when given, is called after
// every kProgressRows rows read; it must not use the connection.
std::optional<RowList> SQL(SqlConnection* db, const std::string& query, const RowProgress& progress = {});

// The rows of a query with one parameter, the key, read for a few keys at a time: the query is
// prepared once for a connection and stepped for each key, all in one read transaction, and the
// rows come as SQL gives them (in the order of the keys; none for a key not found). None after an
// SQL error, shown as SQL shows it.
class KeyedReader {
public:
    explicit KeyedReader(std::string query);
    ~KeyedReader();
    KeyedReader(const KeyedReader&) = delete;
    KeyedReader& operator=(const KeyedReader&) = delete;

    std::optional<RowList> read(SqlConnection* db, const std::vector<Value>& keys);

private:
    std::string query_;
    std::uint64_t preparedFor_ = 0;
    std::unique_ptr<KeyedSource> source_;
};

// A query's rows one at a time, each value as SQLite stores it: for reading one column of every
// row without building a row list. An SQL error is shown as SQL shows it.
class RowCursor {
public:
    using Storage = reg::Storage;

    RowCursor(SqlConnection* db, const std::string& query);
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    // The next row; false at the end, or after an error (then `failed`).
    bool next();
    bool failed() const { return failed_; }
    Storage storage(int col) const;
    std::int64_t integer(int col) const;
    double real(int col) const;
    // Valid until the next row.
    std::string_view text(int col) const;

private:
    std::string query_;
    std::unique_ptr<CursorSource> source_;
    bool failed_ = false;
};

// Whether a table's column is its row id under another name (the one key column, declared
// INTEGER): its values are then always whole numbers.
bool isRowidAlias(SqlConnection* db, const std::string& table, const std::string& column);

// The SQL literal of a value, as a statement of that dialect writes it: texts quoted with
// apostrophes doubled and NUL bytes left out (blank texts as ''), numbers as plain decimals, dates
// as 'YYYY-MM-DD' (the empty date as '' for SQLite, NULL for a server, whose date column holds a
// date or nothing), logicals as 1 or 0 (TRUE or FALSE on a server), anything else as ''.
std::string C2SQL(const Value& v, Dialect dialect);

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

// A count(*) of a query's rows, as either database gives it: SQLite declares it no type, so it
// arrives as text; a server types it as a number.
std::int64_t countAt(const RowList& rows, size_t row, size_t col);

// The date of a 'YYYY-MM-DD...' text (anything after the day ignored); the empty date otherwise.
Date dateFromIso(std::string_view s);

} // namespace reg
