// The SQLite connection to the register's file: opened with the program's settings (by the one
// opening SqliteFile's files share), and behind the SqlConnection interface like the server's. It
// is the only place that calls the SQLite C API for the register's own connection; the statements
// over it are Statements'.
#pragma once

#include "sql/Connection.h"

#include <string>
#include <string_view>

namespace reg {

// The kind of a declared column type: "N" when the trimmed, upper-cased type is a substring of
// "DECIMAL,INTEGER,REAL,FLOAT,DOUBLE", else "D" for "DATE,DATETIME", else "L" for exactly
// "BOOL", else "C". The empty type is a substring of nothing.
ColumnKind columnKindOf(std::string_view declaredType);

// Opens the database file, creating it when `create` is true and it is missing. When the file
// is missing without `create`, or SQLite cannot open it, or it is not a database, shows
// "Database can not be connected!" and gives none. When another program holds the file locked,
// asks to retry (askRetryInUse) instead: tries again on Retry; on Cancel gives none with no
// further message and sets `*cancelled`. The connection runs no function a schema names unless
// SQLite marks it safe, and no trigger or view of the file at all (the program makes none); each
// commit is synced with the register's folder, so that a save reported as done survives a power
// cut; a write past the process's file-size limit fails like a full disk instead of ending the
// process.
DbConnection CONNECT2DB(const std::string& fileName, bool create = false, bool* cancelled = nullptr);

// "The register is in use by another program" with Retry and Cancel; true for Retry.
bool askRetryInUse();

} // namespace reg
