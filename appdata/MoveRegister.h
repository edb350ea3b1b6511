// Moving a register from its SQLite file into an empty PostgreSQL database: the dictionary's
// tables made there, every row copied as it is, all in one transaction, and the counts of both
// sides compared before it is committed.
#pragma once

#include "sql/Connection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace reg {

struct MovedTable {
    std::string table;
    std::int64_t inFile = 0;
    std::int64_t onServer = 0;
};

struct MoveResult {
    bool ok = false;
    // Why not, in words for the user (the database's own text included); "" when it went well.
    std::string message;
    std::vector<MovedTable> tables;
};

// Told the share of the rows copied so far (0 to 1).
using MoveProgress = std::function<void(double done)>;

// Copies the register of `file` (an SQLite connection) into `server` (a PostgreSQL connection to a
// database that holds none of the register's rows). On any failure nothing stays on the server.
MoveResult moveRegister(SqlConnection* file, SqlConnection* server, const MoveProgress& progress = {});

// The outcome in a few lines for the user: each table's rows in the file and on the server.
std::string moveSummary(const MoveResult& result);

} // namespace reg
