// The register's backups, checks and restores.
#include "appdata/Backups.h"

#include "appdata/Audit.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "appdata/Schema.h"
#include "appdata/UserRules.h"
#include "core/Kit.h"
#include "sql/Connection.h"
#include "sql/SqliteFile.h"
#include "util/OwnerOnly.h"
#include "util/Rotinas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace reg {

namespace {

// The words of a step's failure are in the language the program speaks (they go whole into the
// screens' sentences), translated here under this context; SQLite's own words and file names stay
// as they are inside them.
constexpr const char* kContext = "Backups";

std::string words(const char* text) {
    return kit().translate(kContext, text);
}
std::string wordsWith(const char* text, const std::vector<std::string>& arguments) {
    return translatedWith(kContext, text, arguments);
}

// Empty until setBackupClock fills it, and backupNow then falls back to the system time. Backup
// names, the retention months and the daily check all take their time from backupNow, so one
// replaced clock moves them together.
BackupClock gClock;
// The open connection knows just its own writes. restoreIntoRegister sets this before it drops
// that connection, otherwise sessionWrote would answer false after a restore.
bool gWroteBefore = false; // writes of connections closed in this session (a restore's reopening)

// A failure of SQLite's in words for the user; one of no kind of its own in SQLite's words.
std::string sqliteWords(const FileStatus& status) {
    switch (status.fault) {
    case FileFault::DiskFull:
        return words(REG_TR_NOOP("Backups", "the disk is full"));
    case FileFault::CannotWrite:
        return words(REG_TR_NOOP("Backups", "the folder cannot be written to"));
    case FileFault::DiskError:
        return words(REG_TR_NOOP("Backups", "the disk could not be written to (a disk error, or the disk is full)"));
    case FileFault::Damaged:
    case FileFault::NotADatabase:
        return words(REG_TR_NOOP("Backups", "the file is damaged"));
    case FileFault::Locked:
        return words(REG_TR_NOOP("Backups", "another program keeps the register locked"));
    case FileFault::None:
    case FileFault::Other:
        break;
    }
    return status.sqliteText;
}

// Returns true when fsync reports that the data reached the disk. A folder is synced as well as a
// file, because a new or renamed entry is stored in the folder and could be lost in a power cut
// although the file's contents were written.
bool syncPath(const fs::path& p, bool folder) {
    const int fd = ::open(p.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The program's tables and their stored columns, as the dictionary registers them.
std::vector<TableDesc> programTables() {
    // A throwaway dictionary that is filled but never connected to a file. The tables are copied
    // out because they would vanish with it at the end of the function.
    DSQLite d;
    registerSchema(d);
    return {d.aTables.begin(), d.aTables.end()};
}

// The tables every register has had from its first version. A table the program has gained since
// (the users' roles, the audit trail, the classes and what they hold) may be missing from a register
// or a backup an earlier version wrote: it is made, empty, when the register is opened.
bool inEveryRegister(const std::string& table) {
    return table == "Associate" || table == "Activity_Table" || table == "User";
}

std::string missingTable(SqliteFile& file) {
    for (const TableDesc& t : programTables()) {
        const std::optional<std::vector<std::string>> read = tableColumns(file, t.cTable);
        if (!read)
            return words(REG_TR_NOOP("Backups", "its tables cannot be read"));
        const std::vector<std::string>& columns = *read;
        if (columns.empty() && !inEveryRegister(t.cTable))
            continue;
        if (columns.empty())
            return wordsWith(REG_TR_NOOP("Backups", "it has no table %1: it is not a register of this program"),
                             {t.cTable});
        for (const FieldDesc& f : t.aFields)
            if (!f.lVirtual && std::none_of(columns.begin(), columns.end(),
                                            [&](const std::string& c) { return equalsIgnoreCase(c, f.cName); }))
                return wordsWith(
                    REG_TR_NOOP("Backups", "its table %1 has no column %2: it is not a register of this program"),
                    {t.cTable, f.cName});
    }
    return "";
}

// SQLite's check of an open file, in words for the user: "" for a file in good order.
// The check's verdict in a clerk's words; what SQLite found goes to `details`, whole, for whoever
// supports the office (its findings name pages and b-tree routines, which tell a clerk nothing).
std::string integrityProblem(SqliteFile& c, bool thorough, const Progress& progress, std::string& details) {
    FileStatus status;
    const std::function<void()> tick = progress ? std::function<void()>([&] { progress(-1); }) : nullptr;
    const std::optional<std::string> verdict = checkIntegrity(c, thorough, tick, status);
    if (!verdict) {
        details = status.sqliteText;
        return status.fault == FileFault::NotADatabase ? words(REG_TR_NOOP("Backups", "it is not a database file"))
                                                       : words(REG_TR_NOOP("Backups", "it is damaged"));
    }
    if (*verdict == "ok")
        return "";
    details = wordsWith(REG_TR_NOOP("Backups", "SQLite finds:\n%1"), {*verdict});
    return words(REG_TR_NOOP("Backups", "it is damaged"));
}

std::string registerName() {
    return fs::path(registerFileName()).filename().string();
}

// A hidden file beside the register: for "reg.db" it is ".reg.db.in-use". Its existence alone is
// the message; it has no contents.
fs::path markFile() {
    return registerFile().parent_path() / ("." + registerName() + ".in-use");
}

fs::path journalOf(const fs::path& file) {
    return fs::path(file.string() + "-journal");
}

// The good copy a replacement of a damaged register puts in its place; while it is there, the
// replacement is not finished.
fs::path replacementOf(const fs::path& register_) {
    return fs::path(register_.string() + ".restoring");
}

// The note left when the full check found the register damaged: the next start checks it fully
// again before it is used, since the quick check does not see every damage the full one does.
fs::path damageNote() {
    return registerFile().parent_path() / ("." + registerName() + ".damage-found");
}

// True when a register set aside as damaged is beside the register's place.
bool damagedRegisterAside(const fs::path& register_) {
    const std::string prefix = register_.filename().string() + ".damaged-";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(register_.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefix))
            return true;
    return false;
}

std::function<void(const char*)> gReplaceStep;

// Writes a copy by `copy` (which gives "" when it is done, or why it is not) under a temporary
// name beside `target`, checks it, then gives it its name: an interrupted copy is never taken for
// a complete one, and a file at `target` is never replaced. A failed copy leaves nothing behind.
SafetyOutcome writeChecked(const fs::path& target, const Progress& progress,
                           const std::function<std::string(const fs::path& part)>& copy) {
    SafetyOutcome out{target, ""};
    const fs::path part = fs::path(target.string() + ".part");
    std::error_code ec;
    if (fs::exists(target, ec)) {
        out.problem = words(REG_TR_NOOP("Backups", "a file of that name is already there"));
        return out;
    }
    fs::remove(part, ec);
    auto fail = [&](const std::string& why) {
        std::error_code ignored;
        fs::remove(part, ignored);
        out.problem = why;
        return out;
    };
    if (const std::string why = copy(part); !why.empty())
        return fail(why);
    if (!syncPath(part, false))
        return fail(words(REG_TR_NOOP("Backups", "the disk could not be written to")));
    const FileCheck check =
        checkRegisterFile(part, false, progress ? Progress([&](double) { progress(-1); }) : Progress());
    if (!check.ok())
        return fail(wordsWith(REG_TR_NOOP("Backups", "the copy did not pass its check: %1"), {check.problem}));
    // link() never replaces a file that appeared meanwhile, unlike rename().
    if (::link(part.c_str(), target.c_str()) != 0)
        return fail(errno == EEXIST ? words(REG_TR_NOOP("Backups", "a file of that name is already there"))
                                    : words(REG_TR_NOOP("Backups", "the copy could not be named")));
    fs::remove(part, ec);
    syncPath(target.parent_path(), true);
    return out;
}

} // namespace

fs::path registerFile() {
    std::error_code ec;
    const fs::path absolute = fs::absolute(registerFileName(), ec);
    // Symbolic links are resolved as far as the path exists, so backups, mark and journals are
    // looked for beside the real file. This also works when the register has not been created yet;
    // if resolving fails, the plain absolute path is used.
    const fs::path file = fs::weakly_canonical(absolute, ec);
    return ec ? absolute : file;
}

fs::path backupFolder() {
    return registerFile().parent_path() / "Backups";
}

// Returns the clock it replaces, so a test can put it back afterwards.
BackupClock setBackupClock(BackupClock clock) {
    return std::exchange(gClock, std::move(clock));
}

std::time_t backupNow() {
    return gClock ? gClock() : std::time(nullptr);
}

Stamp stampOf(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // Local time, with the C library's offsets removed: tm_year counts from 1900 and tm_mon from
    // 0, so 124 and 2 become 2024 and 3.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string stampText(const Stamp& s) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", s.day, s.month, s.year, s.hour, s.minute);
    return text;
}

// For "reg.db" at 14:07:09 on 5 March 2024 this gives "reg_2024-03-05_14-07-09.db", and with copy
// 2 "reg_2024-03-05_14-07-09_2.db". stampOfBackupName reads this layout back, so the two must
// change together.
std::string backupName(const Stamp& s, int copy) {
    char text[80];
    std::snprintf(text, sizeof text, "_%04d-%02d-%02d_%02d-%02d-%02d", s.year, s.month, s.day, s.hour, s.minute,
                  s.second);
    std::string name = fs::path(registerName()).stem().string() + text;
    if (copy > 1)
        name += "_" + std::to_string(copy);
    return name + fs::path(registerName()).extension().string();
}

// The inverse of backupName and the test for what counts as a backup of this register. Listing,
// pruning and the clearing of unfinished copies rely on it, so a file it rejects is left alone by
// all of them.
std::optional<Stamp> stampOfBackupName(const std::string& name) {
    const std::string stem = fs::path(registerName()).stem().string() + "_";
    const std::string extension = fs::path(registerName()).extension().string();
    if (!name.starts_with(stem) || !name.ends_with(extension))
        return std::nullopt;
    const std::string middle = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    // yyyy-mm-dd_hh-mm-ss, then an optional _n
    static const std::string shape = "dddd-dd-dd_dd-dd-dd";
    if (middle.size() < shape.size())
        return std::nullopt;
    // A "d" in the shape demands a digit, other characters must match exactly. This guarantees
    // that the stoi calls below see digits and nothing else.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? (middle[i] < '0' || middle[i] > '9') : middle[i] != shape[i])
            return std::nullopt;
    const std::string rest = middle.substr(shape.size());
    // After the time, either nothing or an underscore with at least one digit may follow: "_2"
    // passes, "_" and "_2b" do not. The copy number is checked but not returned.
    if (!rest.empty() && (rest.size() < 2 || rest[0] != '_' ||
                          !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return std::nullopt;
    auto num = [&](size_t at, size_t n) { return std::stoi(middle.substr(at, n)); };
    // The offsets are the positions in the shape: year at 0, month at 5, day at 8, hour at 11,
    // minute at 14, second at 17.
    Stamp s{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    // A second of 60 is accepted because the C library may report a leap second.
    if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > 31 || s.hour > 23 || s.minute > 59 || s.second > 60)
        return std::nullopt;
    return s;
}

std::vector<BackupFile> listBackups(const fs::path& folder) {
    std::vector<BackupFile> out;
    std::error_code ec;
    // A folder that does not exist gives an iterator already at its end, so the result is an empty
    // list and not an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (!e.is_regular_file(fileError))
            continue;
        const std::optional<Stamp> stamp = stampOfBackupName(e.path().filename().string());
        if (stamp)
            out.push_back({e.path(), *stamp, e.file_size(fileError)});
    }
    // Newest first, which newestGoodBackup depends on. Within the same second the file name
    // decides: "_" sorts after ".", so the second copy "…09_2.db" comes before the first,
    // "…09.db".
    std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.path.filename() > b.path.filename();
    });
    return out;
}

// Returns the backups that may be deleted: those that are neither among the ten newest nor the
// newest of their month within the last twelve months. It deletes nothing itself. The list is
// sorted again here, so callers may pass it in any order.
std::vector<BackupFile> backupsBeyondKeeping(std::vector<BackupFile> backups, const Stamp& now) {
    std::sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.path.filename() > b.path.filename();
    });
    // Months are numbered in one run, so that differences work across a year's end. March 2024 is
    // 2024 * 12 + 2 = 24290; the twelve months kept are then 24279 to 24290, that is April 2023 to
    // March 2024.
    const int thisMonth = now.year * 12 + now.month - 1;
    std::vector<int> monthsKept;
    std::vector<BackupFile> beyond;
    for (size_t i = 0; i < backups.size(); ++i) {
        const int month = backups[i].stamp.year * 12 + backups[i].stamp.month - 1;
        const bool recentMonth = month <= thisMonth && month > thisMonth - 12;
        // As the list runs from newest to oldest, the first backup met in a month is that month's
        // newest. A month later than the current one gets no such place.
        const bool newestOfMonth =
            recentMonth && std::find(monthsKept.begin(), monthsKept.end(), month) == monthsKept.end();
        if (newestOfMonth)
            monthsKept.push_back(month);
        // A month's newest is noted even when it is among the first ten, so an older backup of the
        // same month does not take the monthly place as well.
        if (i >= 10 && !newestOfMonth)
            beyond.push_back(backups[i]);
    }
    return beyond;
}

Stamp keptAtMostUntil(const Stamp& now) {
    return Stamp{.year = now.year + 1, .month = now.month, .day = 1};
}

FileCheck checkRegisterFile(const fs::path& file, bool thorough, const Progress& progress) {
    FileCheck check;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        check.problem = words(REG_TR_NOOP("Backups", "the file is not there"));
        return check;
    }
    FileStatus status;
    const SqliteFilePtr c = openSqliteFile(file, OpenMode::ReadOnly, status);
    if (!c) {
        check.problem = wordsWith(REG_TR_NOOP("Backups", "it cannot be opened (%1)"), {sqliteWords(status)});
        return check;
    }
    check.problem = integrityProblem(*c, thorough, progress, check.details);
    if (!check.ok())
        return check;
    check.problem = missingTable(*c);
    if (!check.ok())
        return check;
    // Rows naming records no longer there: written around the program, with its references off.
    if (const std::optional<std::string> broken = brokenReference(*c); broken && !broken->empty()) {
        check.problem =
            wordsWith(REG_TR_NOOP("Backups", "rows of its table %1 name records that are no longer there"), {*broken});
        return check;
    }
    check.associates = rowCount(*c, "Associate");
    check.activities = rowCount(*c, "Activity_Table");
    check.users = rowCount(*c, "User");
    if (const std::optional<std::vector<SchemaObject>> objects = schemaObjects(*c)) {
        DSQLite d;
        registerSchema(d);
        check.foreign = d.foreignObjects(*objects);
    }
    return check;
}

FileCheck countRecords(const fs::path& file) {
    FileCheck out;
    FileStatus status;
    const SqliteFilePtr c = openSqliteFile(file, OpenMode::ReadOnly, status);
    if (!c) {
        out.problem = sqliteWords(status);
        return out;
    }
    out.associates = rowCount(*c, "Associate");
    out.activities = rowCount(*c, "Activity_Table");
    out.users = rowCount(*c, "User");
    if (!out.associates || !out.activities || !out.users)
        out.problem = words(REG_TR_NOOP("Backups", "its tables cannot be read"));
    return out;
}

namespace {

SafetyOutcome copyRegisterInto(const SqlConnection* source, const fs::path& target, const Progress& progress) {
    return writeChecked(target, progress, [&](const fs::path& part) -> std::string {
        if (!source || source->dialect() != Dialect::Sqlite)
            return words(REG_TR_NOOP("Backups", "the register is not open"));
        const FileStatus copied = copyDatabase(*source, part, progress);
        return copied.ok() ? "" : sqliteWords(copied);
    });
}

} // namespace

SafetyOutcome backupDatabase(const SqlConnection* source, const fs::path& target, const Progress& progress) {
    // A copy to a place of one's choosing takes the whole register away: the Administrator's. The
    // program's own backups into the Backups folder are no command and run for every role.
    if (!mayDo(Command::BackUp))
        return {target, notAllowedText()};
    SafetyOutcome out = copyRegisterInto(source, target, progress);
    if (out.ok())
        appendAudit(AuditAction::Backup, "", "", target.string());
    return out;
}

SafetyOutcome backupRegister(const Progress& progress) {
    DSQLite* d = MYDATABASE();
    const fs::path folder = backupFolder();
    std::error_code ec;
    // Its owner's alone, whatever the umask: each backup is the whole register.
    makeOwnerOnlyFolder(folder, ec);
    if (ec)
        return {folder, wordsWith(REG_TR_NOOP("Backups", "the folder %1 could not be made (%2)"),
                                  {folder.string(), ec.message()})};
    // Copies a program ended in the middle of (one copy of the program works on a register).
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if ((e.path().extension() == ".part" || e.path().extension() == ".part-journal") &&
            stampOfBackupName(e.path().stem().string()))
            fs::remove(e.path(), ec);
    const Stamp now = stampOf(backupNow());
    fs::path target;
    for (int copy = 1; target.empty() || fs::exists(target, ec); ++copy)
        target = folder / backupName(now, copy);
    SafetyOutcome out = copyRegisterInto(d ? d->oDb_.get() : nullptr, target, progress);
    if (!out.ok())
        return out;
    for (const BackupFile& old : backupsBeyondKeeping(listBackups(folder), now))
        fs::remove(old.path, ec);
    return out;
}

// Compares calendar days in local time, not 24 hours: a backup at 23:50 does not stop the next one
// at 00:10. Backups made for other reasons, such as before a restore, count for the day too.
bool dailyBackupDue() {
    const Stamp today = stampOf(backupNow());
    for (const BackupFile& b : listBackups(backupFolder()))
        if (b.stamp.year == today.year && b.stamp.month == today.month && b.stamp.day == today.day)
            return false;
    return true;
}

void markSessionOpen() {
    const int fd = createOwnerOnly(markFile(), O_WRONLY);
    if (fd >= 0)
        ::close(fd);
}

void markSessionClosed() {
    std::error_code ec;
    fs::remove(markFile(), ec);
}

// Ask before markSessionOpen, which creates the same file: afterwards the answer would describe
// the running session, not the last one.
bool lastSessionEndedCleanly() {
    std::error_code ec;
    return !fs::exists(markFile(), ec);
}

bool journalLeftBehind() {
    std::error_code ec;
    const fs::path register_ = registerFile();
    for (const char* suffix : {"-journal", "-wal"})
        if (fs::exists(fs::path(register_.string() + suffix), ec))
            return true;
    return false;
}

bool sessionWrote() {
    DSQLite* d = MYDATABASE();
    return gWroteBefore || (d && d->oDb_ && d->oDb_->wroteAnything());
}

namespace {

// The dictionary's stored columns of a table, and its key.
std::vector<std::string> storedColumns(const TableDesc& t) {
    std::vector<std::string> out;
    for (const FieldDesc& f : t.aFields)
        if (!f.lVirtual)
            out.push_back(f.cName);
    return out;
}

std::vector<std::string> keyColumns(const TableDesc& t) {
    std::vector<std::string> out;
    for (const FieldDesc& f : t.aFields)
        if (f.lPrimaryKey)
            out.push_back(f.cName);
    return out;
}

const TableDesc& programTable(const std::vector<TableDesc>& tables, const std::string& name) {
    const auto t = std::find_if(tables.begin(), tables.end(), [&](const TableDesc& d) { return d.cTable == name; });
    assert(t != tables.end() && "the schema registers the table");
    return *t;
}

// The backup with today's users, made by a restore and removed by it on every way out: one left
// by a program stopped in the middle is removed by the next restore.
fs::path restoringCopy() {
    return backupFolder() / (registerName() + ".restoring.part");
}

struct RemoveCopy {
    fs::path file;
    ~RemoveCopy() {
        if (file.empty())
            return;
        std::error_code ec;
        fs::remove(file, ec);
        fs::remove(journalOf(file), ec);
    }
};

// A copy of the backup at `copy`, with the users of the register as it is now in place of the
// backup's own: "" when it is made, else why not.
bool gBackupsUsers = false; // the last replacement of a damaged register kept the backup's users

// The users a replacement of a damaged register gives the copy of the backup: the damaged
// register's when it still gives some, else the backup's (noted for the clerk). The damaged
// register is only read.
void usersOfReplacement(const fs::path& copy, const fs::path& damaged) {
    const std::optional<std::int64_t> todays = countRecords(damaged).users;
    gBackupsUsers = !todays || *todays == 0 || !putUsersInto(copy, damaged).empty();
}

std::string copyWithTodaysUsers(SqliteFile& backup, const fs::path& copy, const Progress& progress) {
    std::error_code ec;
    makeOwnerOnlyFolder(copy.parent_path(), ec);
    fs::remove(copy, ec);
    fs::remove(journalOf(copy), ec);
    const FileStatus status = copyDatabase(backup, copy, progress);
    if (!status.ok())
        return sqliteWords(status);
    return putUsersInto(copy, registerFile());
}

} // namespace

std::string putUsersInto(const fs::path& copy, const fs::path& today) {
    FileStatus status;
    const SqliteFilePtr into = openSqliteFile(copy, OpenMode::ReadWrite, status);
    if (!into)
        return sqliteWords(status);
    const SqliteFilePtr from = openSqliteFile(today, OpenMode::ReadOnly, status);
    if (!from)
        return wordsWith(REG_TR_NOOP("Backups", "the users of the register as it is now cannot be read (%1)"),
                         {sqliteWords(status)});
    const std::optional<std::int64_t> copied =
        replaceTableRows(*from, *into, "User", storedColumns(programTable(programTables(), "User")), status);
    if (!copied)
        return wordsWith(REG_TR_NOOP("Backups", "the users of the register as it is now cannot be read (%1)"),
                         {sqliteWords(status)});
    assert(rowCount(*into, "User") == copied && "the copy holds today's users and no other");
    return "";
}

SafetyOutcome restoreIntoRegister(const fs::path& backup, const Progress& progress, UsersOnRestore users) {
    if (!mayDo(Command::Restore))
        return {backup, notAllowedText()};
    DSQLite* d = MYDATABASE();
    if (!d || !d->oDb_ || d->oDb_->dialect() != Dialect::Sqlite)
        return {backup, words(REG_TR_NOOP("Backups", "the register is not open"))};
    // Today's users keep today's roles: read now, put back into the register restored. The audit
    // trail is the register's history, not the backup's: today's entries all stay.
    std::optional<StoredRoles> roles;
    if (users == UsersOnRestore::Today && !(roles = storedRoles()))
        return {backup, words(REG_TR_NOOP("Backups", "the roles of the users of the register as it is now cannot "
                                                     "be read"))};
    std::optional<RowList> trail;
    if (users == UsersOnRestore::Today && !(trail = storedAuditTrail()))
        return {backup, words(REG_TR_NOOP("Backups", "the audit trail of the register as it is now cannot be read"))};
    FileStatus status;
    SqliteFilePtr source = openSqliteFile(backup, OpenMode::ReadOnly, status);
    if (!source)
        return {backup, wordsWith(REG_TR_NOOP("Backups", "the backup cannot be opened (%1)"), {sqliteWords(status)})};
    const RemoveCopy removeCopy{users == UsersOnRestore::Today ? restoringCopy() : fs::path()};
    if (users == UsersOnRestore::Today) {
        if (const std::string why = copyWithTodaysUsers(*source, removeCopy.file, progress); !why.empty())
            return {backup, why};
        source = openSqliteFile(removeCopy.file, OpenMode::ReadOnly, status);
        if (!source)
            return {backup,
                    wordsWith(REG_TR_NOOP("Backups", "the backup cannot be opened (%1)"), {sqliteWords(status)})};
    } else {
        // Nobody could log in to a register without users, and the next start would offer
        // whoever is at the desk to register the first one.
        const std::optional<std::int64_t> backupUsers = rowCount(*source, "User");
        if (!backupUsers)
            return {backup, words(REG_TR_NOOP("Backups", "the backup's users cannot be read"))};
        if (*backupUsers == 0)
            return {backup,
                    words(REG_TR_NOOP("Backups", "the backup holds no users, so nobody could log in to the register"))};
    }
    // Another program's lock stops it, and the register keeps what it had: nothing is half restored.
    status = copyIntoConnection(*source, *d->oDb_, progress);
    if (!status.ok())
        return {backup, sqliteWords(status)};
    gWroteBefore = true;
    const std::string user = sessionUser();
    resetMyDatabaseForTests();
    if (!MYDATABASE())
        return {backup, words(REG_TR_NOOP("Backups", "the register could not be opened again"))};
    if (roles && !putRolesBack(*roles))
        return {backup, words(REG_TR_NOOP("Backups", "the backup was put back, but the roles of the users could not "
                                                     "be: an administrator must give them again"))};
    if (trail && !putAuditTrailBack(*trail))
        return {backup, words(REG_TR_NOOP("Backups", "the backup was put back, but the audit trail of the register "
                                                     "could not be kept whole"))};
    appendAudit(AuditAction::Restore, "", "", backup.string());
    if (!user.empty())
        becomeCurrentUser(user); // the session goes on, with the role the register now gives
    return {backup, ""};
}

ChangesSinceBackup changesSinceBackup(const fs::path& backup) {
    ChangesSinceBackup out;
    const fs::path register_ = registerFile();
    struct stat st {};
    if (::stat(register_.c_str(), &st) == 0)
        out.lastWritten = st.st_mtime;
    FileStatus status;
    const SqliteFilePtr today = openSqliteFile(register_, OpenMode::ReadOnly, status);
    if (!today) {
        out.problem = wordsWith(REG_TR_NOOP("Backups", "the register cannot be read (%1)"), {sqliteWords(status)});
        return out;
    }
    const std::vector<TableDesc> tables = programTables();
    const std::pair<const char*, TableChanges*> each[] = {
        {"Associate", &out.associates}, {"Activity_Table", &out.activities}, {"User", &out.users}};
    for (const auto& [name, changes] : each) {
        const TableDesc& t = programTable(tables, name);
        const std::optional<TableDifference> diff =
            compareTable(*today, backup, t.cTable, keyColumns(t), storedColumns(t));
        if (!diff) {
            out.problem = words(REG_TR_NOOP("Backups", "the register and the backup cannot be compared"));
            return out;
        }
        *changes = {diff->onlyHere, diff->different, diff->onlyThere};
    }
    return out;
}

SafetyOutcome restoreRegister(const fs::path& backup, const Progress& progress) {
    if (!mayDo(Command::Restore))
        return {backup, notAllowedText()};
    const FileCheck check = checkRegisterFile(backup, false, progress);
    if (!check.ok())
        return {backup, wordsWith(REG_TR_NOOP("Backups", "the backup did not pass its check: %1"), {check.problem})};
    SafetyOutcome first = backupRegister(progress);
    if (!first.ok())
        return {backup, wordsWith(REG_TR_NOOP("Backups", "the register as it is now could not be backed up first (%1)"),
                                  {first.problem})};
    return restoreIntoRegister(backup, progress, UsersOnRestore::Today);
}

SafetyOutcome replaceDamagedRegister(const fs::path& backup, const Progress& progress) {
    const fs::path register_ = registerFile();
    const Stamp now = stampOf(backupNow());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".damaged-%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    const fs::path aside = fs::path(register_.string() + suffix);
    std::error_code ec;
    if (fs::exists(aside, ec))
        return {register_,
                wordsWith(REG_TR_NOOP("Backups", "a file named %1 is already there"), {aside.filename().string()})};
    FileStatus status;
    const SqliteFilePtr source = openSqliteFile(backup, OpenMode::ReadOnly, status);
    if (!source)
        return {backup, wordsWith(REG_TR_NOOP("Backups", "the backup cannot be opened (%1)"), {sqliteWords(status)})};
    // The copy is made first, so that a failure leaves the damaged register where it was.
    const fs::path fresh = replacementOf(register_);
    fs::remove(fresh, ec);
    gBackupsUsers = false;
    SafetyOutcome copy = writeChecked(fresh, progress, [&](const fs::path& part) -> std::string {
        const FileStatus copied = copyDatabase(*source, part, progress);
        if (!copied.ok())
            return sqliteWords(copied);
        // Before the copy is checked and named: the users are the register's access list.
        usersOfReplacement(part, register_);
        return "";
    });
    if (!copy.ok())
        return copy;
    // No register at all (removed since its damage was found) leaves nothing to set aside.
    if (fs::exists(register_, ec)) {
        fs::rename(register_, aside, ec);
        if (ec) {
            fs::remove(fresh, ec);
            return {register_, wordsWith(REG_TR_NOOP("Backups", "the damaged register could not be set aside (%1)"),
                                         {ec.message()})};
        }
        if (gReplaceStep)
            gReplaceStep("register set aside");
    }
    // Its journal goes with it: left here, SQLite would apply it to the restored file.
    for (const char* j : {"-journal", "-wal", "-shm"}) {
        const fs::path from = fs::path(register_.string() + j);
        if (fs::exists(from, ec))
            fs::rename(from, fs::path(aside.string() + j), ec);
    }
    // A program stopped from here on leaves the good copy under its own name, and the next start
    // finishes the replacement (finishInterruptedReplacement).
    syncPath(register_.parent_path(), true);
    if (gReplaceStep)
        gReplaceStep("set aside");
    fs::rename(fresh, register_, ec);
    if (ec)
        return {register_,
                wordsWith(REG_TR_NOOP("Backups", "the backup could not be put in place (%1)"), {ec.message()})};
    syncPath(register_.parent_path(), true);
    fs::remove(damageNote(), ec);
    return {register_, ""};
}

bool replacementHasBackupsUsers() {
    return gBackupsUsers;
}

void setReplaceStepHookForTests(std::function<void(const char* step)> hook) {
    gReplaceStep = std::move(hook);
}

bool finishInterruptedReplacement() {
    const fs::path register_ = registerFile();
    const fs::path fresh = replacementOf(register_);
    std::error_code ec;
    if (!fs::exists(fresh, ec))
        return false;
    // The copy gets its name only once it is complete and checked (writeChecked), so a copy under
    // that name is whole. With the register still in place the set-aside never happened: the copy
    // goes, and the register's check offers the backup again.
    if (fs::exists(register_, ec)) {
        fs::remove(fresh, ec);
        return false;
    }
    // A journal of the damaged register still here (stopped before it went aside) would be
    // applied by SQLite to the good copy: it joins the newest register set aside.
    // (The names carry their moment, so the greatest is the newest.)
    const std::string prefix = register_.filename().string() + ".damaged-";
    std::string newest;
    for (const fs::directory_entry& e : fs::directory_iterator(register_.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        const bool journal = name.ends_with("-journal") || name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with(prefix) && !journal && name > newest)
            newest = name;
    }
    const fs::path aside = register_.parent_path() / (newest.empty() ? prefix + "journal-left" : newest);
    for (const char* j : {"-journal", "-wal", "-shm"}) {
        const fs::path from = fs::path(register_.string() + j);
        if (fs::exists(from, ec))
            fs::rename(from, fs::path(aside.string() + j), ec);
    }
    fs::rename(fresh, register_, ec);
    if (ec)
        return false;
    syncPath(register_.parent_path(), true);
    fs::remove(damageNote(), ec);
    return true;
}

void noteDamageFound() {
    const int fd = createOwnerOnly(damageNote(), O_WRONLY);
    if (fd >= 0)
        ::close(fd);
}

FileCheck checkRegisterIntegrity(const fs::path& file, const Progress& progress) {
    FileCheck check;
    FileStatus status;
    const SqliteFilePtr c = openSqliteFile(file, OpenMode::ReadOnly, status);
    check.problem = c ? integrityProblem(*c, true, progress, check.details)
                      : wordsWith(REG_TR_NOOP("Backups", "it cannot be opened (%1)"), {sqliteWords(status)});
    return check;
}

FileCheck checkRegisterAtStart(const Progress& progress) {
    const fs::path register_ = registerFile();
    std::error_code ec;
    finishInterruptedReplacement();
    if (!fs::exists(register_, ec)) {
        // A new empty register made here would be taken for the register, with the damaged one
        // and its backups unused beside it.
        FileCheck missing;
        if (damagedRegisterAside(register_))
            missing.problem =
                words(REG_TR_NOOP("Backups", "it is not there, and a damaged register set aside is beside its place"));
        return missing;
    }
    if (fs::exists(journalOf(register_), ec)) {
        // SQLite rolls a hot journal back on the first read of a connection that may write: the
        // register is then as its last finished write left it. A read-only check could not.
        FileStatus status;
        if (const SqliteFilePtr c = openSqliteFile(register_, OpenMode::ReadWrite, status))
            readSchema(*c);
    }
    const bool thorough = fs::exists(damageNote(), ec);
    FileCheck check = checkRegisterFile(register_, thorough, progress);
    if (check.ok() && thorough)
        fs::remove(damageNote(), ec);
    return check;
}

std::optional<BackupFile> newestGoodBackup(const Progress& progress, bool thorough) {
    for (const BackupFile& b : listBackups(backupFolder()))
        if (checkRegisterFile(b.path, thorough, progress).ok())
            return b;
    return std::nullopt;
}

} // namespace reg
