// The SQL layer's statements over any connection, and the SQLite connection. Statements arrive as
// finished texts; this file runs them, shows the database's own message when one fails, and
// converts result texts by the declared column types.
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

SqlObserver gObserver;

void observe(const std::string& text) {
    if (gObserver)
        gObserver(text);
}

const char* const kNoConnection = "Error in Connection Database!";

const char* const kDamaged =
    "The register file is damaged (SQLite finds it malformed). Nothing more is written to it in this session, "
    "so that no new record is lost in it. Close the program and have the file repaired or a backup restored.";

// Transaction control (begin, commit, end, rollback) reads and writes no record by itself.
bool isTransactionControl(std::string_view text) {
    text = trimView(text);
    size_t n = 0;
    while (n < text.size() && ((text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= 'a' && text[n] <= 'z')))
        ++n;
    const std::string word = upperAscii(text.substr(0, n));
    return word == "BEGIN" || word == "COMMIT" || word == "END" || word == "ROLLBACK";
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The text of a result value as SQLite gives it; a NULL is the empty text.
std::string_view columnText(sqlite3_stmt* st, int col) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string_view{};
}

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

class SqliteCursor final : public CursorSource {
public:
    SqliteCursor(Statement st, std::function<SqlError()> lastError)
        : st_(std::move(st)), lastError_(std::move(lastError)) {}
    bool next(std::optional<SqlError>& error) override {
        if (!st_)
            return false;
        const int rc = sqlite3_step(st_.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            error = lastError_();
        return false;
    }
    Storage storage(int col) const override {
        switch (sqlite3_column_type(st_.get(), col)) {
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
    std::int64_t integer(int col) const override { return sqlite3_column_int64(st_.get(), col); }
    double real(int col) const override { return sqlite3_column_double(st_.get(), col); }
    std::string_view text(int col) const override { return columnText(st_.get(), col); }

private:
    Statement st_;
    std::function<SqlError()> lastError_;
};

class SqliteKeyed final : public KeyedSource {
public:
    SqliteKeyed(sqlite3* db, Statement select, Statement begin, Statement commit, std::function<SqlError()> lastError)
        : db_(db), select_(std::move(select)), begin_(std::move(begin)), commit_(std::move(commit)),
          lastError_(std::move(lastError)) {}
    std::optional<SqlError> read(const std::vector<Value>& keys, RowList& rows) override {
        if (rows.columnCount() == 0)
            addColumnsOf(rows, select_.get());
        // All in one read transaction: one lock of the file, not one for each row.
        const bool own = !keys.empty() && sqlite3_get_autocommit(db_);
        if (own) {
            sqlite3_step(begin_.get());
            sqlite3_reset(begin_.get());
        }
        sqlite3_stmt* st = select_.get();
        std::optional<SqlError> error;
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
                error = lastError_();
                break;
            }
        }
        sqlite3_clear_bindings(st);
        if (own) {
            sqlite3_step(commit_.get());
            sqlite3_reset(commit_.get());
        }
        return error;
    }

private:
    sqlite3* db_;
    Statement select_, begin_, commit_;
    std::function<SqlError()> lastError_;
};

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    // A statement still prepared (a list's reader) closes the handle when it is finalized.
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::string where() const override {
        const char* name = sqlite3_db_filename(db_, "main");
        return std::string("the file ") + (name ? name : "");
    }

    std::optional<std::string> refusal(std::string_view text, bool checkMoved) override {
        if (!checkMoved)
            return damaged_ && !isTransactionControl(text) ? std::optional<std::string>(kDamaged) : std::nullopt;
        // SQLite goes on reading a file that was deleted or replaced as if nothing happened, and
        // refuses to write to it with a "readonly database" message that explains nothing; so a
        // statement on such a file is not run, and the user is told why. One stat of the file per
        // statement, done by SQLite. Transaction control is let through, so that a query in its
        // transaction gives one message, not three.
        int moved = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved ||
            isTransactionControl(text))
            return std::nullopt;
        const char* name = sqlite3_db_filename(db_, "main");
        return std::string("The database file ") + (name ? name : "") +
               " was removed or replaced while the program was running. Nothing was read or written; restart the "
               "program.";
    }

    std::optional<SqlError> execute(const std::string& statements) override {
        if (sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            return std::nullopt;
        return lastError();
    }

    std::optional<RowList> query(const std::string& query, const RowProgress& progress,
                                 std::optional<SqlError>& error) override {
        RowList rows;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, query.c_str(), static_cast<int>(query.size()), &raw, nullptr) != SQLITE_OK) {
            error = lastError();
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
            error = lastError();
            return std::nullopt;
        }
        return rows;
    }

    std::unique_ptr<CursorSource> cursor(const std::string& query, std::optional<SqlError>& error) override {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, query.c_str(), static_cast<int>(query.size()), &raw, nullptr) != SQLITE_OK) {
            error = lastError();
            sqlite3_finalize(raw);
            return nullptr;
        }
        return std::make_unique<SqliteCursor>(Statement(raw), [this] { return lastError(); });
    }

    std::unique_ptr<KeyedSource> keyed(const std::string& query, std::optional<SqlError>& error) override {
        auto prepare = [this](const std::string& text, Statement& into) {
            sqlite3_stmt* raw = nullptr;
            const bool ok = sqlite3_prepare_v2(db_, text.c_str(), -1, &raw, nullptr) == SQLITE_OK;
            into.reset(raw);
            return ok && raw;
        };
        Statement select, begin, commit;
        if (!prepare(query, select) || !prepare("BEGIN", begin) || !prepare("COMMIT", commit)) {
            error = lastError();
            return nullptr;
        }
        return std::make_unique<SqliteKeyed>(db_, std::move(select), std::move(begin), std::move(commit),
                                             [this] { return lastError(); });
    }

    bool inTransaction() const override { return !sqlite3_get_autocommit(db_); }
    std::int64_t changes() const override { return sqlite3_changes64(db_); }
    std::int64_t lastInsertId() override { return sqlite3_last_insert_rowid(db_); }
    bool wroteAnything() const override { return sqlite3_total_changes64(db_) > 0; }
    sqlite3* sqliteHandle() const override { return db_; }

    bool isRowidAlias(const std::string& table, const std::string& column) override {
        const char* type = nullptr;
        int primaryKey = 0;
        if (sqlite3_table_column_metadata(db_, nullptr, table.c_str(), column.c_str(), &type, nullptr, nullptr,
                                          &primaryKey, nullptr) != SQLITE_OK)
            return false;
        if (!primaryKey || !type || upperAscii(type) != "INTEGER")
            return false;
        // The row id only when no other column shares the key.
        sqlite3_stmt* st = nullptr;
        const std::string query = "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0";
        if (sqlite3_prepare_v2(db_, query.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const bool alone = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        sqlite3_finalize(st);
        return alone;
    }

private:
    // What SQLite said of the last failure; a failure that shows the file itself is damaged is
    // noted, so that nothing more is written to it.
    SqlError lastError() {
        const int code = sqlite3_errcode(db_) & 0xFF;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            damaged_ = true;
        const bool refuses = code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_READONLY ||
                             code == SQLITE_CANTOPEN || code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
                             code == SQLITE_PERM || code == SQLITE_NOMEM;
        return SqlError{sqlite3_errmsg(db_), code == SQLITE_BUSY || code == SQLITE_LOCKED, refuses};
    }

    sqlite3* db_;
    bool damaged_ = false;
};

// Texts from older programs or imports may be Latin-1: read so, their accents show right, and a
// save writes them back as UTF-8 instead of replacement marks.
void convertStoredTexts(RowList& rows) {
    for (size_t col = 0; col < rows.columnCount(); ++col)
        if (rows.kind(col) == ColumnKind::Text && !rows.textsAreUtf8(col))
            rows.convertTexts(col, textFromStored);
}

void showSqlError(const SqlError& error, const std::string& text) {
    msgStop(error.message + " Query : " + text);
}

} // namespace

SqlObserver setSqlObserver(SqlObserver observer) {
    std::swap(observer, gObserver);
    return observer;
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
        db = std::make_unique<SqliteConnection>(raw); // a handle is given even on failure, and must be closed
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

bool MISCSQL(SqlConnection* db, const std::string& statement) {
    if (!db) {
        msgStop(kNoConnection);
        return false;
    }
    for (const bool moved : {false, true})
        if (const std::optional<std::string> refused = db->refusal(statement, moved)) {
            msgStop(*refused);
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

bool COMMITSQL(SqlConnection* db) {
    if (MISCSQL(db, "commit transaction"))
        return true;
    if (db && db->inTransaction())
        db->execute("ROLLBACK;");
    return false;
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
        msgStop(*refused);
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
        msgStop(*refused);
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
        msgStop(*refused);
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
    const bool server = sqlDialect() == Dialect::Postgres;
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
