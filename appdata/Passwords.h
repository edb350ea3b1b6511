// Passwords as the User table keeps them: a salted Argon2id hash in libsodium's string form, made
// from the password with its surrounding blanks removed, so nobody who reads the file learns a
// password. Files written before hashing hold passwords as typed; such a value is still
// recognised and compared as text, and the login replaces it by its hash.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// The stored form of a password: the Argon2id hash string of its trimmed text, with a fresh salt
// and libsodium's interactive limits. "" when the library cannot hash (it could not start, or
// there is not enough memory); the caller must then store nothing.
std::string hashPassword(std::string_view password);

// Whether a stored value is a hash string ("$argon2id$v=..." or "$argon2i$v=...") rather than a
// password as typed. No password a user can type (10 characters at most) is taken for a hash.
bool isPasswordHash(std::string_view stored);

// Whether a typed password matches a stored value, both with surrounding blanks removed and
// letter case distinct: a hash string is verified against the typed text, any other value is
// compared with it as text. A blank typed password matches nothing at once; any other costs one
// Argon2id verification whatever is stored (a value as typed costs that of the dummy hash), so
// that the time taken tells nothing of what the file holds.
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
