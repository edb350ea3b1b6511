// Password hashing on libsodium.
#include "appdata/Passwords.h"

#include "core/Value.h"

#include <sodium.h>

#include <algorithm>

namespace reg {

namespace {

// Made once with crypto_pwhash_str and the interactive limits, from 32 random bytes that were then
// thrown away.
constexpr std::string_view kDummyHash =
    "$argon2id$v=19$m=65536,t=2,p=1$DxPPxK6k+WKYb9PSX+Rb2g$kh5aIN9ccsgY/baELlmYufoU43xyS43VXjLjrfzm6tQ";

unsigned long gVerifications = 0;

// libsodium must be started once before use; it is safe to ask again.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Whether the trimmed, non-blank `plain` is the password of the hash string `hash`.
bool verifyHash(std::string_view hash, std::string_view plain) {
    ++gVerifications;
    if (!sodiumReady())
        return false;
    const std::string terminated(hash); // the library wants it zero-terminated
    return crypto_pwhash_str_verify(terminated.c_str(), plain.data(), plain.size()) == 0;
}

} // namespace

std::string hashPassword(std::string_view password) {
    if (!sodiumReady())
        return "";
    const std::string plain = trim(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return "";
    return out;
}

bool isPasswordHash(std::string_view stored) {
    // $<algorithm>$v=<version>$<parameters>$<salt>$<hash>: five dollar signs.
    for (std::string_view prefix : {"$argon2id$v=", "$argon2i$v="})
        if (stored.starts_with(prefix))
            return std::count(stored.begin(), stored.end(), '$') == 5;
    return false;
}

bool verifyPassword(std::string_view stored, std::string_view typed) {
    const std::string_view plain = trimView(typed);
    if (plain.empty())
        return false;
    if (isPasswordHash(stored))
        return verifyHash(stored, plain);
    verifyHash(kDummyHash, plain);
    return trimView(stored) == plain;
}

bool verifyWithoutUser(std::string_view typed) {
    verifyPassword(kDummyHash, typed);
    return false;
}

std::string_view dummyPasswordHash() {
    return kDummyHash;
}

unsigned long passwordVerifications() {
    return gVerifications;
}

} // namespace reg
