// The audit trail: one entry per thing done to the register or with it (a record inserted, changed or
// deleted, a login, a lock, an export, a print, a backup, a restore, a move, a change of settings),
// appended to the table Audit_Trail and never changed or deleted by the program. The record operations
// append their entries in the same transaction as the change they record (appdata/MyDatabase); what
// happens outside a record operation is appended here, through the same connection.
#pragma once

#include "dictionary/DSQLite.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// The table of the trail.
inline constexpr const char* kAuditTable = "Audit_Trail";

// What an entry records, numbered as the trail stores it (the browse shows each in the program's
// language; what is stored never depends on it).
enum class AuditAction {
    Insert = 1,
    Change,
    Delete,
    Login,
    FailedLogin,
    Logout,
    Lock,
    Unlock,
    Export,
    Print,
    Backup,
    Restore,
    Move,
    Settings,
    Anonymise,
};

// The actions' names, in that order, as the trail's browse shows them (marked for translation).
std::vector<const char*> auditActionNames();

// The clock of every entry's time; a test sets its own (nullptr restores the system's).
using AuditClock = std::function<std::time_t()>;
AuditClock setAuditClock(AuditClock clock);

// Now, by that clock.
std::time_t auditNow();

// The moment as an entry keeps it: ISO 8601 in UTC, "2026-12-15T08:15:02Z".
std::string auditTime(std::time_t t);

// Appends an entry of the current user at this workstation (its host name) through the register's
// connection: inside the transaction the caller has open, or as a statement of its own. Nothing
// happens while no register is open (a tool, a test before the register). False after a failed write
// (told where it happened).
bool appendAudit(AuditAction action, const std::string& table = "", const std::string& key = "",
                 const std::string& details = "");

// The details of a print that took sensitive data (FieldDesc::lSensitive) onto paper, in the
// program's language.
std::string sensitiveIncludedText();

// What the record operations write in an entry's details: each field's caption (in the program's
// language) with its value, or its value before and after for a change ("Full Name: MARIA → MARIA
// SOUZA"), one field after another separated by "; ". A password is never written: only that it
// changed. `before` holds the stored fields' values in the order of the table's stored fields (as
// read from the register); `after` is the table's buffer. Fields whose values are the same are left
// out of a change; a virtual field is left out unless it is named in `alsoVirtual`.
std::string insertDetails(const TableDesc& t, const std::vector<std::string>& alsoVirtual = {});
std::string changeDetails(const TableDesc& t, const List& before, const std::vector<std::string>& alsoVirtual = {},
                          const List& virtualBefore = {});
std::string deleteDetails(const TableDesc& t, const List& before);

// What an anonymised record's entry says was replaced: the fields' captions, without their values.
std::string anonymisedDetails(const TableDesc& t, const List& before);

// Takes the personal values out of a record's entries (its insert's and changes' details, since its
// key was last given to a record: an earlier record of the same key that was deleted keeps its
// entries), keeping who did what and when. Run by anonymisation alone, inside its transaction: the
// one change the program makes to the trail. False after a failed write (told where it happened).
bool forgetAuditValues(const std::string& table, const std::string& key);

// The record's key as an entry names it: its key fields' values, joined by ", ".
std::string auditKey(const TableDesc& t);

// The condition of a record's entries (its table and key, as the trail names it).
std::string historyCondition(const std::string& table, const std::string& key);

// The entries of a register as they are now, for a restore to put back into the register it has
// restored (the trail is the register's history, not the backup's): none after a failed query (its
// message shown).
std::optional<RowList> storedAuditTrail();
// Appends every kept entry the register lacks (by its number), in one transaction; false after a
// failed write.
bool putAuditTrailBack(const RowList& entries);

} // namespace reg
