// Encrypted copies of the register, for a copy that leaves the computer (a pen drive, a shared
// folder): a key made from a passphrase (libsodium's Argon2id, a random salt) and the file sealed
// in chunks (XChaCha20-Poly1305 secretstream, the last chunk marked final), so that a changed,
// reordered or cut file is refused, not half read. It works on files only: which register is
// copied, where, and what the clerk is told are left to appdata/Backups and the screens.
//
// The file: a header of kEncryptedHeaderBytes, then the chunks, each kChunkBytes of the register
// (the last one fewer, possibly none) sealed into that many and kChunkOverhead more. The header:
//   0  "REGBKENC"                      8 bytes, the mark that tells an encrypted backup
//   8  format version (1)              1 byte
//   9  key algorithm (Argon2id 1.3)    1 byte
//  10  Argon2id passes                 8 bytes, little-endian
//  18  Argon2id memory in bytes        8 bytes, little-endian
//  26  salt                            16 bytes
//  42  chunk size                      4 bytes, little-endian
//  46  secretstream header             24 bytes
// The whole header is the first chunk's additional data: a changed byte anywhere in it is found
// as surely as one in the register's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace reg {

namespace fs = std::filesystem;

inline constexpr std::size_t kEncryptedHeaderBytes = 70;
inline constexpr std::size_t kChunkBytes = 64 * 1024;
inline constexpr std::size_t kChunkOverhead = 17; // secretstream's tag and authenticator per chunk
// The ending of an encrypted backup's name, after the register's own (".Sqlite.enc").
inline constexpr const char* kEncryptedSuffix = ".enc";
// The shortest passphrase taken, in characters (not bytes).
inline constexpr std::size_t kMinPassphraseChars = 8;

enum class CryptOutcome {
    Ok,
    WrongPassphraseOrDamaged, // the two cannot be told apart, by design of the authentication
    NotEncrypted,             // the source has no header of an encrypted backup
    CannotRead,               // the source could not be read; `reason` says why
    CannotWrite,              // the target could not be written; `reason` says why
    AlreadyThere,             // a file is at the target, and it is never replaced
};

struct CryptResult {
    CryptOutcome outcome = CryptOutcome::Ok;
    std::string reason; // the system's words for CannotRead and CannotWrite ("No space left on device"); else ""
    bool ok() const { return outcome == CryptOutcome::Ok; }
};

// The cost of making the key: Argon2id's passes and memory.
struct KeyCost {
    std::uint64_t passes = 0;
    std::uint64_t memory = 0;
};
// libsodium's "moderate" cost (3 passes, 256 MiB): about 0.35 s on the machine this was built on,
// well under a second on an office computer, and each guess costs an attacker as much.
KeyCost defaultKeyCost();
// The cheapest cost libsodium allows, for tests only: a test makes dozens of keys.
KeyCost cheapestKeyCostForTests();

// True when `passphrase` (UTF-8) has at least kMinPassphraseChars characters.
bool passphraseLongEnough(std::string_view passphrase);

// Encrypts the file `plain` into `target` with a key made from `passphrase`. Written under a
// temporary name beside `target` (created owner-only, 0600), synced, then renamed into place only
// when complete: a failure leaves nothing under either name. An existing `target` is never
// replaced (AlreadyThere). CannotRead when `plain` cannot be read, CannotWrite when the target's
// folder cannot be written (a full pen drive, one taken out) or the key cannot be made (no memory).
CryptResult encryptFile(const fs::path& plain, const fs::path& target, std::string_view passphrase,
                        const KeyCost& cost = defaultKeyCost());

// True when the file begins with the mark of an encrypted backup. It says nothing of whether the
// rest is whole: decryptFile finds that.
bool isEncryptedBackup(const fs::path& path);

// Decrypts `source` into `plainTarget`, created owner-only (0600), under a temporary name renamed
// into place only when every chunk, the final one included, was authenticated: a wrong passphrase,
// a changed byte (header or chunk), a file cut anywhere (even exactly between chunks) or with
// bytes after the final chunk gives WrongPassphraseOrDamaged and leaves nothing. NotEncrypted for
// a file without the mark; CannotRead, CannotWrite and AlreadyThere as encryptFile. A header that
// asks for more than 16 passes or 1 GiB of memory is taken for damage, so that a forged file
// cannot make the program spend minutes or gigabytes on one key.
CryptResult decryptFile(const fs::path& source, const fs::path& plainTarget, std::string_view passphrase);

} // namespace reg
