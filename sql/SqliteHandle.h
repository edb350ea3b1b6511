// Inside the sql layer only: the owned forms of SQLite's handles, and the one opening of a SQLite
// file with the program's settings, shared by the register's connection (Rot_SqLite) and the
// files opened apart from it (SqliteFile). No header outside sql/ includes this one.
#pragma once

#include "sql/SqliteFile.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace reg {

// A connection closes when its owner goes; a statement still prepared on it (a list's reader)
// keeps it until that statement is finalized.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Opens `file` in `mode` with the program's settings: a write waits up to three seconds for
// another process's lock before it fails as busy; no function a schema names runs unless SQLite
// marks it safe, and no trigger or view of the file runs at all (the program makes none: one in the
// file came from elsewhere); a commit is synced with its folder (synchronous=EXTRA), so that a power
// cut after it cannot bring its journal back; a write past the process's file-size limit fails
// like a full disk instead of ending the process. A file that Create makes is its owner's alone
// (0600, whatever the umask), and so are the journals SQLite makes beside it. A read-only
// mode opens the file for reading only. Gives SQLite's result code; `handle` holds the
// connection, and on a failure whatever SQLite gave (closed with it), so the caller only reads
// the code.
int openSqlite(const std::string& file, OpenMode mode, SqliteHandle& handle);

// Prepares the first statement of `sql` into `st` (none for a text without one). Gives SQLite's
// result code.
int prepareStatement(sqlite3* db, const std::string& sql, Statement& st);

} // namespace reg
