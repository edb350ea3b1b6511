// Anonymising a person's record as a clerk asks for it: the question that names what is replaced
// and what stays, the record operation that does it, and what the register's backups still keep.
#pragma once

#include "appdata/Backups.h"

#include <string>

namespace reg {

// Asks whether the record the condition names (read into the table's buffer) is to be anonymised,
// naming it and the fields replaced and kept, No the default; on Yes anonymises it through the
// record operation and says what the backups still hold. True when it was anonymised; false when
// the user said No, or the record could not be read or changed (after the message saying why).
bool anonymiseAsked(const std::string& table, const std::string& condition);

// What the backups made before an anonymisation still hold, and until when the keep rule keeps
// them (`now` is the anonymisation's moment); for a register on a server, that the server's own
// backups are the office's to age out. In the program's language.
std::string backupsStillHoldText(bool onServer, const Stamp& now);

} // namespace reg
