// The register's full check while the clerk works: SQLite's integrity check (which compares every
// index with its table, as the quick check at start-up does not) on a thread and a connection of
// its own. Finding damage, it stops every write to the register at once, by the damage mark of the
// register's connection, shared with the thread; telling the clerk and offering a backup is the
// screens' (ui/Safety). Also the one question "is the register known to be damaged", for the
// record form's save.
#pragma once

#include "appdata/Backups.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace reg {

class BackgroundCheck {
public:
    // Starts the full check of `file`. `mark`, when given, is set the moment the check finds damage,
    // before the result is read: no write slips in between.
    BackgroundCheck(fs::path file, std::shared_ptr<std::atomic<bool>> mark);
    // Waits for the check to end (SQLite's check cannot be stopped half-way).
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;

    // What the check found once it is done; none while it runs.
    std::optional<FileCheck> result() const;

private:
    mutable std::mutex mutex_;
    std::optional<FileCheck> result_; // guarded by mutex_
    std::thread thread_;
};

// True when the open register's connection is marked damaged (by SQLite's own report or by the
// full check): nothing is written to it any more in this session.
bool registerDamaged();

// What the screens do when the clerk asks, from a save refused for damage, for the newest good
// backup: set by the screens (nullptr for nothing).
void setBackupOfferForDamage(std::function<void()> offer);
// The save's one message for a register known to be damaged: nothing was written, the form keeps
// what was typed, and the newest good backup is offered; a Yes hands over to the screens' offer.
void tellSaveRefusedForDamage();

} // namespace reg
