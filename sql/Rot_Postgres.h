// The register on a PostgreSQL server, through libpq: the same SqlConnection as the SQLite file's,
// so that every statement of the program runs unchanged through MISCSQL, SQL, KeyedReader and
// RowCursor. What differs is kept inside: a failed statement inside a transaction leaves the
// transaction as it was before it (as SQLite does; the server would abort the whole transaction),
// large results are read in batches from a server-side cursor (never held twice), and a connection
// that was lost is opened again before the next statement.
#pragma once

#include "sql/Connection.h"
#include "sql/ServerTarget.h"

#include <string>

namespace reg {

// The outcome of connecting to a server: the connection, or why not in words for a clerk
// (the server's own text included), and whether the server asked for a password that was not given.
struct ServerConnect {
    DbConnection db;
    std::string message;
    bool needsPassword = false;
};

// Connects to the server of `target`'s connection string (every libpq default for an empty one); a
// connection string libpq cannot read is told as such, without trying. `password`, when not empty, is
// given to libpq as the password keyword; otherwise libpq's own places apply (~/.pgpass, PGPASSFILE,
// service file).
ServerConnect connectPostgres(const ServerTarget& target, const std::string& password = "");

} // namespace reg
