// The application's schema: the tables Associate, Activity_Table and User, the users' roles
// (User_Role) and the audit trail (Audit_Trail), registered in the data dictionary with their fields,
// captions, lists, defaults, rules and indexes.
#pragma once

#include "dictionary/DSQLite.h"

namespace reg {

// Registers the tables in `d` (before it is started), and the program functions that their
// rules and actions call. Every dictionary of the register is built by it.
void registerSchema(DSQLite& d);

} // namespace reg
