// A database server's connection target as the user gives it (a connection URI, a "key=value"
// string or a libpq service name), read without connecting.
#pragma once

#include <optional>
#include <string>

namespace reg {

// The libpq connection string of a target: a URI or a "key=value" string as it is, a bare name as
// the service of that name. None for a target libpq cannot read.
std::optional<std::string> serverConnectionString(const std::string& target);

// Whether the target carries a password itself (it must come from the password file, the service
// file or the user instead).
bool targetNamesPassword(const std::string& connection);

// The target in words for a message, without any secret: "database register on server db1".
std::string targetForDisplay(const std::string& connection);

} // namespace reg
