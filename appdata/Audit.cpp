// The audit trail's entries: their time, user and workstation, the details of a record's change by
// caption, and the trail kept through a restore.
#include "appdata/Audit.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "util/Rotinas.h"

#include <unistd.h>

#include <cassert>
#include <climits>
#include <cstdio>

namespace reg {

namespace {

// The actions as the trail's browse shows them, in the order of AuditAction.
constexpr const char* kActionNames[] = {
    REG_TR_NOOP("Dictionary", "Insert"),       REG_TR_NOOP("Dictionary", "Change"),
    REG_TR_NOOP("Dictionary", "Delete"),       REG_TR_NOOP("Dictionary", "Login"),
    REG_TR_NOOP("Dictionary", "Failed login"), REG_TR_NOOP("Dictionary", "Logout"),
    REG_TR_NOOP("Dictionary", "Lock"),         REG_TR_NOOP("Dictionary", "Unlock"),
    REG_TR_NOOP("Dictionary", "Export"),       REG_TR_NOOP("Dictionary", "Print"),
    REG_TR_NOOP("Dictionary", "Backup"),       REG_TR_NOOP("Dictionary", "Restore"),
    REG_TR_NOOP("Dictionary", "Move"),         REG_TR_NOOP("Dictionary", "Settings"),
    REG_TR_NOOP("Dictionary", "Anonymise"),
};
// The actions count from 1, so the number of Anonymise equals the count of names and action n has
// its name at index n - 1. An action put in before Anonymise without its name stops the build
// here; one added after it needs this check moved on to the new last action.
static_assert(std::size(kActionNames) == static_cast<size_t>(AuditAction::Anonymise));

// A password's value never goes into the trail: only that it changed.
const char* const kChanged = REG_TR_NOOP("Audit", "changed");

// Both the reading and the putting back of the trail use this list, so each value returns to its
// own column. Entry has to stay first: putAuditTrailBack takes column 0 as the entry's number.
const char* const kColumns = "Entry, At, Login, Workstation, Action, Table_Name, Record_Key, Details";

// Empty means the system's clock; auditNow tests for that on each call.
AuditClock gClock;

// The first `n` characters of a text (not bytes), so that a column of that length keeps it whole.
std::string firstChars(const std::string& s, size_t n) {
    // Counts the bytes that begin a UTF-8 character; continuation bytes (10xxxxxx) are passed over
    // before the count is touched. The cut falls where character n + 1 begins, so no character is
    // split: "JOÃO" with n = 3 is cut at byte 4 and gives "JOÃ".
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == n)
            return s.substr(0, i);
    return s;
}

// The buffer starts zeroed and gethostname is given one byte less than its size, so the name ends
// in a zero even when it fills the space. A failure gives an empty name, and the entry is still
// written.
std::string workstation() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

// A value as the record form shows it.
std::string shown(const FieldDesc& f, const Value& v) {
    return fieldValueText(f, v);
}

std::string caption(const FieldDesc& f) {
    return dictionaryText(f.cLabel.empty() ? f.cName : f.cLabel);
}

void addPart(std::string& details, const std::string& part) {
    if (!details.empty())
        details += "; ";
    details += part;
}

bool named(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

// Each stored field of the table with its value in `before` (the stored fields' values, in order),
// as far as `before` goes.
template <class Each> void eachStored(const TableDesc& t, const List& before, Each each) {
    // `before` has no place for virtual fields, so the index moves on only at a stored one. With
    // fields A, V (virtual) and B and the values {1, 2}, A gets 1 and B gets 2.
    size_t stored = 0;
    for (const FieldDesc& f : t.aFields)
        if (!f.lVirtual && stored < before.size())
            each(f, before[stored++]);
}

} // namespace

std::vector<const char*> auditActionNames() {
    return {std::begin(kActionNames), std::end(kActionNames)};
}

AuditClock setAuditClock(AuditClock clock) {
    // The clock replaced is handed back, so that a caller can set it again afterwards.
    AuditClock old = std::move(gClock);
    gClock = std::move(clock);
    return old;
}

std::time_t auditNow() {
    return gClock ? gClock() : std::time(nullptr);
}

std::string auditTime(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    // Six numbers of at most 11 characters, six separators and the closing zero come to 73, so
    // even extreme values of the fields fit.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

bool appendAudit(AuditAction action, const std::string& table, const std::string& key, const std::string& details) {
    // Having no register open counts as success, so a caller does not take it for a failed write.
    if (!registerOpen())
        return true;
    const Dialect dialect = registerDialect();
    const std::time_t now = auditNow();
    // The cut comes before the value is made an SQL literal, so the limit counts the value's own
    // characters and cannot cut off a closing quote. Details alone is written at its full length.
    const auto text = [&](const std::string& s, size_t n) { return C2SQL(Value{firstChars(s, n)}, dialect); };
    return MYDB_WRITE(kAuditTable, "INSERT INTO " + sqlName(kAuditTable, dialect) +
                                       " (At, Login, Workstation, Action, Table_Name, Record_Key, Details) VALUES (" +
                                       text(auditTime(now), 20) + "," + text(_CURRENTUSER_, 10) + "," +
                                       text(workstation(), 64) + "," + std::to_string(static_cast<int>(action)) + "," +
                                       text(table, 30) + "," + text(key, 60) + "," + C2SQL(Value{details}, dialect) +
                                       ");");
}

std::string insertDetails(const TableDesc& t, const std::vector<std::string>& alsoVirtual) {
    std::string details;
    for (const FieldDesc& f : t.aFields) {
        // A virtual field enters only when the caller names it, and a key field is left out only
        // when it is also numbered automatically; a key that was typed is listed.
        if ((f.lVirtual && !named(alsoVirtual, f.cName)) || (f.lPrimaryKey && f.lAutoInc))
            continue;
        // Tested before the value is turned into text, so that a password never reaches the
        // details.
        if (f.lPassword) {
            if (!isEmpty(f.xValue))
                addPart(details, caption(f) + ": " + kit().translate("Audit", kChanged));
            continue;
        }
        const std::string value = shown(f, f.xValue);
        if (!value.empty())
            addPart(details, caption(f) + ": " + value);
    }
    return details;
}

std::string changeDetails(const TableDesc& t, const List& before, const std::vector<std::string>& alsoVirtual,
                          const List& virtualBefore) {
    std::string details;
    // Two positions run side by side, one in `before` and one in `virtualBefore`. The second
    // follows the order of the table's fields, not that of `alsoVirtual`: if A precedes B in the
    // table, virtualBefore must be {A, B} even when the names are given as {B, A}.
    size_t stored = 0, extra = 0;
    for (const FieldDesc& f : t.aFields) {
        const Value* was = nullptr;
        if (!f.lVirtual) {
            was = stored < before.size() ? &before[stored] : nullptr;
            ++stored;
        } else if (named(alsoVirtual, f.cName)) {
            was = extra < virtualBefore.size() ? &virtualBefore[extra] : nullptr;
            ++extra;
        } else {
            continue;
        }
        // A field beyond the end of its list has no earlier value to compare with and is left out.
        if (!was || f.xValue == *was)
            continue;
        if (f.lPassword) {
            // A password left blank keeps the stored one; one typed is written as its hash.
            if (f.xValue.isText() && !isBlankText(f.xValue.text()))
                addPart(details, caption(f) + ": " + kit().translate("Audit", kChanged));
            continue;
        }
        const std::string from = shown(f, *was), to = shown(f, f.xValue);
        // Values that differ as stored can still read the same on the form; such a change is not
        // listed.
        if (from != to)
            addPart(details, caption(f) + ": " + from + " → " + to);
    }
    return details;
}

std::string deleteDetails(const TableDesc& t, const List& before) {
    std::string details;
    eachStored(t, before, [&](const FieldDesc& f, const Value& was) {
        if (const std::string value = f.lPassword ? "" : shown(f, was); !value.empty())
            addPart(details, caption(f) + ": " + value);
    });
    return details;
}

std::string anonymisedDetails(const TableDesc& t, const List& before) {
    std::string details;
    eachStored(t, before, [&](const FieldDesc& f, const Value& was) {
        // Compares with the table's buffer, which must already hold the replacements when this
        // runs; a field that had nothing to replace is not named.
        if (f.eAnonymised != Anonymised::Kept && !(was == f.xValue))
            addPart(details, caption(f));
    });
    return details;
}

std::string historyCondition(const std::string& table, const std::string& key) {
    const Dialect d = registerDialect();
    return "Table_Name = " + C2SQL(Value{table}, d) + " AND Record_Key = " + C2SQL(Value{key}, d);
}

bool forgetAuditValues(const std::string& table, const std::string& key) {
    const Dialect dialect = registerDialect();
    const std::string trail = sqlName(kAuditTable, dialect);
    const std::string record = historyCondition(table, key);
    // Only entries after the record's latest Delete are emptied. With 5 Insert, 9 Delete, 12
    // Insert and 15 Change, the inner query gives 9, so 12 and 15 lose their details and 5 keeps
    // them. Without a Delete, COALESCE gives 0 and every Insert and Change of the key is covered.
    return MYDB_WRITE(kAuditTable,
                      "UPDATE " + trail + " SET Details = '' WHERE " + record + " AND Action IN (" +
                          std::to_string(static_cast<int>(AuditAction::Insert)) + "," +
                          std::to_string(static_cast<int>(AuditAction::Change)) + ") AND Details <> '' AND Entry > " +
                          "COALESCE((SELECT MAX(Entry) FROM " + trail + " WHERE " + record +
                          " AND Action = " + std::to_string(static_cast<int>(AuditAction::Delete)) + "), 0);");
}

std::string auditKey(const TableDesc& t) {
    std::string key;
    for (const FieldDesc& f : t.aFields)
        if (f.lPrimaryKey) {
            if (!key.empty())
                key += ", ";
            key += std::string(trimView(SQL2STRING(f.xValue)));
        }
    return key;
}

std::optional<RowList> storedAuditTrail() {
    return MYDB_SELECT(kAuditTable, kColumns, "", "Entry");
}

bool putAuditTrailBack(const RowList& entries) {
    const Dialect dialect = registerDialect();
    const std::string table = sqlName(kAuditTable, dialect);
    std::string statement;
    for (size_t r = 0; r < entries.size(); ++r) {
        std::string values;
        for (size_t c = 0; c < entries.columnCount(); ++c)
            values += (c ? "," : "") + C2SQL(entries.value(r, c), dialect);
        // An entry whose number is already there is passed over, so a second run adds nothing. If
        // entries 1 to 10 were kept and the restored register holds 1 to 7, only 8, 9 and 10 are
        // added, under their old numbers.
        statement += "INSERT INTO " + table + " (" + kColumns + ") SELECT " + values +
                     " WHERE NOT EXISTS (SELECT 1 FROM " + table +
                     " WHERE Entry = " + C2SQL(entries.value(r, 0), dialect) + ");";
    }
    // With no entries there is nothing to write, and that counts as success.
    return statement.empty() || writeInOneTransaction(kAuditTable, statement);
}

std::string sensitiveIncludedText() {
    // Marked apart: lupdate reads translate("Audit", …) as a call of its own and skips a mark inside it.
    static const char* const kIncluded = REG_TR_NOOP("Audit", "sensitive data included");
    return kit().translate("Audit", kIncluded);
}

} // namespace reg
