// Password hashing on libsodium, and the rule of a new password.
#include "appdata/Passwords.h"

#include "core/Kit.h"
#include "core/Value.h"
#include "util/Utf8.h"

#include <sodium.h>

#include <algorithm>

namespace reg {

namespace {

// Made once with crypto_pwhash_str and the interactive limits, from 32 random bytes that were then
// thrown away.
constexpr std::string_view kDummyHash =
    "$argon2id$v=19$m=65536,t=2,p=1$DxPPxK6k+WKYb9PSX+Rb2g$kh5aIN9ccsgY/baELlmYufoU43xyS43VXjLjrfzm6tQ";

unsigned long gVerifications = 0;

// The rule's texts say its numbers in words the translation keeps whole.
static_assert(kPasswordMinChars == 8 && kPasswordMaxChars == 64, "the rule's texts name 8 and 64");

// libsodium must be started once before use; it is safe to ask again.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Whether the non-blank `plain` is the password of the hash string `hash`.
bool verifyHash(std::string_view hash, std::string_view plain) {
    ++gVerifications;
    if (!sodiumReady())
        return false;
    const std::string terminated(hash); // the library wants it zero-terminated
    return crypto_pwhash_str_verify(terminated.c_str(), plain.data(), plain.size()) == 0;
}

// The typed text without its surrounding blanks, when a hash made before blanks counted may be of
// it: the typed text has blanks around it and, without them, no more characters than a password box
// took then. Empty otherwise.
std::string_view olderForm(std::string_view typed) {
    const std::string_view trimmed = trimView(typed);
    if (trimmed.size() == typed.size() || utf8Length(trimmed) > std::size_t(kOldPasswordMaxChars))
        return {};
    return trimmed;
}

} // namespace

const char* const kPasswordRuleText = REG_TR_NOOP("Messages", "A password has 8 to 64 characters; blanks count.");

std::string passwordRuleProblem(std::string_view password) {
    if (isBlankText(password))
        return REG_TR_NOOP("Messages", "It must be filled in: it cannot be left empty.");
    const std::size_t length = utf8Length(password);
    if (length < std::size_t(kPasswordMinChars))
        return REG_TR_NOOP("Messages", "It is too short: a password has at least 8 characters.");
    if (length > std::size_t(kPasswordMaxChars))
        return REG_TR_NOOP("Messages", "It is too long: a password has at most 64 characters.");
    if (isPasswordHash(password))
        return REG_TR_NOOP("Messages", "This text cannot be used as a password: choose another one.");
    return "";
}

bool passwordPredatesRule(std::string_view password) {
    return utf8Length(password) < std::size_t(kPasswordMinChars);
}

std::string hashPassword(std::string_view password) {
    if (!sodiumReady())
        return "";
    const std::string plain(password);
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

std::optional<std::string> matchingPassword(std::string_view stored, std::string_view typed) {
    if (isBlankText(typed))
        return std::nullopt;
    const std::string_view older = olderForm(typed);
    if (!isPasswordHash(stored)) {
        // The same work as for a stored hash, whatever the file holds.
        verifyHash(kDummyHash, typed);
        if (!older.empty())
            verifyHash(kDummyHash, older);
        if (trimView(stored) == trimView(typed))
            return std::string(trimView(typed));
        return std::nullopt;
    }
    if (verifyHash(stored, typed))
        return std::string(typed);
    if (!older.empty() && verifyHash(stored, older))
        return std::string(older);
    return std::nullopt;
}

bool verifyPassword(std::string_view stored, std::string_view typed) {
    return matchingPassword(stored, typed).has_value();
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
