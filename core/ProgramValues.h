// The program-wide values, created at start-up and readable everywhere: the system name used in
// window titles, the five identity texts of the deployment (shown only in the About window), and
// the name of the user who logged in: the key of that user's row in the User table exactly as
// stored (empty until the login succeeds), kept in step when the row is renamed.
#pragma once

#include <string>

namespace reg {

extern std::string _NAMESYSTEM_;
extern std::string _ENTERPRISE_;
extern std::string _SUBSIDIARY_;
extern std::string _SITE_;
extern std::string _AUTHOR_;
extern std::string _DEVELOPER_;
extern std::string _CURRENTUSER_;

// Sets every value to the deployment's settings and empties the current user.
void createProgramValues();

} // namespace reg
