// The SQL layer's statements over any connection: each statement or query arrives as a finished
// text, runs on the connection it is given, and a failure is shown here with the database's own
// message, through the kit; the caller learns of it only from the result. Literals are written
// here, for the dialect of the connection that will run them. What each database does with a
// statement is the connection's (Rot_SqLite, Rot_Postgres).
#include "sql/Statements.h"

#include "core/Kit.h"
#include "util/Utf8.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace reg {

namespace {

SqlObserver gObserver;

void observe(const std::string& text) {
    if (gObserver)
        gObserver(text);
}

const char* const kNoConnection = REG_TR_NOOP("Messages", "Error in Connection Database!");

// Texts from older programs or imports may be Latin-1: read so, their accents show right, and a
// save writes them back as UTF-8 instead of replacement marks.
void convertStoredTexts(RowList& rows) {
    for (size_t col = 0; col < rows.columnCount(); ++col)
        if (rows.kind(col) == ColumnKind::Text && !rows.textsAreUtf8(col))
            rows.convertTexts(col, textFromStored);
}

// A connection lost is told once for all the statements of one request of the clerk's: those that
// fail alike within a moment of the last such box closing (the rest of the same save or load) say
// nothing more. A request made after that, the clerk having read the box, is told again.
constexpr std::chrono::milliseconds kLostToldFor{1000};
std::chrono::steady_clock::time_point gLostToldAt;
bool gLostTold = false;

void showLost(const std::string& message) {
    if (!gLostTold || std::chrono::steady_clock::now() - gLostToldAt >= kLostToldFor)
        msgStop(message);
    gLostTold = true;
    gLostToldAt = std::chrono::steady_clock::now();
}

// A statement turned away before it ran: a connection lost, as above; anything else, as it says.
void showRefusal(SqlConnection* db, const std::string& refused) {
    if (db->connectionLost())
        showLost(refused);
    else
        msgStop(refused);
}

void showSqlError(const SqlError& error, const std::string& text) {
    // A connection lost is no fault of the statement: the clerk is told what happened, not what ran.
    if (error.connectionLost) {
        showLost(error.message);
        return;
    }
    // The clerk reads what happened and what to do; the database's own words and the statement
    // are behind the details, for whoever supports the office.
    const char* const plain =
        error.inUse ? REG_TR_NOOP("Messages", "The register could not do what was asked: another program is using "
                                              "it right now. Wait a moment and try again.")
        : error.fileRefuses
            ? REG_TR_NOOP("Messages", "The register could not do what was asked: its file could not be read or "
                                      "written (the disk may be full, or the file read-only or damaged). Make room on "
                                      "the disk, or ask for help, and try again.")
            : REG_TR_NOOP("Messages", "The register could not do what was asked. Try again; if it happens again, ask "
                                      "whoever looks after the office's computers, and show them the details of this "
                                      "message.");
    msgStop(plain, "", error.message + " Query : " + text);
}

} // namespace

SqlObserver setSqlObserver(SqlObserver observer) {
    std::swap(observer, gObserver);
    return observer;
}
Number numberFromText(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    size_t digitsStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    size_t intDigits = i - digitsStart;
    int scale = 0;
    int significantDecimals = 0; // without trailing zeros
    if (i < s.size() && s[i] == '.') {
        size_t fracStart = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        scale = static_cast<int>(i - fracStart);
        size_t end = i;
        while (end > fracStart && s[end - 1] == '0')
            --end;
        significantDecimals = static_cast<int>(end - fracStart);
    }
    if (intDigits == 0 && scale == 0)
        return Number{0, 0};
    // SQLite writes a real number below 1e-4, or from 1e15 on, with an exponent ("1.0e-05",
    // "1.0e+20"): read without it, 0.00001 would come back as 1. Only that form is read (a point,
    // then e and a signed exponent), so any other text still gives the number at its start. The
    // scale is then the decimals the number has written out in full.
    const bool hasPoint = scale > 0 || (i > 0 && s[i - 1] == '.');
    bool negative = false; // exponent
    if (hasPoint && i + 2 < s.size() && s[i] == 'e' && (s[i + 1] == '-' || s[i + 1] == '+')) {
        negative = s[i + 1] == '-';
        size_t j = i + 2;
        const size_t expStart = j;
        int exponent = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            exponent = std::min(exponent * 10 + (s[j++] - '0'), 100000);
        if (j > expStart) {
            scale = std::clamp(significantDecimals + (negative ? exponent : -exponent), 0, 127);
            i = j;
        }
    }
    std::string_view num = s.substr(start, i - start);
    if (!num.empty() && num.front() == '+')
        num.remove_prefix(1);
    double v = 0;
    if (std::from_chars(num.data(), num.data() + num.size(), v).ec == std::errc::result_out_of_range) {
        // SQLite writes the largest doubles rounded to 15 digits, past the largest double
        // ("1.79769313486232e+308"): that is the largest double, not nothing.
        v = negative ? 0.0 : std::numeric_limits<double>::max();
        if (num.front() == '-')
            v = -v;
    }
    return Number{v, std::min(scale, 127)};
}

std::int64_t countAt(const RowList& rows, size_t row, size_t col) {
    if (rows.kind(col) == ColumnKind::Number)
        return static_cast<std::int64_t>(rows.numberAt(row, col));
    return static_cast<std::int64_t>(numberFromText(rows.textView(row, col)).value);
}

Date dateFromIso(std::string_view s) {
    if (s.size() < 10)
        return Date{};
    auto digits = [&](size_t from, size_t n, int& out) {
        out = 0;
        for (size_t k = from; k < from + n; ++k) {
            if (s[k] < '0' || s[k] > '9')
                return false;
            out = out * 10 + (s[k] - '0');
        }
        return true;
    };
    int y, m, d;
    if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d))
        return Date{};
    return Date::fromYmd(y, m, d);
}

// --- Statements -------------------------------------------------------------------------------

bool MISCSQL(SqlConnection* db, const std::string& statement) {
    if (!db) {
        msgStop(kNoConnection);
        return false;
    }
    for (const bool moved : {false, true})
        if (const std::optional<std::string> refused = db->refusal(statement, moved)) {
            showRefusal(db, *refused);
            return false;
        }
    observe(statement);
    if (const std::optional<SqlError> error = db->execute(statement)) {
        showSqlError(*error, statement);
        return false;
    }
    return true;
}

std::optional<SqlError> tryMiscSql(SqlConnection* db, const std::string& statement) {
    if (!db)
        return SqlError{kNoConnection, false, true};
    if (const std::optional<std::string> refused = db->refusal(statement, false))
        return SqlError{*refused, false, true};
    observe(statement);
    return db->execute(statement);
}

bool commitSql(SqlConnection* db) {
    if (MISCSQL(db, "commit transaction"))
        return true;
    if (db && db->inTransaction())
        db->execute("ROLLBACK;");
    return false;
}

bool connectionLost(SqlConnection* db) {
    return db && db->connectionLost();
}

bool inTransaction(SqlConnection* db) {
    return db && db->inTransaction();
}

std::int64_t changedRows(SqlConnection* db) {
    return db ? db->changes() : 0;
}

std::optional<RowList> SQL(SqlConnection* db, const std::string& query, const RowProgress& progress) {
    if (!db) {
        msgStop(kNoConnection);
        return RowList{};
    }
    if (const std::optional<std::string> refused = db->refusal(query, true)) {
        showRefusal(db, *refused);
        return std::nullopt;
    }
    observe(query);
    std::optional<SqlError> error;
    std::optional<RowList> rows = db->query(query, progress, error);
    if (!rows) {
        showSqlError(error.value_or(SqlError{}), query);
        return std::nullopt;
    }
    convertStoredTexts(*rows);
    rows->shrinkToFit(); // a large column gives back its unused room without a copy
    return rows;
}

KeyedReader::KeyedReader(std::string query) : query_(std::move(query)) {}

KeyedReader::~KeyedReader() = default;

std::optional<RowList> KeyedReader::read(SqlConnection* db, const std::vector<Value>& keys) {
    RowList rows;
    if (!db) {
        msgStop(kNoConnection);
        return rows;
    }
    if (const std::optional<std::string> refused = db->refusal(query_, true)) {
        showRefusal(db, *refused);
        return std::nullopt;
    }
    observe(query_);
    std::optional<SqlError> error;
    // Prepared once for the connection in use (a connection opened again is another one).
    if (preparedFor_ != db->serial() || !source_) {
        source_ = db->keyed(query_, error);
        preparedFor_ = source_ ? db->serial() : 0;
        if (!source_) {
            showSqlError(error.value_or(SqlError{}), query_);
            return std::nullopt;
        }
    }
    if ((error = source_->read(keys, rows))) {
        showSqlError(*error, query_);
        return std::nullopt;
    }
    convertStoredTexts(rows);
    return rows;
}

RowCursor::RowCursor(SqlConnection* db, const std::string& query) : query_(query) {
    if (!db) {
        msgStop(kNoConnection);
        failed_ = true;
        return;
    }
    if (const std::optional<std::string> refused = db->refusal(query, true)) {
        showRefusal(db, *refused);
        failed_ = true;
        return;
    }
    observe(query);
    std::optional<SqlError> error;
    source_ = db->cursor(query, error);
    if (error) {
        showSqlError(*error, query);
        failed_ = true;
    }
}

RowCursor::~RowCursor() = default;

bool RowCursor::next() {
    if (failed_ || !source_)
        return false;
    std::optional<SqlError> error;
    if (source_->next(error))
        return true;
    if (error) {
        showSqlError(*error, query_);
        failed_ = true;
    }
    return false;
}

RowCursor::Storage RowCursor::storage(int col) const {
    return source_->storage(col);
}

std::int64_t RowCursor::integer(int col) const {
    return source_->integer(col);
}

double RowCursor::real(int col) const {
    return source_->real(col);
}

std::string_view RowCursor::text(int col) const {
    return source_->text(col);
}

bool isRowidAlias(SqlConnection* db, const std::string& table, const std::string& column) {
    return db && db->isRowidAlias(table, column);
}

std::string C2SQL(const Value& v, Dialect dialect) {
    if (v.isText()) {
        const std::string& s = v.text();
        // A NUL would end the statement's text where SQLite reads it: the literal would be cut
        // short and the statement fail. No text of the register holds one, so it is left out (the
        // screens take none in), and what remains is written as any other text.
        if (s.find('\0') != std::string::npos) {
            std::string without = s;
            std::erase(without, '\0');
            return C2SQL(Value{std::move(without)}, dialect);
        }
        if (isBlankText(s))
            return "''";
        std::string out;
        out.reserve(s.size() + 2);
        out.push_back('\'');
        for (char c : s) {
            assert(c != '\0');
            if (c == '\'')
                out.push_back('\'');
            out.push_back(c);
        }
        out.push_back('\'');
        return out;
    }
    if (v.isNumber()) {
        if (v.number().whole)
            return std::to_string(*v.number().whole);
        double d = v.num();
        if (!std::isfinite(d))
            return "''";
        // Room for the longest plain form of a double: 1.8e308 has 309 digits, and the smallest
        // fraction 4.9e-324 has 323 zeros after its point before its own 17 digits.
        char buf[400];
        std::to_chars_result r;
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
        else
            r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        assert(r.ec == std::errc{});
        return std::string(buf, r.ptr);
    }
    const bool server = dialect == Dialect::Postgres;
    if (v.isDate()) {
        Date d = v.date();
        // A server's date column holds a date or nothing: the empty date is no date at all.
        if (d.isEmpty())
            return server ? "NULL" : "''";
        char buf[32];
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", d.year(), d.month(), d.day());
        return buf;
    }
    if (v.isLogical())
        return server ? (v.logical() ? "TRUE" : "FALSE") : (v.logical() ? "1" : "0");
    return "''";
}

} // namespace reg
