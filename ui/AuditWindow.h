// The Administrator's window on the audit trail, and a record's own history: both the table browse
// over Audit_Trail (read-only: the record operations refuse every write of it), the whole trail
// listed by the column the Administrator chooses to look it up by (when, user, action, record), a
// record's history by its table and key, in the order the entries were written. Both print as any list.
#pragma once

#include <string>

namespace reg {

// Asks by what the trail is to be looked up, then lists it, its filter on that column. For the
// Administrator: any other role is refused in plain words.
void showAuditTrail();

// The entries of one record (its table and key, as the trail names it), oldest first.
void showRecordHistory(const std::string& table, const std::string& key);

} // namespace reg
