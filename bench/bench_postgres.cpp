// The associate list opened from a PostgreSQL server, against psql reading the same query to
// /dev/null. The register of the asked size is generated as an SQLite file and moved, once, into a
// database of its own on the server (the move timed and printed). Then, in rounds of one process,
// each in a new random order (bench/Rounds.h): the program's load of the list (queryRows and the
// first screen's cells); psql run as a child on the list's query (the floor the target names), on
// COPY of it, and on SELECT 1 (its own start); and the least libpq client, in this process. Each is
// timed as wall time and as CPU time: this process's own, or psql's through the rusage of its
// children. The server's CPU counts in neither and is shown apart. Also the peak memory of one load
// against the bytes of the rows it keeps, and psql's. Usage: bench_postgres --rows=N
// --server="host=… user=… dbname=postgres" [--data=FOLDER] [--rounds=N] [--seed=N] [--samples]
// [--smoke].
#include "Measure.h"
#include "appdata/MoveRegister.h"
#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "bench/Options.h"
#include "bench/Rounds.h"
#include "logic/BrowseLoad.h"
#include "logic/BrowseState.h"
#include "logic/RowOrder.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "sql/Statements.h"
#include "util/Rotinas.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace reg::bench {

namespace {

namespace fs = std::filesystem;

// The list's first screen as the grid asks for it: the rows of one fetch, every column.
constexpr std::size_t kScreenRows = BrowseRows::kBlockRows;
// The target: the list open within this many times psql's wall time, at a million rows.
constexpr double kTarget = 1.5;

CountingKit gKit;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_postgres: %s\n", why.c_str());
    std::exit(1);
}

// CPU time of a process of this machine (user and system, and optionally that of its children it
// has waited for), from /proc/PID/stat, in seconds; none when it cannot be read (a remote server).
// Its resolution is the clock tick.
std::optional<double> processCpu(long pid, bool children) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return std::nullopt;
    // The fields after the command's name, which may hold blanks, in brackets.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string w; rest >> w;)
        f.push_back(w);
    if (f.size() < 15)
        return std::nullopt;
    // Fields 14 to 17 of stat (utime, stime, cutime, cstime) are 11 to 14 after the name.
    double ticks = std::stod(f[11]) + std::stod(f[12]);
    if (children)
        ticks += std::stod(f[13]) + std::stod(f[14]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long parentOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return 0;
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    return parent;
}

double childrenCpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The first value of a query's first row as a number, or none after an error.
std::optional<double> scalar(SqlConnection* db, const std::string& query) {
    std::optional<SqlError> error;
    const std::optional<RowList> rows = db->query(query, {}, error);
    if (!rows || rows->empty() || rows->columnCount() == 0)
        return std::nullopt;
    return rows->kind(0) == ColumnKind::Number ? rows->numberAt(0, 0) : numberFromText(rows->textView(0, 0)).value;
}

DbConnection connectOrFail(const std::string& target) {
    ServerConnect c = connectPostgres(parseServerTarget(target));
    if (!c.db)
        fail("cannot connect to " + target + ": " + c.message);
    return std::move(c.db);
}

void executeOrFail(SqlConnection* db, const std::string& statement) {
    if (const std::optional<SqlError> e = db->execute(statement))
        fail(statement + ": " + e->message);
}

// psql itself: the folder of the server's programs first, as Debian's psql in PATH is a Perl
// wrapper whose own start would be timed as part of the floor.
std::string findPsql() {
    std::vector<std::string> places;
    if (const char* bin = std::getenv("REG_PG_BIN"))
        places.push_back(std::string(bin) + "/psql");
    places.push_back("/usr/lib/postgresql/15/bin/psql");
    if (const char* path = std::getenv("PATH")) {
        std::istringstream dirs(path);
        for (std::string d; std::getline(dirs, d, ':');)
            places.push_back(d + "/psql");
    }
    for (const std::string& p : places)
        if (::access(p.c_str(), X_OK) == 0)
            return p;
    fail("psql was found neither in /usr/lib/postgresql/15/bin nor in PATH");
}

// One run of psql: how it ended and what it cost.
struct ChildRun {
    bool ok = false;
    double wall = 0;
    double cpu = 0;    // user and system, from the rusage of the children waited for
    double maxRss = 0; // bytes
};

bool readAll(int fd, void* to, std::size_t n) {
    for (auto* p = static_cast<char*>(to); n > 0;) {
        const ssize_t got = ::read(fd, p, n);
        if (got <= 0)
            return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void* from, std::size_t n) {
    for (const auto* p = static_cast<const char*>(from); n > 0;) {
        const ssize_t put = ::write(fd, p, n);
        if (put <= 0)
            return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// psql is started by a small process forked before the bench holds anything: a process's peak
// resident memory (ru_maxrss) counts that of the process it was started from, so a psql started by
// the bench itself would show the bench's loaded rows as its own. The launcher times each run from
// before the start to after the wait, and takes its CPU from the rusage of its children.
class Launcher {
public:
    Launcher() {
        int request[2], report[2];
        if (::pipe2(request, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0)
            fail("cannot make the launcher's pipes");
        pid_ = ::fork();
        if (pid_ < 0)
            fail("cannot start the launcher");
        if (pid_ == 0) {
            ::close(request[1]);
            ::close(report[0]);
            serve(request[0], report[1]);
            ::_exit(0);
        }
        ::close(request[0]);
        ::close(report[1]);
        to_ = request[1];
        from_ = report[0];
    }
    ~Launcher() {
        ::close(to_);
        ::close(from_);
        ::waitpid(pid_, nullptr, 0);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Runs `argv` with its standard output into the file `output`.
    ChildRun run(const std::vector<std::string>& argv, const std::string& output) {
        std::string message = output + '\0';
        for (const std::string& a : argv)
            message += a + '\0';
        const std::uint32_t size = static_cast<std::uint32_t>(message.size());
        ChildRun run;
        if (!writeAll(to_, &size, sizeof size) || !writeAll(to_, message.data(), size) ||
            !readAll(from_, &run, sizeof run))
            fail("the launcher is gone");
        return run;
    }

private:
    static void serve(int in, int out) {
        for (std::uint32_t size = 0; readAll(in, &size, sizeof size);) {
            std::string message(size, '\0');
            if (!readAll(in, message.data(), size))
                break;
            std::vector<char*> args;
            for (std::size_t at = message.find('\0') + 1; at < message.size(); at = message.find('\0', at) + 1)
                args.push_back(message.data() + at);
            args.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, message.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
            ChildRun run;
            const double cpu0 = childrenCpu();
            const double wall0 = clockSeconds(CLOCK_MONOTONIC);
            pid_t pid = 0;
            int status = 0;
            rusage usage{};
            const bool waited = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0 &&
                                ::wait4(pid, &status, 0, &usage) == pid;
            run.wall = clockSeconds(CLOCK_MONOTONIC) - wall0;
            run.cpu = childrenCpu() - cpu0;
            posix_spawn_file_actions_destroy(&actions);
            run.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.maxRss = static_cast<double>(usage.ru_maxrss) * 1024;
            if (!writeAll(out, &run, sizeof run))
                break;
        }
    }

    pid_t pid_ = 0;
    int to_ = -1;
    int from_ = -1;
};

// Untimed measures of each sample of a figure: the list's peak resident growth, its growth once
// loaded and the bytes it holds, or psql's peak resident memory; the server backend's CPU.
struct Measures {
    std::vector<double> peakGrowth{}, growth{}, held{}, serverCpu{};
};

// The least any client of the server does for the list's rows, in this process: the same query on
// a connection of its own opened once (its backend as warm as the program's), the rows received
// into one result as libpq gives them, each key read as an integer and each name's bytes counted.
class LibpqFloor {
public:
    explicit LibpqFloor(const std::string& target) : conn_(PQconnectdb(target.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK)
            fail("the floor cannot connect: " + std::string(PQerrorMessage(conn_)));
    }
    ~LibpqFloor() { PQfinish(conn_); }
    LibpqFloor(const LibpqFloor&) = delete;
    LibpqFloor& operator=(const LibpqFloor&) = delete;

    long backend() const { return PQbackendPID(conn_); }

    // The rows read; none after an error.
    std::optional<std::size_t> read(const std::string& query) {
        PGresult* r = PQexec(conn_, query.c_str());
        std::optional<std::size_t> rows;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQnfields(r) == 2) {
            const int n = PQntuples(r);
            for (int i = 0; i < n; ++i) {
                const char* key = PQgetvalue(r, i, 0);
                std::int64_t k = 0;
                std::from_chars(key, key + PQgetlength(r, i, 0), k);
                sink_ += static_cast<std::uint64_t>(k) + static_cast<std::uint64_t>(PQgetlength(r, i, 1));
            }
            rows = static_cast<std::size_t>(n);
        }
        PQclear(r);
        return rows;
    }
    std::uint64_t sink() const { return sink_; }

private:
    PGconn* conn_;
    std::uint64_t sink_ = 0;
};

// Every cell of the first screen, as the grid shows them.
std::vector<std::string> firstScreen(const BrowseState& s) {
    std::vector<std::string> cells;
    const std::size_t rows = std::min(kScreenRows, s._ARETURN_SQL.size());
    for (std::size_t r = 1; r <= rows; ++r)
        for (std::size_t c = 1; c <= s._AGRIDFIELDS.size(); ++c)
            cells.push_back(GRID_QUERY(s, r, c));
    return cells;
}

// What the bench's database on the server holds, and how it came to.
struct Prepared {
    std::string target;
    std::optional<Sample> move; // none when the database was reused
};

// The database bench_associates_<rows> on the server, holding the generated register: reused when
// it holds every row, else made anew and filled by the program's own move from the SQLite file.
Prepared prepareDatabase(const std::string& server, const fs::path& data, std::size_t rows) {
    const std::string name = "bench_associates_" + std::to_string(rows);
    Prepared p{server + " dbname=" + name, std::nullopt};
    DbConnection admin = connectOrFail(server);
    const std::optional<double> exists =
        scalar(admin.get(), "SELECT count(*) FROM pg_database WHERE datname='" + name + "'");
    if (!exists)
        fail("cannot ask the server for its databases");
    if (*exists > 0) {
        DbConnection db = connectOrFail(p.target);
        const std::optional<double> held = scalar(db.get(), "SELECT CASE WHEN to_regclass('associate') IS NULL THEN -1 "
                                                            "ELSE (SELECT count(*) FROM associate) END");
        if (held && *held == static_cast<double>(rows))
            return p;
        db.reset();
        executeOrFail(admin.get(), "DROP DATABASE " + name + " WITH (FORCE)");
    }
    executeOrFail(admin.get(), "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'");

    const fs::path file = associateFolder(data, rows) / kRegisterFileName;
    DbConnection source = CONNECT2DB(file.string());
    if (!source)
        fail("cannot open " + file.string());
    DbConnection target = connectOrFail(p.target);
    std::printf("moving the register of %zu associates to %s...\n", rows, name.c_str());
    std::fflush(stdout);
    const double cpu0 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall0 = clockSeconds(CLOCK_MONOTONIC);
    const MoveResult moved = moveRegister(source.get(), target.get());
    const double wall1 = clockSeconds(CLOCK_MONOTONIC);
    const double cpu1 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    if (!moved.ok)
        fail("the move failed: " + moved.message);
    if (moved.tables.empty() || moved.tables[0].onServer != static_cast<std::int64_t>(rows))
        fail("the move did not bring every associate");
    p.move = Sample{cpu1 - cpu0, wall1 - wall0};
    return p;
}

} // namespace

} // namespace reg::bench

int main(int argc, char** argv) {
    using namespace reg;
    using namespace reg::bench;
    const Options options = readOptions(argc, argv, kServerOption | kSamplesOption, {});
    const fs::path& data = options.data;
    const std::size_t rows = options.rows;
    const int rounds = options.rounds;
    const bool smoke = options.smoke, samples = options.samples;
    const std::string& server = options.server;
    const int warmups = smoke ? 0 : 1;
    Launcher launcher; // first, while the process is small
    setKit(&gKit);
    fs::create_directories(data);

    const Prepared prepared = prepareDatabase(server, data, rows);
    {
        // The state a database in use is in after autovacuum has been by: the visibility map set
        // and the statistics taken, so that the plan does not change under the rounds. The test
        // server commits without waiting for its log, and a row whose commit is not yet on disk is
        // not marked visible to all: the log is flushed first (CHECKPOINT), or VACUUM would leave
        // every row to be fetched from the table, as no server in use would.
        DbConnection db = connectOrFail(prepared.target);
        const double wall0 = clockSeconds(CLOCK_MONOTONIC);
        executeOrFail(db.get(), "CHECKPOINT");
        executeOrFail(db.get(), "VACUUM (ANALYZE) associate");
        std::printf("VACUUM (ANALYZE) associate: %.0f ms (untimed)\n", (clockSeconds(CLOCK_MONOTONIC) - wall0) * 1e3);
    }
    if (gKit.messages)
        fail("the program showed a message while the register was made ready");

    // The program as it opens the list: the register on the server, the dictionary opened once.
    const fs::path folder = data / "postgres";
    fs::create_directories(folder);
    fs::current_path(folder);
    setRegisterTarget(parseRegisterTarget(prepared.target));
    DSQLite* d = MYDATABASE();
    if (!d || !d->oDb_ || gKit.messages)
        fail("the register on the server could not be opened as the program opens it");
    SqlConnection* db = d->oDb_.get();
    BrowseState s;
    if (!openBrowse(s, "Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1, 1920, 1080))
        fail("the list could not be opened");
    const std::optional<std::size_t> keyCol = keyColumn(s), nameCol = orderColumn(s);
    if (!keyCol || !nameCol)
        fail("the list has no key or no ordering column");

    // One load, watched: the statements it sends are the floor's query and the keyed read.
    std::vector<std::string> sent;
    const SqlObserver previous = setSqlObserver([&sent](const std::string& text) { sent.push_back(text); });
    s._ARETURN_SQL = queryRows(s);
    const std::vector<std::string> screen = firstScreen(s);
    setSqlObserver(previous);
    std::string listQuery, keyedQuery;
    for (const std::string& t : sent) {
        if (t.starts_with("SELECT") && t.find(" ORDER BY ") != std::string::npos && listQuery.empty())
            listQuery = t;
        else if (t.starts_with("SELECT") && t.find("=?") != std::string::npos && keyedQuery.empty())
            keyedQuery = t;
    }
    if (listQuery.empty() || keyedQuery.empty())
        fail("the load sent no query of the list's rows or no keyed read");
    if (s._ARETURN_SQL.size() != rows || gKit.messages)
        fail("the list did not load every row");
    for (const std::string& cell : screen)
        if (cell.empty())
            fail("a cell of the first screen is empty");

    // The floor: psql reading the same query, its rows written nowhere. Beside it, psql streaming
    // the same rows out as the server sends them (COPY), which holds none and writes each at once.
    const std::string psql = findPsql();
    const std::string body(listQuery.substr(0, listQuery.find_last_not_of("; ") + 1));
    auto psqlCommand = [&](const std::string& query) {
        return std::vector<std::string>{psql, "-X", "-A", "-t", "-q", "-d", prepared.target, "-c", query};
    };
    const std::vector<std::string> floorCommand = psqlCommand(listQuery);
    const std::vector<std::string> copyCommand = psqlCommand("COPY (" + body + ") TO STDOUT");
    const std::vector<std::string> startCommand = psqlCommand("SELECT 1;");
    // Once, untimed: the rows psql writes to a file are the list's rows, in the same order. The
    // server gives them in the bytes' order of the names (the test server collates by C.UTF-8); the
    // list holds them in reading order, rows of equal names as the server gave them. So psql's rows
    // are put in reading order here by the program's own comparison, stably, and then compared row
    // by row: a list in any other order, or with other rows, still fails.
    for (const auto& [command, bar] : {std::pair{&floorCommand, '|'}, std::pair{&copyCommand, '\t'}}) {
        const fs::path out = folder / "psql-rows.txt";
        if (!launcher.run(*command, out.string()).ok)
            fail("psql failed on " + command->back());
        std::ifstream in(out);
        std::vector<std::pair<std::string, std::string>> psqlRows; // key, name
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(bar);
            if (psqlRows.size() >= rows || at == std::string::npos)
                fail("psql gave more rows than the list, or a line of one column, for " + command->back());
            psqlRows.emplace_back(line.substr(0, at), line.substr(at + 1));
        }
        if (psqlRows.size() != rows)
            fail("psql gave " + std::to_string(psqlRows.size()) + " rows, the list " + std::to_string(rows));
        std::stable_sort(psqlRows.begin(), psqlRows.end(),
                         [](const auto& a, const auto& b) { return compareReading(a.second, b.second) < 0; });
        for (std::size_t r = 0; r < rows; ++r) {
            const std::string key = std::to_string(static_cast<std::int64_t>(s._ARETURN_SQL.numberAt(r, *keyCol)));
            if (psqlRows[r].first != key || psqlRows[r].second != s._ARETURN_SQL.textView(r, *nameCol))
                fail("row " + std::to_string(r + 1) +
                     " of psql in reading order is not the list's: " + psqlRows[r].first + bar + psqlRows[r].second);
        }
        fs::remove(out);
    }
    s._ARETURN_SQL = BrowseRows{};

    // The server's side, where this machine can see it: the program's backend, and the postmaster
    // whose children's CPU grows by that of psql's backend once it has ended and been waited for.
    long backend = 0;
    if (const std::optional<double> pid = scalar(db, "SELECT pg_backend_pid()"))
        backend = static_cast<long>(*pid);
    const long postmaster = backend ? parentOf(backend) : 0;
    const bool seeServer = processCpu(backend, false) && processCpu(postmaster, true);

    int messagesBefore = 0;
    double rssBefore = kNone, serverBefore = 0;
    bool warming = false;
    std::vector<std::string> cells;
    // The figures in the order they are printed in, and the measures of each beside it.
    constexpr std::size_t kProgram = 0, kFloor = 1, kLeast = 2, kCopy = 3, kStart = 4;
    std::vector<Figure> figures(5);
    std::vector<Measures> measures(5);
    Figure& program = figures[kProgram];
    Figure& floor = figures[kFloor];
    Figure& least = figures[kLeast];
    Figure& copy = figures[kCopy];
    Figure& start = figures[kStart];
    Measures& programMeasures = measures[kProgram];
    Measures& leastMeasures = measures[kLeast];
    program.label = "list open (queryRows + first screen)";
    program.before = [&] {
        s._ARETURN_SQL = BrowseRows{};
        malloc_trim(0);
        rssBefore = resetPeakResident() ? statusBytes("VmRSS:") : kNone;
        messagesBefore = gKit.messages;
        serverBefore = processCpu(backend, false).value_or(0);
    };
    program.run = [&] {
        s._ARETURN_SQL = queryRows(s);
        cells = firstScreen(s);
    };
    program.after = [&]() -> std::string {
        const double peak = statusBytes("VmHWM:");
        const double now = statusBytes("VmRSS:");
        if (gKit.messages != messagesBefore)
            return "the program showed a message";
        const BrowseRows& list = s._ARETURN_SQL;
        if (list.size() != rows)
            return "the list holds " + std::to_string(list.size()) + " rows, not " + std::to_string(rows);
        if (cells != screen)
            return "the first screen is not the one read before the rounds";
        if (list.blocksFetched() != 1 || list.failedFetches() != 0)
            return "the first screen took " + std::to_string(list.blocksFetched()) + " fetches, not one";
        if (!warming) {
            programMeasures.peakGrowth.push_back(peak - rssBefore);
            programMeasures.growth.push_back(now - rssBefore);
            programMeasures.held.push_back(static_cast<double>(list.bytesHeld()));
            if (seeServer)
                programMeasures.serverCpu.push_back(processCpu(backend, false).value_or(0) - serverBefore);
        }
        // Let go before psql runs, so that the machine's memory is the same for every figure.
        s._ARETURN_SQL = BrowseRows{};
        return "";
    };
    // psql is timed by the launcher that waits for it.
    bool psqlRan = false;
    auto psqlFigure = [&](Figure& f, Measures& m, const char* label, const std::vector<std::string>& command) {
        f.label = label;
        f.timedRun = [&, command] {
            const double before = seeServer ? processCpu(postmaster, true).value_or(0) : 0;
            const ChildRun run = launcher.run(command, "/dev/null");
            psqlRan = run.ok;
            if (!run.ok)
                return Sample{kNone, kNone};
            if (!warming) {
                m.peakGrowth.push_back(run.maxRss);
                if (seeServer) {
                    // psql's backend ends after psql: waited for, untimed, until the postmaster
                    // has reaped it.
                    ::usleep(100'000);
                    m.serverCpu.push_back(processCpu(postmaster, true).value_or(0) - before);
                }
            }
            return Sample{run.cpu, run.wall};
        };
        f.after = [&psqlRan] { return std::string(psqlRan ? "" : "psql failed"); };
    };
    LibpqFloor libpq(prepared.target);
    const long libpqBackend = seeServer ? libpq.backend() : 0;
    std::optional<std::size_t> leastRows;
    least.label = "floor: libpq, one result, in process";
    least.before = [&] {
        malloc_trim(0);
        rssBefore = resetPeakResident() ? statusBytes("VmRSS:") : kNone;
        serverBefore = processCpu(libpqBackend, false).value_or(0);
    };
    least.run = [&] { leastRows = libpq.read(listQuery); };
    least.after = [&]() -> std::string {
        const double peak = statusBytes("VmHWM:");
        if (leastRows != rows)
            return "the floor did not read every row";
        if (!warming) {
            leastMeasures.peakGrowth.push_back(peak - rssBefore);
            if (seeServer)
                leastMeasures.serverCpu.push_back(processCpu(libpqBackend, false).value_or(0) - serverBefore);
        }
        return "";
    };
    psqlFigure(floor, measures[kFloor], "floor: psql -c <query>", floorCommand);
    psqlFigure(copy, measures[kCopy], "psql COPY (<query>) TO STDOUT", copyCommand);
    psqlFigure(start, measures[kStart], "psql start and connect (SELECT 1)", startCommand);
    // The list and its two floors run one after another, in that order, wherever a round puts
    // them, so that its ratios to them come from samples moments apart; the references (COPY,
    // psql's start) each run alone.
    for (Figure* f : {&program, &floor, &least})
        f->group = "list";

    const RoundsRun run = runRounds(figures, {
                                                 .program = "bench_postgres",
                                                 .rounds = rounds,
                                                 .warmups = warmups,
                                                 .seed = options.seed,
                                                 .beforeRound = [&warming](bool w) { warming = w; },
                                             });
    volatile std::uint64_t keep = libpq.sink(); // the floor's reading must not be optimised away
    (void)keep;

    std::printf("\nPostgreSQL list figures at %zu rows (%s, after %d warm-up round%s)%s\n", rows,
                orderOfRounds(rounds, options.seed).c_str(), warmups, warmups == 1 ? "" : "s",
                smoke ? " (smoke run: not a timing)" : "");
    std::printf("  load before: %s\n  load after:  %s\n", run.loadBefore.c_str(), run.loadAfter.c_str());
    std::printf("  the list's query: %s\n", listQuery.c_str());
    std::printf("  the first screen's keyed read (%zu rows x %zu columns, one pipelined fetch): %s\n",
                std::min(kScreenRows, rows), s._AGRIDFIELDS.size(), keyedQuery.c_str());
    std::printf("  psql: %s -X -A -t -q -d \"%s\" -c \"...\" > /dev/null\n", psql.c_str(), prepared.target.c_str());
    if (prepared.move)
        std::printf("  move of the register (moveRegister): %.0f ms wall, %.0f ms CPU of this process\n",
                    prepared.move->wall * 1e3, prepared.move->cpu * 1e3);
    else
        std::printf("  move of the register: the database held every row already (reused, not moved)\n");
    std::printf("  CPU: this process's own for the list, psql's own for psql; the server's CPU counts in neither "
                "(shown apart below)\n");

    std::printf("  %-40s %21s %21s\n", "figure, ms (min / median)", "CPU", "wall");
    bool refused = false;
    for (const Figure& f : figures) {
        if (!f.failure.empty()) {
            std::printf("  %-40s REFUSED: %s\n", f.label.c_str(), f.failure.c_str());
            refused = true;
            continue;
        }
        std::printf("  %-40s", f.label.c_str());
        printMinMedian(series(f.samples, cpuTime, 1e3), 10, 2);
        printMinMedian(series(f.samples, wallTime, 1e3), 10, 2);
        std::printf("\n");
    }
    if (samples)
        for (const Figure& f : figures) {
            std::printf("  %-40s", f.label.c_str());
            for (const Sample& x : f.samples)
                std::printf(" %.2f/%.2f", x.cpu * 1e3, x.wall * 1e3);
            std::printf("  (ms CPU/wall, round by round)\n");
        }
    if (refused)
        return 1;

    // Ratios round by round. psql's COPY, and psql less its start and connection, are references,
    // not floors: both still count a start that the list, on its open connection, does not pay.
    const bool judged = rows >= 1'000'000 && !smoke;
    bool fault = false;
    enum class Base { Target, Floor, Reference };
    std::printf("  %-40s %21s %21s\n", "ratio (min / median)", "CPU", "wall");
    auto ratio = [&](const char* label, const Figure& base, Base kind) {
        const std::vector<double> cpu = ratioSeries(program.samples, base.samples, cpuTime),
                                  wall = ratioSeries(program.samples, base.samples, wallTime);
        const bool below = !smoke && kind != Base::Reference && (minOf(cpu) < 1 || minOf(wall) < 1);
        fault = fault || below;
        std::printf("  %-40s", label);
        printMinMedian(cpu, 10, 3);
        printMinMedian(wall, 10, 3);
        // A ratio below 1 in any round means the base is no floor: the target is then not judged.
        if (kind == Base::Target)
            std::printf("  target wall <= %.1f: %s", kTarget,
                        !judged                     ? "judged at 1,000,000 rows"
                        : below                     ? "no result (measuring fault)"
                        : medianOf(wall) <= kTarget ? "met"
                                                    : "MISSED");
        std::printf("%s\n", below ? "  BELOW ITS FLOOR" : kind == Base::Reference ? "  (reference)" : "");
    };
    ratio("list open / psql", floor, Base::Target);
    ratio("list open / libpq floor", least, Base::Floor);
    ratio("list open / psql COPY", copy, Base::Reference);
    std::vector<double> lessStart;
    for (std::size_t r = 0; r < program.samples.size(); ++r)
        lessStart.push_back(program.samples[r].wall / (floor.samples[r].wall - start.samples[r].wall));
    std::printf("  %-40s %10s %10s %10.3f %10.3f  (reference)\n", "list open / (psql less its start)", "", "",
                minOf(lessStart), medianOf(lessStart));
    if (fault)
        std::printf("  MEASURING FAULT: the list measured below a floor in some round: those ratios are no result\n");

    std::vector<double> growth;
    for (std::size_t i = 0; i < programMeasures.peakGrowth.size(); ++i)
        growth.push_back(programMeasures.peakGrowth[i] / programMeasures.held[i]);
    auto mb = [](std::vector<double> v) {
        for (double& x : v)
            x /= 1e6;
        return v;
    };
    std::printf("  memory, MB (min / median)\n");
    std::printf("  %-40s %10.1f %10.1f\n", "list open: peak resident growth", minOf(mb(programMeasures.peakGrowth)),
                medianOf(mb(programMeasures.peakGrowth)));
    std::printf("  %-40s %10.1f %10.1f\n", "list open: resident growth, list loaded", minOf(mb(programMeasures.growth)),
                medianOf(mb(programMeasures.growth)));
    std::printf("  %-40s %10.1f %10.1f\n", "the list's rows held (bytesHeld)", minOf(mb(programMeasures.held)),
                medianOf(mb(programMeasures.held)));
    std::printf("  %-40s %10.2f %10.2f  (2 would be the rows held twice)\n", "peak growth / rows held", minOf(growth),
                medianOf(growth));
    std::printf("  %-40s %10.1f %10.1f\n", "libpq floor: peak resident growth", minOf(mb(leastMeasures.peakGrowth)),
                medianOf(mb(leastMeasures.peakGrowth)));
    for (const auto& [i, label] :
         {std::pair{kFloor, "psql max resident: the query"}, std::pair{kCopy, "psql max resident: COPY"},
          std::pair{kStart, "psql max resident: SELECT 1"}})
        std::printf("  %-40s %10.1f %10.1f\n", label, minOf(mb(measures[i].peakGrowth)),
                    medianOf(mb(measures[i].peakGrowth)));
    if (seeServer) {
        std::printf("  server backend CPU, ms (min / median; in clock ticks of %.0f ms)\n",
                    1e3 / static_cast<double>(sysconf(_SC_CLK_TCK)));
        for (const std::size_t i : {kProgram, kLeast, kFloor, kCopy, kStart})
            std::printf("  %-40s %10.0f %10.0f%s\n", figures[i].label.c_str(), minOf(measures[i].serverCpu) * 1e3,
                        medianOf(measures[i].serverCpu) * 1e3,
                        i == kProgram || i == kLeast ? "" : "  (its start included)");
    } else {
        std::printf("  server backend CPU: not measured (the server's processes are not visible here)\n");
    }
    return 0;
}
