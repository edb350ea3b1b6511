// Password hashing on libsodium.
#include "appdata/Passwords.h"

#include "core/Value.h"

#include <sodium.h>

#include <algorithm>

namespace reg {

namespace {

// libsodium must be started once before use; it is safe to ask again.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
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
    if (!isPasswordHash(stored))
        return trimView(stored) == plain;
    if (!sodiumReady())
        return false;
    const std::string hash(stored); // the library wants it zero-terminated
    return crypto_pwhash_str_verify(hash.c_str(), plain.data(), plain.size()) == 0;
}

} // namespace reg
