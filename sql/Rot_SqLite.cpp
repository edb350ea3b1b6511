// The SQLite connection: opens the register's file (with the program's settings, by the one
// opening it shares with SqliteFile) and runs what the statement layer (Statements) hands it
// through the SqlConnection interface, converting result values by the declared column types.
// With SqliteFile, it is the only place that calls the SQLite C API.
#include "sql/Rot_SqLite.h"

#include "core/Kit.h"
#include "sql/SqliteHandle.h"
#include "sql/Statements.h"
#include "util/Utf8.h"

#include <cmath>
#include <filesystem>

namespace reg {

namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

const char* const kDamaged = REG_TR_NOOP(
    "Messages", "The register file is damaged (SQLite finds it malformed). Nothing more is written to it in this "
                "session, so that no new record is lost in it. Close the program and have the file repaired or a "
                "backup restored.");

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
    explicit SqliteConnection(SqliteHandle db) : handle_(std::move(db)), db_(handle_.get()) {}

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::string where() const override {
        const char* name = sqlite3_db_filename(db_, "main");
        return std::string("the file ") + (name ? name : "");
    }

    std::optional<std::string> refusal(std::string_view text, bool checkMoved) override {
        if (!checkMoved)
            return damaged_->load() && !isTransactionControl(text) ? std::optional<std::string>(kDamaged)
                                                                   : std::nullopt;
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
        return translatedWith(kMessageContext,
                              REG_TR_NOOP("Messages", "The database file %1 was removed or replaced while the program "
                                                      "was running. Nothing was read or written; restart the program."),
                              std::string(name ? name : ""));
    }

    std::optional<SqlError> execute(const std::string& statements) override {
        if (sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            return std::nullopt;
        return lastError();
    }

    std::optional<RowList> query(const std::string& query, const RowProgress& progress,
                                 std::optional<SqlError>& error) override {
        RowList rows;
        Statement st;
        if (prepareStatement(db_, query, st) != SQLITE_OK) {
            error = lastError();
            return std::nullopt;
        }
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
        Statement st;
        if (prepareStatement(db_, query, st) != SQLITE_OK) {
            error = lastError();
            return nullptr;
        }
        return std::make_unique<SqliteCursor>(std::move(st), [this] { return lastError(); });
    }

    std::unique_ptr<KeyedSource> keyed(const std::string& query, std::optional<SqlError>& error) override {
        auto prepare = [this](const std::string& text, Statement& into) {
            return prepareStatement(db_, text, into) == SQLITE_OK && into;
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
    std::shared_ptr<std::atomic<bool>> damageMark() const override { return damaged_; }

    bool isRowidAlias(const std::string& table, const std::string& column) override {
        const char* type = nullptr;
        int primaryKey = 0;
        if (sqlite3_table_column_metadata(db_, nullptr, table.c_str(), column.c_str(), &type, nullptr, nullptr,
                                          &primaryKey, nullptr) != SQLITE_OK)
            return false;
        if (!primaryKey || !type || upperAscii(type) != "INTEGER")
            return false;
        // The row id only when no other column shares the key.
        Statement st;
        if (prepareStatement(db_, "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0", st) != SQLITE_OK)
            return false;
        sqlite3_bind_text(st.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
        return sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int(st.get(), 0) == 1;
    }

private:
    // What SQLite said of the last failure; a failure that shows the file itself is damaged is
    // noted, so that nothing more is written to it.
    SqlError lastError() {
        const int code = sqlite3_errcode(db_) & 0xFF;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            damaged_->store(true);
        const bool refuses = code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_READONLY ||
                             code == SQLITE_CANTOPEN || code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
                             code == SQLITE_PERM || code == SQLITE_NOMEM;
        return SqlError{sqlite3_errmsg(db_), code == SQLITE_BUSY || code == SQLITE_LOCKED, refuses};
    }

    SqliteHandle handle_;
    sqlite3* db_; // handle_'s, for as long as the connection lives
    // Set by SQLite's own report of damage, or by the full check on its thread (damageMark).
    std::shared_ptr<std::atomic<bool>> damaged_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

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
// --- Connection and statements ----------------------------------------------------------------

bool askRetryInUse() {
    return msgRetryCancel(REG_TR_NOOP("Messages", "The register is in use by another program, which keeps it "
                                                  "locked.\nClose that program, or wait until it is done, and press "
                                                  "Retry; Cancel ends this program."),
                          REG_TR_NOOP("Messages", "Register in Use"));
}

DbConnection CONNECT2DB(const std::string& fileName, bool create, bool* cancelled) {
    DbConnection db;
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec) || create) {
        SqliteHandle handle;
        if (openSqlite(fileName, OpenMode::Create, handle) == SQLITE_OK) {
            sqlite3* raw = handle.get();
            db = std::make_unique<SqliteConnection>(std::move(handle));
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
        }
    }
    if (!db)
        msgInfo(REG_TR_NOOP("Messages", "Database can not be connected!"));
    return db;
}

} // namespace reg
