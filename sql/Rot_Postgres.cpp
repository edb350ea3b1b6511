// The PostgreSQL connection on libpq. Statements go as texts (the simple query protocol); a query's
// rows are read one at a time as they come (single-row mode), a cursor's through a server-side
// cursor in batches; keyed reads are one prepared statement run for each key in a pipeline. Values
// arrive as text and are typed by the column's type on the server.
#include "sql/Rot_Postgres.h"

#include "core/Kit.h"
#include "sql/Statements.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace reg {

namespace {

// Rows a cursor reads from the server at a time: enough that the round trips cost little next to
// the rows, few enough that a batch of wide rows stays a few megabytes. (On 1,000,000 rows of six
// columns, batches of 4,096, 16,384 and 65,536 read alike, within the measurement's noise.)
constexpr int kFetchRows = 16384;

// Keys of a keyed read sent to the server at once, in one pipeline, before their rows are read:
// few enough that the messages fit the socket's buffers (libpq writes them while the server may
// already be answering, and neither waits on the other).
constexpr size_t kKeysPerSync = 256;

// The least time between two tries at opening a lost connection again.
constexpr std::chrono::milliseconds kReopenPause{1000};

// The types whose values are read as numbers, dates or logicals (pg_type's OIDs, fixed since
// PostgreSQL 7); every other type is read as its text.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

// Marked for the translation: the message boxes that show them translate them there.
const char* const kClosed = REG_TR_NOOP("Messages", "The connection to the database server is closed.");
const char* const kLost =
    REG_TR_NOOP("Messages", "The connection to the database server was lost; nothing was saved. Check that the server "
                            "is running and the network is up, then try again: the program will connect again by "
                            "itself.");
const char* const kNotReopened =
    REG_TR_NOOP("Messages", "The connection to the database server was lost and could not be opened again; nothing "
                            "was read or saved. Check that the server is running and the network is up, then try "
                            "again: the program will connect again by itself.");
const char* const kLostTransaction =
    REG_TR_NOOP("Messages", "The connection to the database server was lost in the middle of a transaction: what the "
                            "transaction wrote was not saved. Nothing more is written until the transaction ends.");

const char* const kFailedTransaction = REG_TR_NOOP(
    "Messages", "The transaction had failed on the database server and was rolled back: nothing it wrote was saved.");

// How a column's values are converted.
enum class Conv : std::uint8_t { Integer, Float, Numeric, Logical, Date, Text };

Conv convOf(Oid type) {
    switch (type) {
    case kBool:
        return Conv::Logical;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Conv::Integer;
    case kFloat4:
    case kFloat8:
        return Conv::Float;
    case kNumeric:
        return Conv::Numeric;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return Conv::Date;
    default:
        return Conv::Text;
    }
}

ColumnKind kindOf(Conv c) {
    switch (c) {
    case Conv::Integer:
    case Conv::Float:
    case Conv::Numeric:
        return ColumnKind::Number;
    case Conv::Logical:
        return ColumnKind::Logical;
    case Conv::Date:
        return ColumnKind::Date;
    case Conv::Text:
        break;
    }
    return ColumnKind::Text;
}

std::vector<Conv> convsOf(const PGresult* r) {
    std::vector<Conv> conv;
    for (int c = 0; c < PQnfields(r); ++c)
        conv.push_back(convOf(PQftype(r, c)));
    return conv;
}

std::int64_t parseInteger(std::string_view s) {
    std::int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

double parseReal(std::string_view s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// A float4 or float8 as the server writes it: with an exponent beyond 1e15 and below 1e-4
// ("1e+20", "1.5e-05"), which numberFromText (written for SQLite's "1.0e-05") does not read. The
// scale is the count of decimals once written out in full. "NaN" and "Infinity" read as 0, as
// numberFromText reads any text that is no number.
Number floatNumber(std::string_view s) {
    const size_t e = s.find_first_of("eE");
    if (e == std::string_view::npos)
        return numberFromText(s);
    const std::string_view mantissa = s.substr(0, e);
    int decimals = 0;
    if (const size_t point = mantissa.find('.'); point != std::string_view::npos) {
        size_t end = mantissa.size();
        while (end > point + 1 && mantissa[end - 1] == '0')
            --end;
        decimals = static_cast<int>(end - point - 1);
    }
    std::string_view exp = s.substr(e + 1);
    if (!exp.empty() && exp.front() == '+')
        exp.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    return Number{parseReal(s), std::clamp(decimals - exponent, 0, 127)};
}

// The rows of a result appended to `rows`, each value converted by its column's type; a NULL is
// the empty text, 0, the empty date or false, as the SQLite side gives it.
void appendRows(RowList& rows, const PGresult* r, const std::vector<Conv>& conv, const RowProgress& progress) {
    const int nRows = PQntuples(r);
    const size_t nCols = conv.size();
    for (int row = 0; row < nRows; ++row) {
        for (size_t col = 0; col < nCols; ++col) {
            const int c = static_cast<int>(col);
            const std::string_view v(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
            switch (conv[col]) {
            case Conv::Integer:
                rows.appendNumber(col, integerNumber(parseInteger(v)));
                break;
            case Conv::Float:
                rows.appendNumber(col, floatNumber(v));
                break;
            case Conv::Numeric:
                rows.appendNumber(col, numberFromText(v));
                break;
            case Conv::Logical:
                rows.appendLogical(col, !v.empty() && v[0] == 't');
                break;
            case Conv::Date:
                rows.appendDate(col, dateFromIso(v));
                break;
            case Conv::Text:
                rows.appendText(col, v);
                break;
            }
        }
        rows.endRow();
        if (progress && rows.size() % kProgressRows == 0)
            progress(rows.size());
    }
}

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool succeeded(const PGresult* r) {
    switch (PQresultStatus(r)) { // a null result is PGRES_FATAL_ERROR
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        return true;
    default:
        return false;
    }
}

// libpq's own message on one line: "ERROR:  " or "FATAL:  " in front, line ends and the tabs of its
// second lines, and doubled blanks taken out.
// A message of libpq's as its own lines, each trimmed, for a box that shows long lines cut short.
std::string ownLines(std::string_view m) {
    std::string out;
    while (!m.empty()) {
        const size_t end = std::min(m.find('\n'), m.size());
        const std::string_view line = trimView(m.substr(0, end));
        if (!line.empty())
            out += (out.empty() ? "" : "\n") + std::string(line);
        m.remove_prefix(std::min(end + 1, m.size()));
    }
    return out;
}

std::string oneLine(std::string_view m) {
    m = trimView(m);
    for (std::string_view prefix : {"ERROR:  ", "FATAL:  "})
        if (m.starts_with(prefix))
            m.remove_prefix(prefix.size());
    std::string out;
    for (char c : m) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(blank ? ' ' : c);
    }
    return out;
}

// A query as the body of DECLARE: without its final semicolons.
std::string_view withoutFinalSemicolons(std::string_view q) {
    for (;;) {
        q = trimView(q);
        if (q.empty() || q.back() != ';')
            return q;
        q.remove_suffix(1);
    }
}

// The parameter written ? as the server writes it ($1); a ? inside quotes, quoted names or comments
// stays as it is.
std::string numberedParameter(std::string_view q) {
    std::string out;
    out.reserve(q.size() + 2);
    for (size_t i = 0; i < q.size(); ++i) {
        const char c = q[i];
        if (c == '\'' || c == '"') {
            const size_t end = q.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? q.size() : end + 1;
            out.append(q.substr(i, stop - i));
            i = stop - 1;
        } else if (q.substr(i, 2) == "--") {
            const size_t end = q.find('\n', i);
            const size_t stop = end == std::string_view::npos ? q.size() : end;
            out.append(q.substr(i, stop - i));
            i = stop - 1;
        } else if (q.substr(i, 2) == "/*") {
            const size_t end = q.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? q.size() : end + 2;
            out.append(q.substr(i, stop - i));
            i = stop - 1;
        } else if (c == '?') {
            out += "$1";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A key as the text of a parameter; nullopt for NULL (the empty date, none).
std::optional<std::string> keyText(const Value& key) {
    if (key.isText())
        return key.text();
    if (key.isNumber()) {
        if (!std::isfinite(key.num()))
            return std::nullopt;
        return C2SQL(key, Dialect::Postgres); // a plain decimal, a whole number without ".0"
    }
    if (key.isDate()) {
        const Date d = key.date();
        if (d.isEmpty())
            return std::nullopt;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        return std::string(buf);
    }
    if (key.isLogical())
        return std::string(key.logical() ? "true" : "false");
    return std::nullopt;
}

void ignoreNotice(void*, const char*) {}

// The session settings every statement of the program is written for. cursor_tuple_fraction:
// every cursor of the program is read to its end, so it is planned for all of its rows.
const char* const kSessionSettings = "SET client_encoding TO 'UTF8'; SET datestyle TO ISO, YMD; "
                                     "SET standard_conforming_strings TO on; SET cursor_tuple_fraction TO 1;";

// The connection itself, shared with the cursors and keyed readers made on it (which may outlive
// the SqlConnection: they then find it gone).
class Session {
public:
    explicit Session(PGconn* conn) : conn_(conn) {}
    ~Session() { PQfinish(conn_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PGconn* conn() const { return conn_; }
    bool bad() const { return PQstatus(conn_) == CONNECTION_BAD; }
    PGTransactionStatusType status() const { return PQtransactionStatus(conn_); }
    // Counted up each time the connection is opened again: what was prepared on it is gone.
    std::uint64_t generation() const { return generation_; }
    std::string newName(const char* prefix) { return prefix + std::to_string(++names_); }

    std::int64_t changes = 0;
    bool wrote = false;
    // The connection was lost while a transaction was open: the program still thinks it open.
    bool lostTransaction = false;

    std::optional<std::string> applySettings() {
        Result r(PQexec(conn_, kSessionSettings));
        if (succeeded(r.get()))
            return std::nullopt;
        return oneLine(PQerrorMessage(conn_));
    }

    // Opens the connection again when it was lost; false when that fails too.
    bool reopen() {
        PQreset(conn_);
        if (bad() || applySettings())
            return false;
        ++generation_;
        settle();
        return true;
    }

    // Runs a text and notes whether it left the connection lost in a transaction.
    Result exec(const std::string& text) {
        Result r(PQexec(conn_, text.c_str()));
        settle();
        return r;
    }

    // Runs one or more statements; `onResult` sees each statement's result that succeeded. The
    // first error is given (the server runs nothing after it).
    std::optional<SqlError> run(const std::string& text, const std::function<void(const PGresult*)>& onResult = {}) {
        if (!PQsendQuery(conn_, text.c_str())) {
            settle();
            return errorOf(nullptr);
        }
        std::optional<SqlError> error;
        while (PGresult* raw = PQgetResult(conn_)) {
            Result r(raw);
            switch (PQresultStatus(raw)) {
            case PGRES_COMMAND_OK:
            case PGRES_TUPLES_OK:
            case PGRES_EMPTY_QUERY:
                if (!error) {
                    noteWrite(raw);
                    if (onResult)
                        onResult(raw);
                }
                break;
            case PGRES_COPY_IN:
                PQputCopyEnd(conn_, "COPY FROM STDIN is not supported by the program");
                break;
            case PGRES_COPY_OUT: {
                char* buf = nullptr;
                while (PQgetCopyData(conn_, &buf, 0) > 0)
                    PQfreemem(buf);
                break;
            }
            default:
                if (!error) {
                    error = errorOf(raw);
                    const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
                    failedState = state ? state : "";
                }
                break;
            }
        }
        settle();
        return error;
    }

    // The SQLSTATE of the error run() gave last.
    std::string failedState;

    // What the server (or libpq) said of a failure.
    SqlError errorOf(const PGresult* r) const {
        // The server shutting down, or the link to it failing, says so in a last message before the
        // socket closes: the connection is as good as lost, though libpq does not know it yet.
        const std::string_view lostCode =
            r && PQresultErrorField(r, PG_DIAG_SQLSTATE) ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : "";
        if (bad() || lostCode == "57P01" || lostCode == "57P02" || lostCode == "57P03" || lostCode.starts_with("08"))
            return goneError();
        SqlError e;
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        if (primary && *primary) {
            e.message = primary;
        } else {
            const char* m = r ? PQresultErrorMessage(r) : nullptr;
            e.message = oneLine(m && *m ? m : PQerrorMessage(conn_));
        }
        if (e.message.empty())
            e.message = "The database server gave no reason.";
        const std::string_view code = state ? state : "";
        e.inUse = code == "55P03" || code == "40P01" || code == "40001";
        const std::string_view cls = code.substr(0, 2);
        e.fileRefuses = cls == "08" || cls == "53" || cls == "57" || cls == "58" || cls == "XX" || bad();
        return e;
    }

    // The connection lost, in the words a clerk reads: libpq's reason and the statement say nothing
    // to whoever is at the desk, and the next statement opens the connection again by itself.
    static SqlError goneError() { return SqlError{kLost, false, true, true}; }

    // A keeper of the transaction open around something that may fail: a savepoint before it, rolled
    // back to on failure. Outside a transaction there is none, and a failure ends nothing.
    bool openSavepoint(const std::string& name) {
        if (status() != PQTRANS_INTRANS)
            return false;
        exec("SAVEPOINT " + name);
        return status() == PQTRANS_INTRANS;
    }
    void closeSavepoint(const std::string& name, bool failed) {
        const PGTransactionStatusType s = status();
        if (failed && (s == PQTRANS_INERROR || s == PQTRANS_INTRANS))
            exec("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name);
        else if (!failed && s == PQTRANS_INTRANS)
            exec("RELEASE SAVEPOINT " + name);
    }

    // The status after an exchange: a connection found lost in a transaction is noted.
    void settle() {
        const PGTransactionStatusType s = status();
        if (s == PQTRANS_UNKNOWN) {
            if (wasInTransaction_)
                lostTransaction = true;
            wasInTransaction_ = false;
        } else {
            wasInTransaction_ = s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
        }
    }

    // A write's count of rows, for changes().
    void noteWrite(const PGresult* r) {
        const std::string_view command = PQcmdStatus(const_cast<PGresult*>(r));
        for (std::string_view w : {"INSERT ", "UPDATE ", "DELETE ", "MERGE ", "COPY "})
            if (command.starts_with(w)) {
                wrote = true;
                changes = std::atoll(PQcmdTuples(const_cast<PGresult*>(r)));
                return;
            }
    }

private:
    PGconn* conn_;
    std::uint64_t generation_ = 0;
    unsigned names_ = 0;
    bool wasInTransaction_ = false;
};

// A query read through a server-side cursor, a batch of rows at a time: inside the transaction
// open (and a savepoint, so that a failure leaves the transaction usable), or in a transaction of
// its own that ends with the reading.
class BatchReader {
public:
    explicit BatchReader(const std::shared_ptr<Session>& session)
        : session_(session), generation_(session->generation()) {}
    ~BatchReader() { finish(); }
    BatchReader(const BatchReader&) = delete;
    BatchReader& operator=(const BatchReader&) = delete;

    // Declares the cursor and gives the first batch; none after an error, then undone.
    Result open(std::string_view query, std::optional<SqlError>& error) {
        Session& s = *session_.lock();
        name_ = s.newName("reg_c");
        std::string text;
        switch (s.status()) {
        case PQTRANS_IDLE:
            mode_ = Mode::Own;
            text = "BEGIN;";
            break;
        case PQTRANS_INTRANS:
            mode_ = s.openSavepoint(name_) ? Mode::Savepoint : Mode::Plain;
            break;
        default:
            mode_ = Mode::Plain; // an aborted transaction: the server says so
            break;
        }
        // A line end before each semicolon added: a query may end in a "--" comment.
        text += "DECLARE " + name_ + " NO SCROLL CURSOR FOR " + std::string(withoutFinalSemicolons(query)) +
                "\n;FETCH FORWARD " + std::to_string(kFetchRows) + " FROM " + name_;
        open_ = true;
        return take(s.exec(text), error);
    }

    // The next batch; none at the end (the cursor then closed) or after an error (then undone).
    Result next(std::optional<SqlError>& error) {
        if (!open_)
            return nullptr;
        if (!full_) {
            finish();
            return nullptr;
        }
        const std::shared_ptr<Session> s = session_.lock();
        if (!s || s->generation() != generation_ || s->bad()) {
            error = s ? (s->bad() ? s->goneError() : SqlError{kClosed, false, true}) : SqlError{kClosed, false, true};
            open_ = false;
            return nullptr;
        }
        return take(s->exec("FETCH FORWARD " + std::to_string(kFetchRows) + " FROM " + name_), error);
    }

    // Closes the cursor and ends what it opened; nothing when the connection was lost meanwhile.
    void finish() {
        if (!open_)
            return;
        open_ = false;
        const std::shared_ptr<Session> s = session_.lock();
        if (!s || s->generation() != generation_ || s->bad())
            return;
        switch (mode_) {
        case Mode::Own:
            if (s->status() != PQTRANS_IDLE)
                s->exec("CLOSE " + name_ + "; COMMIT");
            break;
        case Mode::Savepoint:
            if (s->status() == PQTRANS_INTRANS)
                s->exec("CLOSE " + name_ + "; RELEASE SAVEPOINT " + name_);
            break;
        case Mode::Plain:
            s->exec("CLOSE " + name_);
            break;
        }
    }

private:
    enum class Mode { Own, Savepoint, Plain };

    Result take(Result r, std::optional<SqlError>& error) {
        const std::shared_ptr<Session> s = session_.lock();
        if (PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
            full_ = PQntuples(r.get()) == kFetchRows;
            return r;
        }
        error = s->errorOf(r.get());
        open_ = false;
        if (!s->bad()) {
            if (mode_ == Mode::Own && s->status() != PQTRANS_IDLE)
                s->exec("ROLLBACK");
            else if (mode_ == Mode::Savepoint)
                s->closeSavepoint(name_, true);
        }
        return nullptr;
    }

    std::weak_ptr<Session> session_;
    std::uint64_t generation_;
    std::string name_;
    Mode mode_ = Mode::Plain;
    bool open_ = false;
    bool full_ = false;
};

class PgCursor final : public CursorSource {
public:
    explicit PgCursor(const std::shared_ptr<Session>& session) : reader_(session) {}

    bool open(const std::string& query, std::optional<SqlError>& error) {
        batch_ = reader_.open(query, error);
        if (!batch_)
            return false;
        for (int c = 0; c < PQnfields(batch_.get()); ++c)
            storages_.push_back(storageOf(PQftype(batch_.get(), c)));
        return true;
    }

    bool next(std::optional<SqlError>& error) override {
        while (batch_) {
            if (++row_ < PQntuples(batch_.get()))
                return true;
            batch_.reset();
            batch_ = reader_.next(error);
            row_ = -1;
        }
        return false;
    }
    Storage storage(int col) const override {
        return PQgetisnull(batch_.get(), row_, col) ? Storage::Null : storages_[static_cast<size_t>(col)];
    }
    std::int64_t integer(int col) const override {
        if (storages_[static_cast<size_t>(col)] == Storage::Integer)
            return parseInteger(text(col));
        const double d = real(col);
        if (!(d > -9.2e18 && d < 9.2e18))
            return std::isnan(d)
                       ? 0
                       : (d < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(d);
    }
    double real(int col) const override {
        switch (storages_[static_cast<size_t>(col)]) {
        case Storage::Integer:
            return static_cast<double>(parseInteger(text(col)));
        case Storage::Real:
            return parseReal(text(col));
        default:
            return numberFromText(text(col)).value;
        }
    }
    std::string_view text(int col) const override {
        return {PQgetvalue(batch_.get(), row_, col), static_cast<size_t>(PQgetlength(batch_.get(), row_, col))};
    }

private:
    static Storage storageOf(Oid type) {
        switch (convOf(type)) {
        case Conv::Integer:
            return Storage::Integer;
        case Conv::Float:
        case Conv::Numeric:
            return Storage::Real;
        default:
            return Storage::Text;
        }
    }

    BatchReader reader_;
    Result batch_;
    int row_ = -1;
    std::vector<Storage> storages_;
};

class PgKeyed final : public KeyedSource {
public:
    PgKeyed(const std::shared_ptr<Session>& session, std::string text, std::string name, std::vector<Conv> conv)
        : session_(session), text_(std::move(text)), name_(std::move(name)), conv_(std::move(conv)),
          generation_(session->generation()) {}
    ~PgKeyed() override {
        const std::shared_ptr<Session> s = session_.lock();
        if (s && !s->bad() && s->generation() == generation_ &&
            (s->status() == PQTRANS_IDLE || s->status() == PQTRANS_INTRANS))
            s->exec("DEALLOCATE " + name_);
    }

    std::optional<SqlError> read(const std::vector<Value>& keys, RowList& rows) override {
        if (rows.columnCount() == 0)
            for (Conv c : conv_)
                rows.addColumn(kindOf(c));
        if (keys.empty())
            return std::nullopt;
        const std::shared_ptr<Session> s = session_.lock();
        if (!s)
            return SqlError{kClosed, false, true};
        if (s->bad())
            return s->goneError();
        PGconn* conn = s->conn();
        if (s->generation() != generation_) { // opened again: prepared again
            const bool guarded = s->openSavepoint(name_);
            Result r(PQprepare(conn, name_.c_str(), text_.c_str(), 0, nullptr));
            s->settle();
            const bool failed = PQresultStatus(r.get()) != PGRES_COMMAND_OK;
            if (guarded && !s->bad())
                s->closeSavepoint(name_, failed);
            if (failed)
                return s->errorOf(r.get());
            generation_ = s->generation();
        }
        // In the transaction open, a savepoint keeps it usable if a read fails; outside one, the
        // keys of more than one pipeline are read in one transaction, as they are in one on SQLite.
        const PGTransactionStatusType status = s->status();
        const std::string savepoint = status == PQTRANS_INTRANS ? "reg_keyed" : "";
        const bool own = status == PQTRANS_IDLE && keys.size() > kKeysPerSync;
        if (!PQenterPipelineMode(conn))
            return s->errorOf(nullptr);
        std::optional<SqlError> error;
        for (size_t from = 0; from < keys.size() && !error; from += kKeysPerSync) {
            const size_t to = std::min(keys.size(), from + kKeysPerSync);
            if (from == 0 && !savepoint.empty())
                sendCommand(conn, "SAVEPOINT " + savepoint);
            if (from == 0 && own)
                sendCommand(conn, "BEGIN");
            for (size_t k = from; k < to; ++k) {
                const std::optional<std::string> key = keyText(keys[k]);
                const char* value = key ? key->c_str() : nullptr;
                PQsendQueryPrepared(conn, name_.c_str(), 1, &value, nullptr, nullptr, 0);
            }
            if (to == keys.size() && !savepoint.empty())
                sendCommand(conn, "RELEASE SAVEPOINT " + savepoint);
            if (to == keys.size() && own)
                sendCommand(conn, "COMMIT");
            if (!PQpipelineSync(conn)) {
                error = s->errorOf(nullptr);
                break;
            }
            error = collect(*s, rows);
        }
        PQexitPipelineMode(conn);
        s->settle();
        if (error && !s->bad()) {
            if (!savepoint.empty())
                s->closeSavepoint(savepoint, true);
            else if (own && s->status() != PQTRANS_IDLE)
                s->exec("ROLLBACK");
        }
        return error;
    }

private:
    static void sendCommand(PGconn* conn, const std::string& text) {
        PQsendQueryParams(conn, text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    }

    // The results of one pipeline, up to its sync: the rows of each key in turn, or the first error.
    std::optional<SqlError> collect(Session& s, RowList& rows) {
        std::optional<SqlError> error;
        bool lastWasEnd = false; // two ends in a row: nothing more is coming
        for (;;) {
            PGresult* raw = PQgetResult(s.conn());
            if (!raw) {
                if (lastWasEnd || s.bad())
                    break;
                lastWasEnd = true;
                continue;
            }
            lastWasEnd = false;
            Result r(raw);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_PIPELINE_SYNC)
                break;
            if (status == PGRES_TUPLES_OK)
                appendRows(rows, raw, conv_, {});
            else if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_ABORTED && !error)
                error = s.errorOf(raw);
        }
        if (!error && s.bad())
            error = s.goneError();
        return error;
    }

    std::weak_ptr<Session> session_;
    std::string text_, name_;
    std::vector<Conv> conv_;
    std::uint64_t generation_;
};

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* conn) : s_(std::make_shared<Session>(conn)) {}

    Dialect dialect() const override { return Dialect::Postgres; }

    std::string where() const override {
        const char* db = PQdb(s_->conn());
        const char* host = PQhost(s_->conn());
        const char* port = PQport(s_->conn());
        std::string w = std::string("the database ") + (db ? db : "") + " on the server " + (host ? host : "");
        if (port && *port && std::strcmp(port, "5432") != 0)
            w += std::string(" (port ") + port + ")";
        return w;
    }

    std::optional<std::string> refusal(std::string_view, bool checkMoved) override {
        if (!checkMoved || !s_->bad())
            return std::nullopt;
        // Tried at most once a second: the statements of one save or load that follow a failed
        // try are turned away at once, not each after a wait as long as the connect timeout.
        const auto now = std::chrono::steady_clock::now();
        if (!(triedAt_ && now - *triedAt_ < kReopenPause)) {
            if (s_->reopen()) {
                triedAt_.reset();
                return std::nullopt;
            }
            triedAt_ = std::chrono::steady_clock::now();
        }
        return std::string(kNotReopened);
    }

    std::optional<SqlError> execute(const std::string& statements) override {
        Session& s = *s_;
        if (s.bad())
            return s.goneError();
        const std::string word = firstSqlWord(statements);
        const bool control = isTransactionControl(word);
        if (s.lostTransaction) {
            // The program's transaction ended with the connection: its rollback is done already, its
            // commit cannot be, and nothing is written meanwhile (it would not be in the transaction).
            if (word == "ROLLBACK" || word == "ABORT") {
                s.lostTransaction = false;
                return std::nullopt;
            }
            if (word == "COMMIT" || word == "END")
                s.lostTransaction = false;
            return SqlError{kLostTransaction, false, true, true};
        }
        // The server ends a transaction that failed with a rollback, even when asked to commit, and
        // says nothing: that is no commit. (Each statement's savepoint keeps that from happening;
        // this is the net under it.)
        if ((word == "COMMIT" || word == "END") && s.status() == PQTRANS_INERROR) {
            s.exec("ROLLBACK");
            return SqlError{kFailedTransaction, false, false};
        }
        // Inside a transaction, the statements in a savepoint of their own: when one fails, the
        // transaction is as it was before them, and goes on (the server would abort all of it). The
        // savepoint is set apart: a text that does not even parse runs none of its own statements.
        const bool guarded = !control && s.openSavepoint("reg_s");
        const std::int64_t changesBefore = s.changes;
        const bool idle = s.status() == PQTRANS_IDLE;
        std::optional<SqlError> error = s.run(guarded ? statements + "\n;RELEASE SAVEPOINT reg_s" : statements);
        // A connection found lost at a BEGIN outside any transaction ran nothing and held nothing:
        // opened again, the BEGIN runs once more, so a server restarted since the last statement
        // costs the clerk nothing. A write is never run twice: whether it reached the server before
        // the connection went is not known.
        if (error && error->connectionLost && idle && (word == "BEGIN" || word == "START") && s.reopen())
            error = s.run(statements);
        if (error && guarded && s.failedState == "42601" && !s.bad()) {
            // A text that does not parse ran nothing; alone, it says what is wrong with it rather than
            // with the release after it ("at end of input", not "at or near ;").
            s.exec("ROLLBACK TO SAVEPOINT reg_s");
            error = s.run(statements);
            if (!error)
                s.exec("RELEASE SAVEPOINT reg_s");
        }
        if (error) {
            s.changes = changesBefore;
            if (guarded && !s.bad())
                s.closeSavepoint("reg_s", true);
        }
        return error;
    }

    // Read in single-row mode: the server streams the rows while they are converted, one row held
    // at a time, never the whole result besides the list. Measured on 1,000,000 rows of six columns
    // (integer, two varchars, date, numeric, boolean) over the Unix socket: 0.50 s, against 0.76 s
    // through the batches of a server-side cursor (which cursor() uses, as it must leave the
    // connection free between rows), 0.84 s for psql -A -t and 3.9 s for psql.
    std::optional<RowList> query(const std::string& query, const RowProgress& progress,
                                 std::optional<SqlError>& error) override {
        // A SELECT outside any transaction that found the connection lost is run once more on it
        // opened again: it wrote nothing, and nothing of a transaction went with the connection
        // (a query that writes, INSERT ... RETURNING, is never run twice).
        const bool idle = s_->status() == PQTRANS_IDLE && firstSqlWord(query) == "SELECT";
        std::optional<RowList> rows = queryOnce(query, progress, error);
        if (!rows && error && error->connectionLost && idle && s_->reopen()) {
            error.reset();
            rows = queryOnce(query, progress, error);
        }
        return rows;
    }

    std::unique_ptr<CursorSource> cursor(const std::string& query, std::optional<SqlError>& error) override {
        if (s_->bad()) {
            error = s_->goneError();
            return nullptr;
        }
        auto cursor = std::make_unique<PgCursor>(s_);
        if (!cursor->open(query, error))
            return nullptr;
        return cursor;
    }

    std::unique_ptr<KeyedSource> keyed(const std::string& query, std::optional<SqlError>& error) override {
        // Preparing writes nothing: outside any transaction, a connection found lost is opened
        // again and the statement prepared once more on it.
        const bool idle = s_->status() == PQTRANS_IDLE;
        std::unique_ptr<KeyedSource> source = keyedOnce(query, error);
        if (!source && error && error->connectionLost && idle && s_->reopen()) {
            error.reset();
            source = keyedOnce(query, error);
        }
        return source;
    }

    bool inTransaction() const override {
        const PGTransactionStatusType t = s_->status();
        return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || s_->lostTransaction;
    }
    std::int64_t changes() const override { return s_->changes; }

    std::int64_t lastInsertId() override {
        Session& s = *s_;
        if (s.bad())
            return 0;
        // A session that used no sequence yet has no lastval(): 0, and the transaction open stays usable.
        const bool guarded = s.status() == PQTRANS_INTRANS;
        std::int64_t id = 0;
        const std::optional<SqlError> error =
            s.run(guarded ? "SAVEPOINT reg_l; SELECT lastval(); RELEASE SAVEPOINT reg_l" : "SELECT lastval()",
                  [&](const PGresult* r) {
                      if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
                          id = parseInteger(PQgetvalue(r, 0, 0));
                  });
        if (error && guarded && !s.bad())
            s.closeSavepoint("reg_l", true);
        return error ? 0 : id;
    }

    bool isRowidAlias(const std::string&, const std::string&) override { return false; }
    bool wroteAnything() const override { return s_->wrote; }
    bool connectionLost() const override { return s_->bad() || s_->lostTransaction; }

private:
    // One run of the query, as query() gives it.
    std::optional<RowList> queryOnce(const std::string& query, const RowProgress& progress,
                                     std::optional<SqlError>& error) {
        Session& s = *s_;
        if (s.bad()) {
            error = s.goneError();
            return std::nullopt;
        }
        const bool guarded = !isTransactionControl(firstSqlWord(query)) && s.openSavepoint("reg_q");
        if (!PQsendQuery(s.conn(), query.c_str())) {
            s.settle();
            error = s.errorOf(nullptr);
            if (guarded && !s.bad())
                s.closeSavepoint("reg_q", true);
            return std::nullopt;
        }
        PQsetSingleRowMode(s.conn());
        // The rows of the first statement that gives rows (as SQLite runs only the first statement).
        RowList rows;
        std::vector<Conv> conv;
        bool haveRows = false, rowsDone = false;
        while (PGresult* raw = PQgetResult(s.conn())) {
            Result r(raw);
            switch (PQresultStatus(raw)) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK: // after a statement's last row, with none of its own
                if (!haveRows) {
                    conv = convsOf(raw);
                    for (Conv c : conv)
                        rows.addColumn(kindOf(c));
                    haveRows = true;
                }
                if (!rowsDone && !error)
                    appendRows(rows, raw, conv, progress);
                if (PQresultStatus(raw) == PGRES_TUPLES_OK) {
                    rowsDone = true;
                    s.noteWrite(raw); // INSERT ... RETURNING
                }
                break;
            case PGRES_COMMAND_OK:
            case PGRES_EMPTY_QUERY:
                s.noteWrite(raw);
                break;
            default:
                if (!error)
                    error = s.errorOf(raw);
                break;
            }
        }
        s.settle();
        if (guarded && !s.bad())
            s.closeSavepoint("reg_q", error.has_value());
        if (error)
            return std::nullopt;
        return rows;
    }

    // One preparation of the keyed read, as keyed() gives it.
    std::unique_ptr<KeyedSource> keyedOnce(const std::string& query, std::optional<SqlError>& error) {
        Session& s = *s_;
        if (s.bad()) {
            error = s.goneError();
            return nullptr;
        }
        const std::string text = numberedParameter(query);
        const std::string name = s.newName("reg_k");
        const bool guarded = s.openSavepoint(name);
        Result prepared(PQprepare(s.conn(), name.c_str(), text.c_str(), 0, nullptr));
        Result described;
        if (PQresultStatus(prepared.get()) == PGRES_COMMAND_OK)
            described.reset(PQdescribePrepared(s.conn(), name.c_str()));
        s.settle();
        const PGresult* failed = PQresultStatus(prepared.get()) != PGRES_COMMAND_OK    ? prepared.get()
                                 : PQresultStatus(described.get()) != PGRES_COMMAND_OK ? described.get()
                                                                                       : nullptr;
        if (failed)
            error = s.errorOf(failed);
        if (guarded && !s.bad())
            s.closeSavepoint(name, failed != nullptr);
        if (failed)
            return nullptr;
        return std::make_unique<PgKeyed>(s_, text, name, convsOf(described.get()));
    }

    std::shared_ptr<Session> s_;
    // When opening the connection again last failed; none since it last succeeded.
    std::optional<std::chrono::steady_clock::time_point> triedAt_;
};

} // namespace

ServerConnect connectPostgres(const ServerTarget& target, const std::string& password) {
    ServerConnect out;
    // Blanks around the connection string are no part of it (a target from the command line keeps them).
    const std::string conninfo(trimView(target.connection));

    // Settings libpq cannot read are told as such, not as a server that cannot be reached.
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
    if (!options) {
        out.message =
            translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The connection settings are not valid: %1"),
                           oneLine(parseError ? parseError : "out of memory"));
        PQfreemem(parseError);
        return out;
    }
    bool timeoutGiven = std::getenv("PGCONNECT_TIMEOUT") != nullptr;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val && std::strcmp(o->keyword, "connect_timeout") == 0)
            timeoutGiven = true;
    PQconninfoFree(options);

    // Entries before dbname give way to the target's own; the password after it overrides.
    std::vector<const char*> keys{"fallback_application_name"}, values{"associates"};
    if (!timeoutGiven) {
        keys.push_back("connect_timeout");
        values.push_back("10");
    }
    if (!conninfo.empty()) {
        keys.push_back("dbname");
        values.push_back(conninfo.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn) {
        out.message =
            translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The database server could not be reached: %1."),
                           std::string("out of memory"));
        return out;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string said = oneLine(PQerrorMessage(conn));
        out.needsPassword = PQconnectionNeedsPassword(conn);
        // The server answered (its FATAL message) or asked for a password: it refused the login;
        // libpq's message alone: it was never reached.
        const bool answered = out.needsPassword || said.find("FATAL:") != std::string::npos;
        out.message =
            translatedWith(kMessageContext,
                           answered ? REG_TR_NOOP("Messages", "The database server refused the login:\n%1")
                                    : REG_TR_NOOP("Messages", "The database server could not be reached:\n%1"),
                           ownLines(PQerrorMessage(conn)));
        PQfinish(conn);
        return out;
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    auto db = std::make_unique<PostgresConnection>(conn);
    Result r(PQexec(conn, kSessionSettings));
    if (!succeeded(r.get())) {
        out.message = translatedWith(
            kMessageContext, REG_TR_NOOP("Messages", "The database server did not accept the session's settings: %1"),
            oneLine(PQerrorMessage(conn)));
        return out;
    }
    out.db = std::move(db);
    return out;
}

} // namespace reg
