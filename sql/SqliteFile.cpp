// SQLite's operations on whole files (online backup, integrity check, a file's tables), on
// connections opened here with the program's settings, and the one opening of a SQLite file that
// the register's connection (Rot_SqLite) uses too.
#include "sql/SqliteFile.h"

#include "sql/Connection.h"
#include "sql/SqliteHandle.h"
#include "util/OwnerOnly.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <chrono>
#include <csignal>
#include <thread>

namespace reg {

namespace {

// How long a write waits for another process's lock before it fails with "database is locked".
constexpr int kBusyTimeoutMs = 3000;

// Pages copied per step: small enough for the screen to stay painted between steps, large enough
// that the steps cost nothing next to the copying.
constexpr int kPagesPerStep = 2048;

// Steps of SQLite's virtual machine between two ticks of a check.
constexpr int kTickInstructions = 100000;

// How often another program's write is waited for before a copy starts (each wait the busy
// timeout long), and how many pauses of 100 ms a copy takes for its locks once under way.
constexpr int kStartTries = 10;
constexpr int kBusyRounds = 300;

struct BackupFinisher {
    void operator()(sqlite3_backup* b) const { sqlite3_backup_finish(b); }
};
using Backup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

int flagsOf(OpenMode mode) {
    switch (mode) {
    case OpenMode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case OpenMode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case OpenMode::Create:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    return SQLITE_OPEN_READONLY;
}

// The kind of a result code, exactly as given (an extended code is of no kind but Other).
FileFault faultOf(int rc) {
    switch (rc) {
    case SQLITE_OK:
        return FileFault::None;
    case SQLITE_FULL:
        return FileFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return FileFault::CannotWrite;
    case SQLITE_IOERR:
        return FileFault::DiskError;
    case SQLITE_CORRUPT:
        return FileFault::Damaged;
    case SQLITE_NOTADB:
        return FileFault::NotADatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileFault::Locked;
    default:
        return FileFault::Other;
    }
}

FileStatus statusOf(int rc) {
    return {faultOf(rc), sqlite3_errstr(rc)};
}

// The first row's first column of a query as text ("" when it has no row); none when the query
// fails, with SQLite's code in `rc` (SQLITE_OK otherwise).
std::optional<std::string> firstText(sqlite3* db, const std::string& sql, int& rc) {
    Statement st;
    rc = prepareStatement(db, sql, st);
    if (rc != SQLITE_OK)
        return std::nullopt;
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        const unsigned char* t = sqlite3_column_text(st.get(), 0);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
        return std::string();
    }
    return std::nullopt;
}

std::optional<std::vector<SchemaObject>> schemaObjectsOf(sqlite3* db) {
    assert(db && "a schema is read from a SQLite database");
    Statement st;
    if (prepareStatement(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\';",
                         st) != SQLITE_OK)
        return std::nullopt;
    std::vector<SchemaObject> objects;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st.get(), col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        objects.push_back({text(0), text(1)});
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return objects;
}

int tickOf(void* tick) {
    (*static_cast<const std::function<void()>*>(tick))();
    return 0; // never interrupts
}

// SQLite's online backup of `source` into `dest`, step by step to its end. At another program's
// lock it pauses 100 ms and goes on, `busyRounds` times at most (none: it stops at the first).
// Gives the last step's code: SQLITE_DONE when the copy is complete.
int runBackup(sqlite3* dest, sqlite3* source, const CopyProgress& progress, int busyRounds) {
    Backup b(sqlite3_backup_init(dest, "main", source, "main"));
    if (!b)
        return sqlite3_errcode(dest);
    int rc;
    int rounds = 0;
    do {
        rc = sqlite3_backup_step(b.get(), kPagesPerStep);
        if (progress) {
            const int total = sqlite3_backup_pagecount(b.get());
            progress(total > 0 ? double(total - sqlite3_backup_remaining(b.get())) / total : 0.0);
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++rounds > busyRounds)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    return rc;
}

// The copy of `source` into the new file `into`, as copyDatabase says.
FileStatus copyToFile(sqlite3* source, const std::filesystem::path& into, const CopyProgress& progress) {
    assert(source && "a copy is made of a SQLite database");
    SqliteHandle dest;
    int rc = openSqlite(into.string(), OpenMode::Create, dest);
    if (rc != SQLITE_OK)
        return statusOf(rc);
    sqlite3_exec(dest.get(), "PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
    // The copy would otherwise start over at each write of another program, and might never end.
    const bool own = sqlite3_get_autocommit(source) != 0;
    if (own) {
        for (int tries = 0; tries < kStartTries; ++tries) {
            rc = sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
            if (rc != SQLITE_BUSY)
                break;
            sqlite3_exec(source, "ROLLBACK;", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            sqlite3_exec(source, "ROLLBACK;", nullptr, nullptr, nullptr);
            return statusOf(rc);
        }
    }
    // Ends the read transaction on every way out, after the copy is closed.
    struct EndRead {
        sqlite3* db;
        bool own;
        ~EndRead() {
            if (own)
                sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        }
    } endRead{source, own};
    rc = runBackup(dest.get(), source, progress, kBusyRounds);
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    // Closed here, so that a failure to close is told; a handle that does not close is let go
    // by the closer's own way, which never fails.
    sqlite3* copy = dest.release();
    rc = sqlite3_close(copy);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(copy);
        return statusOf(rc);
    }
    return {};
}

} // namespace

class SqliteFile {
public:
    SqliteHandle db;
};

void SqliteFileCloser::operator()(SqliteFile* file) const {
    delete file;
}

int openSqlite(const std::string& file, OpenMode mode, SqliteHandle& handle) {
    // Past the file-size limit the system would end the process in the middle of a write; ignored,
    // the write fails with an error like a full disk, and the user is told.
    std::signal(SIGXFSZ, SIG_IGN);
    // SQLite makes a new file with the umask's modes (0644 under the usual one), and its journals
    // and WAL take the file's own: a register made here is its owner's alone from its first byte
    // (made empty, which SQLite takes as a new database), so that no other account can open it,
    // even in the moment before a chmod. An existing file keeps its mode (the start-up narrows it).
    if (mode == OpenMode::Create && !file.empty() && file != ":memory:") {
        const int fd = createOwnerOnly(file, O_WRONLY | O_EXCL);
        if (fd >= 0)
            ::close(fd);
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flagsOf(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    handle.reset(raw); // a handle is given even on failure, and must be closed
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        // A trigger or a view the program never made (a file from elsewhere, one planted beside
        // the register's own tables) would run on every save or read: none runs. The program makes
        // neither, so nothing of its own is lost.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        // A commit deletes its journal; unless the folder is synced after that, a power cut can
        // bring the journal back, and the next open rolls the saved commit back. EXTRA syncs the
        // folder then (the rest of what a commit needs is synced under FULL already).
        sqlite3_exec(raw, "PRAGMA synchronous=EXTRA;", nullptr, nullptr, nullptr);
        // A row that names another table's record (a member's enrolment) is refused when that record
        // is not there, and the record cannot go while it is named: SQLite checks it only when asked.
        sqlite3_exec(raw, "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    }
    return rc;
}

int prepareStatement(sqlite3* db, const std::string& sql, Statement& st) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    st.reset(raw);
    return rc;
}

SqliteFilePtr openSqliteFile(const std::filesystem::path& file, OpenMode mode, FileStatus& status) {
    SqliteFilePtr out(new SqliteFile);
    const int rc = openSqlite(file.string(), mode, out->db);
    status = statusOf(rc);
    if (rc != SQLITE_OK)
        out.reset();
    return out;
}

std::optional<std::string> checkIntegrity(SqliteFile& file, bool thorough, const std::function<void()>& tick,
                                          FileStatus& status) {
    sqlite3* db = file.db.get();
    if (tick)
        sqlite3_progress_handler(db, kTickInstructions, tickOf, const_cast<std::function<void()>*>(&tick));
    int rc;
    std::optional<std::string> finding =
        firstText(db, thorough ? "PRAGMA integrity_check(1);" : "PRAGMA quick_check(1);", rc);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    status = statusOf(rc);
    return finding;
}

std::optional<std::vector<std::string>> tableColumns(SqliteFile& file, const std::string& table) {
    Statement st;
    if (prepareStatement(file.db.get(), "PRAGMA table_info(" + table + ");", st) != SQLITE_OK)
        return std::nullopt;
    std::vector<std::string> columns;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st.get(), 1);
        columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    }
    return columns;
}

std::optional<std::int64_t> rowCount(SqliteFile& file, const std::string& table) {
    int rc;
    const std::optional<std::string> n = firstText(file.db.get(), "SELECT count(*) FROM " + table + ";", rc);
    if (!n)
        return std::nullopt;
    return std::stoll(*n);
}

std::optional<std::string> brokenReference(SqliteFile& file) {
    int rc;
    return firstText(file.db.get(), "PRAGMA foreign_key_check;", rc);
}

std::optional<std::vector<SchemaObject>> schemaObjects(SqliteFile& file) {
    return schemaObjectsOf(file.db.get());
}

std::optional<std::vector<SchemaObject>> schemaObjects(const SqlConnection& db) {
    return schemaObjectsOf(sqliteHandle(&db));
}

FileStatus readSchema(SqliteFile& file) {
    int rc;
    firstText(file.db.get(), "SELECT count(*) FROM sqlite_master;", rc);
    return statusOf(rc);
}

FileStatus copyDatabase(const SqlConnection& from, const std::filesystem::path& into, const CopyProgress& progress) {
    return copyToFile(sqliteHandle(&from), into, progress);
}

FileStatus copyDatabase(SqliteFile& from, const std::filesystem::path& into, const CopyProgress& progress) {
    return copyToFile(from.db.get(), into, progress);
}

FileStatus copyIntoConnection(SqliteFile& from, const SqlConnection& into, const CopyProgress& progress) {
    sqlite3* dest = sqliteHandle(&into);
    assert(dest && "a copy is put into a SQLite database");
    const int rc = runBackup(dest, from.db.get(), progress, 0);
    return rc == SQLITE_DONE ? FileStatus{} : statusOf(rc);
}

namespace {

// A name as SQL writes an identifier: in double quotes, any quote in it doubled.
std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// "a.x = b.x AND a.y = b.y" (or with `op` in place of "="), for each name.
std::string eachColumn(const std::vector<std::string>& names, const char* op) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty())
            out += " AND ";
        out += "m." + quotedName(n) + " " + op + " o." + quotedName(n);
    }
    return out;
}

} // namespace

std::optional<TableDifference> compareTable(SqliteFile& file, const std::filesystem::path& other,
                                            const std::string& table, const std::vector<std::string>& key,
                                            const std::vector<std::string>& columns) {
    assert(!key.empty() && !columns.empty() && "rows are matched by a key and compared by their columns");
    sqlite3* db = file.db.get();
    {
        Statement attach;
        if (prepareStatement(db, "ATTACH DATABASE ?1 AS other;", attach) != SQLITE_OK)
            return std::nullopt;
        sqlite3_bind_text(attach.get(), 1, other.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(attach.get()) != SQLITE_DONE)
            return std::nullopt;
    }
    // Detached on every way out; each count's statement is finalised by then.
    struct Detach {
        sqlite3* db;
        ~Detach() { sqlite3_exec(db, "DETACH DATABASE other;", nullptr, nullptr, nullptr); }
    } detach{db};
    auto count = [&](const std::string& sql) -> std::optional<std::int64_t> {
        int rc;
        const std::optional<std::string> n = firstText(db, sql, rc);
        if (!n || n->empty())
            return std::nullopt;
        return std::stoll(*n);
    };
    const std::string here = "main." + quotedName(table) + " AS m", there = "other." + quotedName(table) + " AS o";
    const std::string sameKey = eachColumn(key, "=");
    const std::optional<std::int64_t> onlyHere = count(
        "SELECT count(*) FROM " + here + " WHERE NOT EXISTS (SELECT 1 FROM " + there + " WHERE " + sameKey + ");");
    const std::optional<std::int64_t> onlyThere = count(
        "SELECT count(*) FROM " + there + " WHERE NOT EXISTS (SELECT 1 FROM " + here + " WHERE " + sameKey + ");");
    const std::optional<std::int64_t> different = count("SELECT count(*) FROM " + here + " JOIN " + there + " ON " +
                                                        sameKey + " WHERE NOT (" + eachColumn(columns, "IS") + ");");
    if (!onlyHere || !onlyThere || !different)
        return std::nullopt;
    return TableDifference{*onlyHere, *onlyThere, *different};
}

std::optional<std::int64_t> replaceTableRows(SqliteFile& from, SqliteFile& into, const std::string& table,
                                             const std::vector<std::string>& columns, FileStatus& status) {
    assert(!columns.empty() && "a row is copied by its columns");
    sqlite3* source = from.db.get();
    sqlite3* dest = into.db.get();
    std::string names, marks;
    for (const std::string& c : columns) {
        names += (names.empty() ? "" : ", ") + quotedName(c);
        marks += marks.empty() ? "?" : ", ?";
    }
    // Rolled back on every way out but the commit, after the statements below are finalised.
    struct Rollback {
        sqlite3* db;
        bool armed = false;
        ~Rollback() {
            if (armed)
                sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        }
    } rollback{dest};
    Statement read, write;
    auto fail = [&](int rc) -> std::optional<std::int64_t> {
        status = statusOf(rc);
        return std::nullopt;
    };
    int rc = prepareStatement(source, "SELECT " + names + " FROM " + quotedName(table) + ";", read);
    if (rc != SQLITE_OK)
        return fail(rc);
    rc = sqlite3_exec(dest, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    rollback.armed = true;
    rc = sqlite3_exec(dest, ("DELETE FROM " + quotedName(table) + ";").c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    rc = prepareStatement(dest, "INSERT INTO " + quotedName(table) + " (" + names + ") VALUES (" + marks + ");", write);
    if (rc != SQLITE_OK)
        return fail(rc);
    std::int64_t copied = 0;
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
        rc = sqlite3_step(write.get());
        if (rc != SQLITE_DONE)
            return fail(rc);
        sqlite3_reset(write.get());
        ++copied;
    }
    if (rc != SQLITE_DONE)
        return fail(rc);
    read.reset();
    write.reset();
    rc = sqlite3_exec(dest, "COMMIT;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    rollback.armed = false;
    status = {};
    return copied;
}

} // namespace reg
