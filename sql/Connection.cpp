#include "sql/Connection.h"

#include <atomic>

namespace reg {

namespace {

std::atomic<std::uint64_t> gSerial{0};
Dialect gDialect = Dialect::Sqlite;

} // namespace

SqlConnection::SqlConnection() : serial_(++gSerial) {}

Dialect sqlDialect() {
    return gDialect;
}

void setSqlDialect(Dialect d) {
    gDialect = d;
}

std::string sqlName(const std::string& name) {
    // The server's reserved words among the dictionary's names; unquoted, every other name is
    // folded to lower case on either side and needs nothing.
    if (gDialect == Dialect::Postgres) {
        std::string lower;
        for (char c : name)
            lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower == "user")
            return "\"" + lower + "\"";
    }
    return name;
}

std::string sqlSameAs(const std::string& column, const std::string& literal) {
    return column + (gDialect == Dialect::Postgres ? " IS NOT DISTINCT FROM " : " IS ") + literal;
}

std::string sqlStoredLiteral(const std::string& column) {
    if (gDialect == Dialect::Postgres)
        return "quote_nullable(" + column + ")";
    // A text as its bytes, so that one that is not valid UTF-8 still compares equal.
    return "CASE typeof(" + column + ") WHEN 'text' THEN 'CAST(X''' || hex(" + column +
           ") || ''' AS TEXT)' ELSE quote(" + column + ") END";
}

const char* sqlStorageOrder() {
    return gDialect == Dialect::Postgres ? "ctid" : "rowid";
}

} // namespace reg
