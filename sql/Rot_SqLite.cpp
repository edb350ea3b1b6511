// The SQLite layer. Statements arrive as finished texts; this file runs them, shows SQLite's
// own message when one fails, and converts result texts by the declared column types.
#include "sql/Rot_SqLite.h"

#include "core/Kit.h"
#include "util/Utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

namespace reg {

namespace {

// How long a write waits for another process's lock before it fails with "database is locked".
constexpr int kBusyTimeoutMs = 3000;

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Connections on which SQLite has found the file damaged.
std::vector<sqlite3*> gDamaged;

bool isDamaged(sqlite3* db) {
    return std::find(gDamaged.begin(), gDamaged.end(), db) != gDamaged.end();
}

// Notes a failure that shows the file itself is damaged, so that nothing more is written to it.
void noteFailure(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xFF;
    if ((code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && !isDamaged(db))
        gDamaged.push_back(db);
}

void showSqlError(sqlite3* db, const std::string& text) {
    noteFailure(db);
    msgStop(std::string(sqlite3_errmsg(db)) + " Query : " + text);
}

const char* const kDamaged =
    "The register file is damaged (SQLite finds it malformed). Nothing more is written to it in this session, "
    "so that no new record is lost in it. Close the program and have the file repaired or a backup restored.";

// The text of a result value as SQLite gives it; a NULL is the empty text.
std::string_view columnText(sqlite3_stmt* st, int col) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string_view{};
}

const char* const kNoConnection = "Error in Connection Database!";

// Transaction control (begin, commit, end, rollback) reads and writes no record by itself.
bool isTransactionControl(std::string_view text) {
    text = trimView(text);
    size_t n = 0;
    while (n < text.size() && ((text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= 'a' && text[n] <= 'z')))
        ++n;
    const std::string word = upperAscii(text.substr(0, n));
    return word == "BEGIN" || word == "COMMIT" || word == "END" || word == "ROLLBACK";
}

// True when the file the connection opened is still the one its name gives. SQLite goes on
// reading a file that was deleted or replaced as if nothing happened, and refuses to write to it
// with a "readonly database" message that explains nothing; so a statement on such a file is not
// run, and the user is told why. One stat of the file per statement, done by SQLite. Transaction
// control is let through, so that a query in its transaction gives one message, not three.
bool fileIsInPlace(sqlite3* db, std::string_view text) {
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved ||
        isTransactionControl(text))
        return true;
    const char* name = sqlite3_db_filename(db, "main");
    msgStop(std::string("The database file ") + (name ? name : "") +
            " was removed or replaced while the program was running. Nothing was read or written; restart the "
            "program.");
    return false;
}

SqlObserver gObserver;

void observe(const std::string& text) {
    if (gObserver)
        gObserver(text);
}

} // namespace

SqlObserver setSqlObserver(SqlObserver observer) {
    std::swap(observer, gObserver);
    return observer;
}

void SqliteCloser::operator()(sqlite3* db) const {
    std::erase(gDamaged, db);
    sqlite3_close_v2(db); // a statement still prepared (a list's reader) closes it when finalized
}

ColumnKind columnKindOf(std::string_view declaredType) {
    std::string t = upperAscii(trimView(declaredType));
    if (t.empty())
        return ColumnKind::Text;
    if (std::string_view("DECIMAL,INTEGER,REAL,FLOAT,DOUBLE").find(t) != std::string_view::npos)
        return ColumnKind::Number;
    if (std::string_view("DATE,DATETIME").find(t) != std::string_view::npos)
        return ColumnKind::Date;
    if (t == "BOOL")
        return ColumnKind::Logical;
    return ColumnKind::Text;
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

// --- Connection and statements ----------------------------------------------------------------

bool askRetryInUse() {
    return msgRetryCancel("The register is in use by another program, which keeps it locked.\n"
                          "Close that program, or wait until it is done, and press Retry; Cancel ends this program.",
                          "Register in Use");
}

DbConnection CONNECT2DB(const std::string& fileName, bool create, bool* cancelled) {
    // Past the file-size limit the system would end the process in the middle of a write; ignored,
    // the write fails with an error like a full disk, and the user is told.
    std::signal(SIGXFSZ, SIG_IGN);
    DbConnection db;
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec) || create) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(fileName.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        db.reset(raw); // a handle is given even on failure, and must be closed
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(raw, kBusyTimeoutMs);
            sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            // Reading through memory-mapped pages: the browse reads every row at each load, and on a
            // file of a million associates this halves the time (measured). Format and durability
            // are unchanged: writes still go through the journal.
            sqlite3_exec(raw, "PRAGMA mmap_size=1073741824;", nullptr, nullptr, nullptr);
            // SQLite opens lazily: reading the schema now tells a file that is not a database
            // (or is damaged) from a good one, before anything is written to it. The schema table
            // itself is read, not only the header: a file cut short inside its first page keeps a
            // header that looks sound.
            int check;
            while ((check = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr)) ==
                   SQLITE_BUSY) {
                if (!askRetryInUse()) {
                    if (cancelled)
                        *cancelled = true;
                    return {};
                }
            }
            if (check != SQLITE_OK)
                db.reset();
        } else {
            db.reset();
        }
    }
    if (!db)
        msgInfo("Database can not be connected!");
    return db;
}

bool MISCSQL(sqlite3* db, const std::string& statement) {
    if (!db) {
        msgStop(kNoConnection);
        return false;
    }
    if (isDamaged(db) && !isTransactionControl(statement)) {
        msgStop(kDamaged);
        return false;
    }
    if (!fileIsInPlace(db, statement))
        return false;
    observe(statement);
    if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        showSqlError(db, statement);
        return false;
    }
    return true;
}

std::optional<SqlError> tryMiscSql(sqlite3* db, const std::string& statement) {
    if (!db)
        return SqlError{kNoConnection, false, true};
    if (isDamaged(db) && !isTransactionControl(statement))
        return SqlError{kDamaged, false, true};
    observe(statement);
    if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return std::nullopt;
    noteFailure(db);
    const int code = sqlite3_errcode(db) & 0xFF;
    const bool refuses = code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_READONLY ||
                         code == SQLITE_CANTOPEN || code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
                         code == SQLITE_PERM || code == SQLITE_NOMEM;
    return SqlError{sqlite3_errmsg(db), code == SQLITE_BUSY || code == SQLITE_LOCKED, refuses};
}

bool COMMITSQL(sqlite3* db) {
    if (MISCSQL(db, "commit transaction"))
        return true;
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

bool inTransaction(sqlite3* db) {
    return db && !sqlite3_get_autocommit(db);
}

std::int64_t changedRows(sqlite3* db) {
    return db ? sqlite3_changes64(db) : 0;
}

namespace {

// A result's columns, each of the kind its declared type gives.
void addColumnsOf(RowList& rows, sqlite3_stmt* st) {
    const int nCols = sqlite3_column_count(st);
    for (int c = 0; c < nCols; ++c) {
        const char* decl = sqlite3_column_decltype(st, c);
        rows.addColumn(columnKindOf(decl ? decl : ""));
    }
}

// The row a statement stands on, each value converted by the kind of its column.
void appendRowOf(RowList& rows, sqlite3_stmt* st) {
    const int nCols = static_cast<int>(rows.columnCount());
    for (int c = 0; c < nCols; ++c) {
        const size_t col = static_cast<size_t>(c);
        // An integer needs no trip through text; its text form would read back the same. (Asked
        // only of number columns: on a million rows of text the question alone costs.)
        const ColumnKind kind = rows.kind(col);
        const bool isInteger =
            (kind == ColumnKind::Number || kind == ColumnKind::Logical) && sqlite3_column_type(st, c) == SQLITE_INTEGER;
        switch (kind) {
        case ColumnKind::Number:
            rows.appendNumber(col, isInteger ? integerNumber(sqlite3_column_int64(st, c))
                                             : numberFromText(columnText(st, c)));
            break;
        case ColumnKind::Logical:
            rows.appendLogical(col, isInteger ? sqlite3_column_int64(st, c) == 1
                                              : numberFromText(columnText(st, c)).value == 1);
            break;
        case ColumnKind::Date:
            rows.appendDate(col, dateFromIso(columnText(st, c)));
            break;
        case ColumnKind::Text:
            rows.appendText(col, columnText(st, c)); // checked once all are read
            break;
        }
    }
    rows.endRow();
}

// Texts from older programs or imports may be Latin-1: read so, their accents show right, and a
// save writes them back as UTF-8 instead of replacement marks.
void convertStoredTexts(RowList& rows) {
    for (size_t col = 0; col < rows.columnCount(); ++col)
        if (rows.kind(col) == ColumnKind::Text && !rows.textsAreUtf8(col))
            rows.convertTexts(col, textFromStored);
}

} // namespace

std::optional<RowList> SQL(sqlite3* db, const std::string& query, const RowProgress& progress) {
    RowList rows;
    if (!db) {
        msgStop(kNoConnection);
        return rows;
    }
    if (!fileIsInPlace(db, query))
        return std::nullopt;
    observe(query);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &raw, nullptr) != SQLITE_OK) {
        showSqlError(db, query);
        return std::nullopt;
    }
    Statement st(raw);
    if (!st) // a text without a statement (blank, a comment) has no rows
        return rows;

    addColumnsOf(rows, st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        appendRowOf(rows, st.get());
        if (progress && rows.size() % kProgressRows == 0)
            progress(rows.size());
    }
    if (rc != SQLITE_DONE) {
        showSqlError(db, query);
        return std::nullopt;
    }
    convertStoredTexts(rows);
    rows.shrinkToFit(); // a large column gives back its unused room without a copy
    return rows;
}

struct KeyedReader::Statements {
    sqlite3* db = nullptr;
    Statement select, begin, commit;
};

KeyedReader::KeyedReader(std::string query) : query_(std::move(query)), st_(std::make_unique<Statements>()) {}

KeyedReader::~KeyedReader() = default;

std::optional<RowList> KeyedReader::read(sqlite3* db, const std::vector<Value>& keys) {
    RowList rows;
    if (!db) {
        msgStop(kNoConnection);
        return rows;
    }
    if (!fileIsInPlace(db, query_))
        return std::nullopt;
    observe(query_);
    // Prepared once for the connection in use (a connection opened again is another one).
    if (st_->db != db || !st_->select) {
        *st_ = Statements{};
        auto prepare = [db](const std::string& text, Statement& into) {
            sqlite3_stmt* raw = nullptr;
            const bool ok = sqlite3_prepare_v2(db, text.c_str(), -1, &raw, nullptr) == SQLITE_OK;
            into.reset(raw);
            return ok && raw;
        };
        if (!prepare(query_, st_->select) || !prepare("BEGIN", st_->begin) || !prepare("COMMIT", st_->commit)) {
            showSqlError(db, query_);
            *st_ = Statements{};
            return std::nullopt;
        }
        st_->db = db;
    }
    addColumnsOf(rows, st_->select.get());
    // All in one read transaction: one lock of the file, not one for each row.
    const bool own = !keys.empty() && sqlite3_get_autocommit(db);
    if (own) {
        sqlite3_step(st_->begin.get());
        sqlite3_reset(st_->begin.get());
    }
    sqlite3_stmt* st = st_->select.get();
    bool ok = true;
    for (const Value& key : keys) {
        if (key.isText()) {
            sqlite3_bind_text(st, 1, key.text().data(), static_cast<int>(key.text().size()), SQLITE_STATIC);
        } else {
            const Number n = key.number();
            if (n.whole)
                sqlite3_bind_int64(st, 1, *n.whole);
            else if (n.value == std::floor(n.value) && std::fabs(n.value) < 9.2e18)
                sqlite3_bind_int64(st, 1, static_cast<std::int64_t>(n.value));
            else
                sqlite3_bind_double(st, 1, n.value);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            appendRowOf(rows, st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    sqlite3_clear_bindings(st);
    if (!ok)
        showSqlError(db, query_);
    if (own) {
        sqlite3_step(st_->commit.get());
        sqlite3_reset(st_->commit.get());
    }
    if (!ok)
        return std::nullopt;
    convertStoredTexts(rows);
    return rows;
}

RowCursor::RowCursor(sqlite3* db, const std::string& query) : db_(db), query_(query) {
    if (!db) {
        msgStop(kNoConnection);
        failed_ = true;
        return;
    }
    if (!fileIsInPlace(db, query)) {
        failed_ = true;
        return;
    }
    observe(query);
    if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &st_, nullptr) != SQLITE_OK) {
        showSqlError(db, query);
        failed_ = true;
    }
}

RowCursor::~RowCursor() {
    sqlite3_finalize(st_);
}

bool RowCursor::next() {
    if (failed_ || !st_)
        return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        showSqlError(db_, query_);
        failed_ = true;
    }
    return false;
}

RowCursor::Storage RowCursor::storage(int col) const {
    switch (sqlite3_column_type(st_, col)) {
    case SQLITE_INTEGER:
        return Storage::Integer;
    case SQLITE_FLOAT:
        return Storage::Real;
    case SQLITE_TEXT:
        return Storage::Text;
    case SQLITE_BLOB:
        return Storage::Blob;
    default:
        return Storage::Null;
    }
}

std::int64_t RowCursor::integer(int col) const {
    return sqlite3_column_int64(st_, col);
}

double RowCursor::real(int col) const {
    return sqlite3_column_double(st_, col);
}

std::string_view RowCursor::text(int col) const {
    return columnText(st_, col);
}

bool isRowidAlias(sqlite3* db, const std::string& table, const std::string& column) {
    const char* type = nullptr;
    int primaryKey = 0;
    if (!db || sqlite3_table_column_metadata(db, nullptr, table.c_str(), column.c_str(), &type, nullptr, nullptr,
                                             &primaryKey, nullptr) != SQLITE_OK)
        return false;
    if (!primaryKey || !type || upperAscii(type) != "INTEGER")
        return false;
    // The row id only when no other column shares the key.
    sqlite3_stmt* st = nullptr;
    const std::string query = "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0";
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool alone = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    return alone;
}

std::string C2SQL(const Value& v) {
    if (v.isText()) {
        const std::string& s = v.text();
        if (isBlankText(s))
            return "''";
        std::string out;
        out.reserve(s.size() + 2);
        out.push_back('\'');
        for (char c : s) {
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
    if (v.isDate()) {
        Date d = v.date();
        if (d.isEmpty())
            return "''";
        char buf[32];
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", d.year(), d.month(), d.day());
        return buf;
    }
    if (v.isLogical())
        return v.logical() ? "1" : "0";
    return "''";
}

} // namespace reg
