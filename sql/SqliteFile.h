// What SQLite does with whole files, apart from the register's statements: a file opened on a
// connection of its own (with the same settings as the register's), SQLite's online backup from
// one database into another, its integrity check, and reading which tables a file has and how
// many rows they hold. Faults come back as kinds; when to do these and what to tell the user is
// left to the caller (the register's backups).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reg {

class SqlConnection;

enum class OpenMode {
    ReadOnly,  // the file is only read: nothing of it changes, nor of a journal beside it
    ReadWrite, // the file must be there
    Create,    // read and written, made when it is not there
};

// What SQLite's result code says of a failure, in the kinds a message names.
enum class FileFault {
    None,
    DiskFull,
    CannotWrite, // read-only, cannot be opened, no permission
    DiskError,   // an input or output error
    Damaged,     // SQLite finds the file malformed
    NotADatabase,
    Locked, // another connection holds the lock
    Other,
};

struct FileStatus {
    FileFault fault = FileFault::None;
    std::string sqliteText; // SQLite's own words for its code, for a fault of no other kind
    bool ok() const { return fault == FileFault::None; }
};

// A SQLite file open on a connection of its own; closed when its owner lets it go.
class SqliteFile;
struct SqliteFileCloser {
    void operator()(SqliteFile* file) const;
};
using SqliteFilePtr = std::unique_ptr<SqliteFile, SqliteFileCloser>;

// Opens `file` in `mode` with the program's settings (those of the register's connection:
// another program's lock waited for a while, no function a schema names run, no trigger or view
// run, commits synced with their folder, a write past the file-size limit failing like a full
// disk). None when SQLite cannot open it, with `status` saying why. SQLite reads lazily: a file
// that is not a database opens, and its first read says so.
SqliteFilePtr openSqliteFile(const std::filesystem::path& file, OpenMode mode, FileStatus& status);

// SQLite's check of the whole file: its quick check, or the full integrity check when `thorough`.
// Gives SQLite's first finding, "ok" for a file in good order; none when the check cannot run,
// with `status` saying why (a file that is not a database, damage that stops the check itself,
// a journal left beside a file opened read-only). `tick`, when given, is called now and then
// while the check runs.
std::optional<std::string> checkIntegrity(SqliteFile& file, bool thorough, const std::function<void()>& tick,
                                          FileStatus& status);

// The names of a table's columns, in their order; empty when the file has no such table; none
// when the file's tables cannot be read. `table` is a name as the dictionary writes it.
std::optional<std::vector<std::string>> tableColumns(SqliteFile& file, const std::string& table);

// The number of rows in a table; none when it cannot be read.
std::optional<std::int64_t> rowCount(SqliteFile& file, const std::string& table);

// The table of the first row that names a record no longer there (SQLite's foreign key check): ""
// when every row's references hold; none when the check cannot be run.
std::optional<std::string> brokenReference(SqliteFile& file);

// An object of a file's schema: its kind as SQLite names it ("table", "index", "trigger", "view")
// and its name.
struct SchemaObject {
    std::string type;
    std::string name;
    bool operator==(const SchemaObject&) const = default;
};

// The objects of a file's schema in SQLite's order, without SQLite's own (its internal tables, the
// indexes it makes for a table's keys, all named sqlite_...); none when the schema cannot be read.
// The second overload assumes a SQLite connection (dialect Sqlite).
std::optional<std::vector<SchemaObject>> schemaObjects(SqliteFile& file);
std::optional<std::vector<SchemaObject>> schemaObjects(const SqlConnection& db);

// Reads the file's schema table. On a file opened to be written, SQLite first rolls back what a
// journal left beside it holds (a write that did not finish), so the file is then as its last
// finished write left it.
FileStatus readSchema(SqliteFile& file);

// Progress of a copy: the part of its pages copied, from 0 to 1.
using CopyProgress = std::function<void(double done)>;

// Copies the whole database open on `from` into `into`, a new file, by SQLite's online backup
// (never the file's bytes). The new file has no journal: a copy that fails is to be thrown away
// whole, and the caller removes what is left of it. Unless `from` is in a transaction already, a
// read transaction is held on it for the whole copy, so that another program's write waits for its
// end and the copy is one consistent state; another program's lock is waited for up to half a
// minute before the copy starts, and as long again during it. The first overload assumes a SQLite
// connection (dialect Sqlite).
FileStatus copyDatabase(const SqlConnection& from, const std::filesystem::path& into, const CopyProgress& progress);
FileStatus copyDatabase(SqliteFile& from, const std::filesystem::path& into, const CopyProgress& progress);

// Replaces the whole content of the database open on `into` (a SQLite connection) with that of
// `from`, in one transaction of `into`. Another program's lock is not waited for: at the first one
// the copy stops, and `into` keeps what it had.
FileStatus copyIntoConnection(SqliteFile& from, const SqlConnection& into, const CopyProgress& progress);

// How the rows of a table in one file differ from those of the same table in another file,
// matched by key: rows whose key only the first has, rows whose key only the other has, and rows
// of the same key whose stored values differ in any of the columns compared.
struct TableDifference {
    std::int64_t onlyHere = 0, onlyThere = 0, different = 0;
};

// Compares `table` in `file` with the same table in the file `other` (attached for the comparison
// with the same mode as `file`, then detached), by the columns `key` and the values of `columns`.
// Assumes both tables have every column named. None when either table cannot be read.
std::optional<TableDifference> compareTable(SqliteFile& file, const std::filesystem::path& other,
                                            const std::string& table, const std::vector<std::string>& key,
                                            const std::vector<std::string>& columns);

// Replaces every row of `table` in `into` by the rows of the same table in `from`, `columns`
// copied as they are stored, in one transaction of `into`: on any failure (a row of `from` that
// cannot be read, a full disk) `into` keeps what it had. Gives the rows copied, or none with
// `status` saying why.
std::optional<std::int64_t> replaceTableRows(SqliteFile& from, SqliteFile& into, const std::string& table,
                                             const std::vector<std::string>& columns, FileStatus& status);

} // namespace reg
