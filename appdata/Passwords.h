// Passwords as the User table keeps them: a salted Argon2id hash in libsodium's string form, made
// from the whole password as typed (blanks around it are part of it), so nobody who reads the file
// learns a password; and the rule a new password keeps. Files written before hashing hold passwords
// as typed; such a value is still recognised and compared as text, and the login replaces it by its
// hash. Hashes made before blanks counted were made from the trimmed text; they still match it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reg {

// A new or changed password has from kPasswordMinChars to kPasswordMaxChars characters (counted
// as characters, an accented letter or an emoji as one), blanks included.
inline constexpr int kPasswordMinChars = 8;
inline constexpr int kPasswordMaxChars = 64;
// The most characters a password box took before that rule: every password stored before it, and
// so every hash made from a trimmed text, is of at most this many characters.
inline constexpr int kOldPasswordMaxChars = 10;

// The rule a new password keeps, in words for the user (marked for the translation under
// "Messages"), as the User form and the new password window show it.
extern const char* const kPasswordRuleText;

// Why a new password is refused, in words for the user (marked for the translation under
// "Messages"); "" when it keeps the rule. Blank (or empty), shorter than kPasswordMinChars or
// longer than kPasswordMaxChars characters, or shaped like a stored hash (which the record
// operations would store as it is, unhashed), it is refused. Nothing is trimmed.
std::string passwordRuleProblem(std::string_view password);

// Whether a password that has just opened its row was made before the rule: shorter than
// kPasswordMinChars characters. Its user is then asked for a new one.
bool passwordPredatesRule(std::string_view password);

// The stored form of a password: the Argon2id hash string of its whole text (nothing trimmed),
// with a fresh salt and libsodium's interactive limits. "" when the library cannot hash (it could
// not start, or there is not enough memory); the caller must then store nothing.
std::string hashPassword(std::string_view password);

// Whether a stored value is a hash string ("$argon2id$v=..." or "$argon2i$v=...") rather than a
// password as typed. passwordRuleProblem refuses a new password of that shape, so no password
// typed from now on is taken for a hash.
bool isPasswordHash(std::string_view stored);

// The text of `typed` that matches a stored value, letter case distinct; none when it does not
// match. A hash string is verified against the whole typed text; when that fails and the typed
// text has blanks around it, against the text without them too, but only when that has at most
// kOldPasswordMaxChars characters (a hash made before blanks counted, from the trimmed text). Any
// other stored value (a file from before hashing) is compared with the typed text as text, both
// trimmed, as it always was. A blank typed password matches nothing at once. Otherwise the cost
// depends on the typed text alone, whatever is stored: one Argon2id verification, two when the
// typed text qualifies for the second try (a value as typed costs that of the dummy hash), so that
// the time taken tells nothing of what the file holds.
std::optional<std::string> matchingPassword(std::string_view stored, std::string_view typed);

// Whether matchingPassword finds a match.
bool verifyPassword(std::string_view stored, std::string_view typed);

// The check made for a user name that is not registered: the same work as verifyPassword on a
// stored hash (the typed password verified against dummyPasswordHash), and always false. A login
// with an unknown name then takes as long as one with a known name and a wrong password.
bool verifyWithoutUser(std::string_view typed);

// A hash of a random text nobody knows, made with hashPassword's parameters, so that verifying
// against it costs what verifying against a stored password does.
std::string_view dummyPasswordHash();

// How many Argon2 verifications have run since the program started, matching or not: lets a test
// see that every way through a login does the same work.
unsigned long passwordVerifications();

} // namespace reg
