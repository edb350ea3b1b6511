// The register's safety: consistent copies of the open register (SQLite's online backup, never
// the file's bytes) in a Backups folder beside it, the rule of which copies are kept, the check of
// a file (integrity and this program's tables), the mark of a session that did not end, and the
// two ways back: a chosen backup put into the open register, or a damaged register set aside and
// replaced by a good backup. No message is shown here: each step says what went wrong in its
// result, in words for the user, and the screens show it.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reg {

class SqlConnection;

namespace fs = std::filesystem;

// The register's full path (links resolved, made absolute first), its folder's Backups folder.
fs::path registerFile();
fs::path backupFolder();

// The clock of every stamp below; a test sets its own (nullptr restores the system's).
using BackupClock = std::function<std::time_t()>;
BackupClock setBackupClock(BackupClock clock);
std::time_t backupNow();

// A moment in local time, as backup names carry it.
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    auto operator<=>(const Stamp&) const = default;
};
Stamp stampOf(std::time_t t);
// "16/12/2026 08:15" as the program writes a date and time for the user.
std::string stampText(const Stamp& s);

// "KAVET_Idosos_2026-12-16_08-15-02.Sqlite"; a second copy in the same second ends "_2".
std::string backupName(const Stamp& s, int copy = 1);
// The stamp of a backup's file name; none for any other name (a copy being written included).
std::optional<Stamp> stampOfBackupName(const std::string& name);

struct BackupFile {
    fs::path path;
    Stamp stamp;
    std::uintmax_t size = 0;
};
// The complete backups in the folder, newest first.
std::vector<BackupFile> listBackups(const fs::path& folder);

// The backups the keep rule lets go: all but the newest 10 and the newest of each of the 12
// calendar months up to the month of `now`.
std::vector<BackupFile> backupsBeyondKeeping(std::vector<BackupFile> backups, const Stamp& now);

// The day by which the keep rule has let go every backup made up to `now`: the first of the month
// twelve months on (the newest of a month is kept through the eleven months after it), provided the
// program goes on making its daily backups, so that ten newer ones have come by then.
Stamp keptAtMostUntil(const Stamp& now);

// Progress of a long step: the part done, from 0 to 1, or a negative number when the part is
// not known (a check); called often, so that the screen stays painted.
using Progress = std::function<void(double done)>;

// What a check of a register file found. `problem` is "" for a file in good order. `foreign`
// names the objects of its schema this program does not make (triggers, views, other tables and
// indexes: none of them is run), as the dictionary words them; they are no damage.
struct FileCheck {
    std::string problem; // in a clerk's words ("it is damaged"); "" when the file is in good order
    std::string details; // what SQLite itself found, for whoever supports the office; "" for none
    std::optional<std::int64_t> associates, activities, users;
    std::vector<std::string> foreign;
    bool ok() const { return problem.empty(); }
};
// Opens the file read-only and checks it: SQLite's quick check (the full integrity check when
// `thorough`), and that it holds this program's tables with their columns; counts their rows and
// names its foreign objects.
FileCheck checkRegisterFile(const fs::path& file, bool thorough, const Progress& progress = {});

// The rows of this program's tables in a file, without a check; `problem` says why a file could
// not be read.
FileCheck countRecords(const fs::path& file);

// The outcome of a backup or a restore: the file made, or why nothing was.
struct SafetyOutcome {
    fs::path file;
    std::string problem;
    bool ok() const { return problem.empty(); }
};

// Copies the database open on `source` into `target`: written under a temporary name beside it,
// checked, then renamed, so that an interrupted copy is never taken for a complete one. An
// existing file at `target` is never replaced. No connection, or one to a server, is "the
// register is not open".
SafetyOutcome backupDatabase(const SqlConnection* source, const fs::path& target, const Progress& progress = {});

// A backup of the open register into the Backups folder, named by the clock; when it is complete
// and checked, the backups beyond the keep rule are removed.
SafetyOutcome backupRegister(const Progress& progress = {});

// True when the Backups folder holds no backup of the clock's day.
bool dailyBackupDue();

// The session mark: set while the program has the register open, cleared when it ends well. A
// mark found at start-up means the last session did not end cleanly.
void markSessionOpen();
void markSessionClosed();
bool lastSessionEndedCleanly();
// True when the register has a journal beside it (a write that did not finish).
bool journalLeftBehind();

// True when the open register was written to in this session (restores included).
bool sessionWrote();

// Whose users a restored register has. The users are the register's access list, not its data:
// an employee removed since the backup does not come back with it, nor an old password.
enum class UsersOnRestore {
    Today,    // the register's as they are now, passwords and all
    OfBackup, // the backup's, for a register too damaged to read its own (the caller tells the clerk)
};

// Replaces the content of the open register with the backup's, in one transaction (another
// program's lock is waited for, as any write), then opens the dictionary afresh on it. With
// today's users, the backup is first copied into the Backups folder (a copy that is removed
// again on every way out) and today's users put into that copy; the restore fails, changing
// nothing, when today's users cannot be read. A restore never leaves the register without users
// when it had some: one that would take a backup's users when the backup holds none is refused.
SafetyOutcome restoreIntoRegister(const fs::path& backup, const Progress& progress = {},
                                  UsersOnRestore users = UsersOnRestore::Today);

// Puts the users of the register file `today` into `copy` (a copy of a backup not yet in use, as
// a restore makes it), in place of the copy's own, in one transaction of the copy; `today` is only
// read. "" when done; else why not (today's users cannot be read: a register too damaged), and the
// copy keeps the backup's users. The replacement of a damaged register may call it on its copy
// before the copy is checked and put in place, and tell the clerk when the backup's users stay.
std::string putUsersInto(const fs::path& copy, const fs::path& today);

// What a restore of a backup takes out of the register, table by table: the rows added, changed
// (the same key, other stored values) and removed since the backup, matched by the dictionary's
// keys; and when the register file was last written, the last change's time that the file
// itself keeps (associates carry a registration date, but changes and removals carry none).
struct TableChanges {
    std::int64_t added = 0, changed = 0, removed = 0;
    bool any() const { return added || changed || removed; }
};
struct ChangesSinceBackup {
    std::string problem; // "" when the two could be compared
    TableChanges associates, activities, users;
    std::time_t lastWritten = 0;
    bool ok() const { return problem.empty(); }
};
// Compares the register file as it is now with the backup; both are only read. Assumes the
// backup has passed its check.
ChangesSinceBackup changesSinceBackup(const fs::path& backup);

// The restore command's work: the backup checked (quickly: the command has checked it
// thoroughly before asking for the password), the register as it is backed up
// first, then the backup put into it. Nothing is changed when a step fails.
SafetyOutcome restoreRegister(const fs::path& backup, const Progress& progress = {});

// For a damaged register, before it is opened: moves it (and its journal) aside under a name
// that says so, and puts a copy of the backup in its place (a register no longer there has
// nothing to set aside). The damaged file stays unchanged. A program stopped between the steps
// leaves what finishInterruptedReplacement completes.
SafetyOutcome replaceDamagedRegister(const fs::path& backup, const Progress& progress = {});
// After replaceDamagedRegister: false when the register put in place kept the damaged register's
// users (its access list, read from it when it still gives any, put into the copy before the copy
// is checked); true when they could not be read, or it had none, and the backup's stay: the
// clerk is to be told.
bool replacementHasBackupsUsers();

// For start-up, before the register is opened: a replacement of a damaged register that was
// stopped half-way finished (finishInterruptedReplacement), SQLite's own recovery of a write that
// did not finish (its journal rolled back), then the quick check (the full one when the last full
// check found damage: noteDamageFound). `problem` is "" for a register in good order, or when
// there is no register yet and none was set aside as damaged; with no register but a damaged one
// set aside beside its place, it says so, so that no empty register is made in its place.
FileCheck checkRegisterAtStart(const Progress& progress = {});

// The newest backup that passes the check (the full check when `thorough`: a backup made of a
// register whose index alone is damaged passes the quick one); none when there is none.
std::optional<BackupFile> newestGoodBackup(const Progress& progress = {}, bool thorough = false);

// SQLite's full integrity check of a file alone, on a connection of its own, read-only: it reads
// nothing of the dictionary, so it may run on a thread of its own. `problem` is "" when SQLite
// finds the file in good order.
FileCheck checkRegisterIntegrity(const fs::path& file, const Progress& progress = {});

// Notes that the full check found the register damaged, for the next start (checkRegisterAtStart).
void noteDamageFound();

// Finishes a replacement of a damaged register that a stopped program left half-way: the damaged
// register set aside and the checked copy of the backup still under its own name is put in the
// register's place, after a journal of the damaged register still beside it is moved to the
// newest register set aside. A copy beside a register still in place (stopped before the
// set-aside) is removed. True when the replacement was finished.
bool finishInterruptedReplacement();

// For tests: called between the steps of replaceDamagedRegister, with the step just done
// ("register set aside": the file renamed, its journal not yet; "set aside": both, the folder
// synced), so that a test can stop the process there for real; nullptr for none.
void setReplaceStepHookForTests(std::function<void(const char* step)> hook);

} // namespace reg
