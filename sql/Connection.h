// A connection to the register, whichever database keeps it: the embedded SQLite file or a
// PostgreSQL server. The statements the program writes differ between the two only in what the
// dialect below names; everything else goes through this one interface.
#pragma once

#include "core/Value.h"
#include "sql/RowList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace reg {

enum class Dialect { Sqlite, Postgres };

// What the database said when a statement failed: its message, whether another connection held
// the lock (busy), and whether the store itself refuses the write (full disk, input/output error,
// read-only, damaged, the server gone) rather than the statement being wrong.
struct SqlError {
    std::string message;
    bool inUse = false;
    bool fileRefuses = false;
    // The connection to the server was lost: the message is a clerk's, with no statement to show.
    bool connectionLost = false;
};

// Told the number of rows a query has read so far.
using RowProgress = std::function<void(size_t rowsRead)>;

// One value of a row as the database stores it.
enum class Storage { Null, Integer, Real, Text, Blob };

// A query's rows one at a time, as the connection gives them.
class CursorSource {
public:
    virtual ~CursorSource() = default;
    // The next row; false at the end, or after an error (then `error` holds it).
    virtual bool next(std::optional<SqlError>& error) = 0;
    virtual Storage storage(int col) const = 0;
    virtual std::int64_t integer(int col) const = 0;
    virtual double real(int col) const = 0;
    // Valid until the next row.
    virtual std::string_view text(int col) const = 0;
};

// A query with one parameter (written ?), prepared once and run for a key at a time.
class KeyedSource {
public:
    virtual ~KeyedSource() = default;
    // The rows of every key in turn, appended to `rows` (whose columns it adds first when it has
    // none); an error stops it.
    virtual std::optional<SqlError> read(const std::vector<Value>& keys, RowList& rows) = 0;
};

class SqlConnection {
public:
    SqlConnection();
    virtual ~SqlConnection() = default;
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;
    // A number no other connection of the process had: a connection opened again at the same
    // address is still another one.
    std::uint64_t serial() const { return serial_; }
    virtual Dialect dialect() const = 0;
    // Where the register is, in words for a message ("the file …", "the database … on …").
    virtual std::string where() const = 0;

    // A reason not to run the statement at all (the file damaged or replaced), as the message to
    // show; `checkMoved` also asks whether the file is still in place.
    virtual std::optional<std::string> refusal(std::string_view text, bool checkMoved) = 0;
    // Runs one or more statements that return no rows.
    virtual std::optional<SqlError> execute(const std::string& statements) = 0;
    // Runs a query; its rows typed by their columns.
    virtual std::optional<RowList> query(const std::string& query, const RowProgress& progress,
                                         std::optional<SqlError>& error) = 0;
    virtual std::unique_ptr<CursorSource> cursor(const std::string& query, std::optional<SqlError>& error) = 0;
    virtual std::unique_ptr<KeyedSource> keyed(const std::string& query, std::optional<SqlError>& error) = 0;
    virtual bool inTransaction() const = 0;
    // The rows the last INSERT, UPDATE or DELETE changed.
    virtual std::int64_t changes() const = 0;
    // The key the database gave the row last inserted (0 for none).
    virtual std::int64_t lastInsertId() = 0;
    // Whether the table's column is the table's own row number under another name.
    virtual bool isRowidAlias(const std::string& table, const std::string& column) = 0;
    // Whether anything was written through this connection since it was opened.
    virtual bool wroteAnything() const = 0;
    // Whether the connection to a server is lost (or its transaction was lost with it) and its
    // failures were told as such; never on a file.
    virtual bool connectionLost() const { return false; }
    // The mark that, once set, makes refusal turn away every statement but transaction control:
    // the file is known to be damaged. Shared, so that a check on another thread can set it while
    // this connection is in use; it is never cleared. None on a server, whose damage its own
    // engine reports.
    virtual std::shared_ptr<std::atomic<bool>> damageMark() const { return nullptr; }
    // The SQLite handle, for what only SQLite does (its backups); nullptr on a server.
    virtual sqlite3* sqliteHandle() const { return nullptr; }

private:
    std::uint64_t serial_;
};

// The open connection, or none (nullptr).
using DbConnection = std::unique_ptr<SqlConnection>;

inline sqlite3* sqliteHandle(const SqlConnection* c) {
    return c ? c->sqliteHandle() : nullptr;
}

// The SQL texts that differ between the two databases, each written for the dialect of the
// connection that will run it (a connection's dialect(); the move writes to the server's while
// reading the file's). Nothing here depends on which register the program has open.

// A name of the dictionary as a statement of that dialect must write it: as it is for SQLite; on
// PostgreSQL in double quotes when it is one of the server's reserved words (the table User).
std::string sqlName(const std::string& name, Dialect dialect);

// The test "column holds exactly this literal, a missing value included".
std::string sqlSameAs(const std::string& column, const std::string& literal, Dialect dialect);

// The expression that gives a column's value as the literal that stands for it exactly as stored
// (read back into sqlSameAs to tell whether a row was changed since).
std::string sqlStoredLiteral(const std::string& column, Dialect dialect);

// The hidden column that orders a table as it is stored ("rowid", "ctid").
const char* sqlStorageOrder(Dialect dialect);

// The first word of a statement, upper-cased, past blanks and comments ("-- …", "/* … */").
std::string firstSqlWord(std::string_view text);

// Whether a statement is transaction control (BEGIN, START, COMMIT, END, ROLLBACK, ABORT,
// SAVEPOINT, RELEASE): it reads and writes no record by itself.
bool isTransactionControl(std::string_view text);

} // namespace reg
