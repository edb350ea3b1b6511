#include "sql/Connection.h"

#include "util/Utf8.h"

#include <atomic>

namespace reg {

namespace {

std::atomic<std::uint64_t> gSerial{0};

// Blanks and comments ("-- …" to the line end, "/* … */", nested as the server nests them) skipped.
std::string_view skipBlanksAndComments(std::string_view s) {
    for (;;) {
        s = trimView(s);
        if (s.starts_with("--")) {
            const size_t end = s.find('\n');
            s = end == std::string_view::npos ? std::string_view{} : s.substr(end + 1);
        } else if (s.starts_with("/*")) {
            int depth = 0;
            size_t i = 0;
            while (i < s.size()) {
                if (s.substr(i, 2) == "/*") {
                    ++depth;
                    i += 2;
                } else if (s.substr(i, 2) == "*/") {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            s = s.substr(i);
        } else {
            return s;
        }
    }
}

} // namespace

SqlConnection::SqlConnection() : serial_(++gSerial) {}

std::string firstSqlWord(std::string_view text) {
    text = skipBlanksAndComments(text);
    std::string word;
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            word.push_back(static_cast<char>(c - 'a' + 'A'));
        else if (c >= 'A' && c <= 'Z')
            word.push_back(c);
        else
            break;
    }
    return word;
}

bool isTransactionControl(std::string_view text) {
    const std::string word = firstSqlWord(text);
    return word == "BEGIN" || word == "START" || word == "COMMIT" || word == "END" || word == "ROLLBACK" ||
           word == "ABORT" || word == "SAVEPOINT" || word == "RELEASE";
}

std::string sqlName(const std::string& name, Dialect dialect) {
    // The server's reserved words among the dictionary's names; unquoted, every other name is
    // folded to lower case on either side and needs nothing.
    if (dialect == Dialect::Postgres) {
        std::string lower;
        for (char c : name)
            lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower == "user")
            return "\"" + lower + "\"";
    }
    return name;
}

std::string sqlSameAs(const std::string& column, const std::string& literal, Dialect dialect) {
    return column + (dialect == Dialect::Postgres ? " IS NOT DISTINCT FROM " : " IS ") + literal;
}

std::string sqlStoredLiteral(const std::string& column, Dialect dialect) {
    if (dialect == Dialect::Postgres)
        return "quote_nullable(" + column + ")";
    // A text as its bytes, so that one that is not valid UTF-8 still compares equal.
    return "CASE typeof(" + column + ") WHEN 'text' THEN 'CAST(X''' || hex(" + column +
           ") || ''' AS TEXT)' ELSE quote(" + column + ") END";
}

const char* sqlStorageOrder(Dialect dialect) {
    return dialect == Dialect::Postgres ? "ctid" : "rowid";
}

} // namespace reg
