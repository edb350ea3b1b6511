// Everything the register holds on one person, as the one document a clerk prints or saves as a PDF
// when the person asks what the department keeps on them: every field of their record, the rows of
// every table about it, and the record's entries in the audit trail, dated and signed off with the
// user who made it. Making it is itself an entry of the trail.
#pragma once

#include "logic/PrintLayout.h"

#include <optional>
#include <string>

namespace reg {

// The document of the record the condition names, of a table that keeps people, as the register
// holds it now (sensitive data included: it is the person's own), made by the session's user; its
// making appended to the trail first, so that it lists itself. Refused (after the message) to a role
// that may not take personal data off the screen; none too when the record is gone or cannot be
// read (after the message).
std::optional<PrintTable> everythingHeld(const std::string& table, const std::string& condition);

} // namespace reg
