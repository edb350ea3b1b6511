// Encrypted copies of the register on libsodium: the header, the chunks, and the writing of the
// result under a temporary name that is renamed only when complete.
#include "appdata/BackupCrypt.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace reg {

namespace {

constexpr char kMagic[8] = {'R', 'E', 'G', 'B', 'K', 'E', 'N', 'C'};
constexpr std::uint8_t kVersion = 1;
constexpr std::uint64_t kMaxPasses = 16;
constexpr std::uint64_t kMaxMemory = std::uint64_t(1) << 30;
constexpr std::size_t kKeyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;

static_assert(kChunkOverhead == crypto_secretstream_xchacha20poly1305_ABYTES);
static_assert(kEncryptedHeaderBytes == 46 + crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(crypto_pwhash_SALTBYTES == 16);

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string systemWords(int error) {
    return std::error_code(error, std::generic_category()).message();
}

void putLittle(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t getLittle(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

// What the header holds, apart from the mark.
struct Header {
    std::uint8_t version = kVersion;
    std::uint8_t algorithm = crypto_pwhash_ALG_ARGON2ID13;
    KeyCost cost;
    std::array<std::uint8_t, crypto_pwhash_SALTBYTES> salt{};
    std::uint32_t chunk = kChunkBytes;
    std::array<std::uint8_t, crypto_secretstream_xchacha20poly1305_HEADERBYTES> stream{};
};

std::array<std::uint8_t, kEncryptedHeaderBytes> headerBytes(const Header& h) {
    std::array<std::uint8_t, kEncryptedHeaderBytes> out{};
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[8] = h.version;
    out[9] = h.algorithm;
    putLittle(&out[10], h.cost.passes, 8);
    putLittle(&out[18], h.cost.memory, 8);
    std::memcpy(&out[26], h.salt.data(), h.salt.size());
    putLittle(&out[42], h.chunk, 4);
    std::memcpy(&out[46], h.stream.data(), h.stream.size());
    return out;
}

Header parsedHeader(const std::array<std::uint8_t, kEncryptedHeaderBytes>& in) {
    Header h;
    h.version = in[8];
    h.algorithm = in[9];
    h.cost = {getLittle(&in[10], 8), getLittle(&in[18], 8)};
    std::memcpy(h.salt.data(), &in[26], h.salt.size());
    h.chunk = static_cast<std::uint32_t>(getLittle(&in[42], 4));
    std::memcpy(h.stream.data(), &in[46], h.stream.size());
    return h;
}

// A header this program could have written; anything else is damage (or a forgery asking for
// more work than any copy of this program asks).
bool plausible(const Header& h) {
    return h.version == kVersion && h.algorithm == crypto_pwhash_ALG_ARGON2ID13 && h.chunk == kChunkBytes &&
           h.cost.passes >= crypto_pwhash_OPSLIMIT_MIN && h.cost.passes <= kMaxPasses &&
           h.cost.memory >= crypto_pwhash_MEMLIMIT_MIN && h.cost.memory <= kMaxMemory;
}

// The key, wiped when it goes.
struct Key {
    std::array<unsigned char, kKeyBytes> bytes{};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool makeKey(Key& key, std::string_view passphrase, const Header& h) {
    return crypto_pwhash(key.bytes.data(), key.bytes.size(), passphrase.data(), passphrase.size(), h.salt.data(),
                         h.cost.passes, static_cast<std::size_t>(h.cost.memory), h.algorithm) == 0;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads up to `size` bytes, as many as the file still has: fewer only at its end. -1 on an error.
ssize_t readFull(int fd, unsigned char* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool writeFull(int fd, const unsigned char* from, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, from, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Gives `part` the name `target` unless a file appeared there meanwhile. renameat2's no-replace
// first; a file system without it (older kernels) is tried with link(), and one without hard links
// either (a FAT pen drive) with a plain rename after a last look.
int renameNoReplace(const fs::path& part, const fs::path& target) {
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(part.c_str(), target.c_str()) == 0) {
        ::unlink(part.c_str());
        return 0;
    }
    if (errno == EEXIST || (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP))
        return errno;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(part.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// The file being written under its temporary name beside the target: owner-only from its
// creation, removed unless it was put in place.
class Output {
public:
    explicit Output(const fs::path& target) : target_(target), part_(target.string() + ".part") {}
    ~Output() {
        if (!placed_)
            ::unlink(part_.c_str());
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    CryptResult open() {
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0)
            return {CryptOutcome::AlreadyThere, ""};
        ::unlink(part_.c_str()); // a copy a stopped program left half written
        fd_.fd = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_.fd < 0)
            return {CryptOutcome::CannotWrite, systemWords(errno)};
        // The mode given to open() is narrowed by the umask, never widened; this only makes sure.
        ::fchmod(fd_.fd, 0600);
        return {};
    }
    bool write(const unsigned char* from, std::size_t size) { return writeFull(fd_.fd, from, size); }
    // Synced, closed and renamed into place: the file is whole under its name, or not there.
    CryptResult place() {
        if (::fsync(fd_.fd) != 0)
            return {CryptOutcome::CannotWrite, systemWords(errno)};
        const int closed = ::close(std::exchange(fd_.fd, -1));
        if (closed != 0)
            return {CryptOutcome::CannotWrite, systemWords(errno)};
        if (const int error = renameNoReplace(part_, target_); error != 0)
            return error == EEXIST ? CryptResult{CryptOutcome::AlreadyThere, ""}
                                   : CryptResult{CryptOutcome::CannotWrite, systemWords(error)};
        placed_ = true;
        const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
        Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (dir.fd >= 0)
            ::fsync(dir.fd);
        return {};
    }
    CryptResult writeError() const { return {CryptOutcome::CannotWrite, systemWords(errno)}; }

private:
    fs::path target_, part_;
    Fd fd_;
    bool placed_ = false;
};

} // namespace

KeyCost defaultKeyCost() {
    return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

KeyCost cheapestKeyCostForTests() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

bool passphraseLongEnough(std::string_view passphrase) {
    std::size_t characters = 0;
    for (const char c : passphrase)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // not a continuation byte
            ++characters;
    return characters >= kMinPassphraseChars;
}

bool isEncryptedBackup(const fs::path& path) {
    Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return false;
    unsigned char mark[sizeof kMagic];
    return readFull(in.fd, mark, sizeof mark) == ssize_t(sizeof mark) && std::memcmp(mark, kMagic, sizeof mark) == 0;
}

CryptResult encryptFile(const fs::path& plain, const fs::path& target, std::string_view passphrase,
                        const KeyCost& cost) {
    if (!sodiumReady())
        return {CryptOutcome::CannotWrite, systemWords(ENOSYS)};
    Fd in{::open(plain.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return {CryptOutcome::CannotRead, systemWords(errno)};
    Output out(target);
    if (CryptResult opened = out.open(); !opened.ok())
        return opened;

    Header h;
    h.cost = cost;
    randombytes_buf(h.salt.data(), h.salt.size());
    assert(plausible(h) && "what is written is what decryptFile takes");
    Key key;
    if (!makeKey(key, passphrase, h))
        return {CryptOutcome::CannotWrite, systemWords(ENOMEM)};
    crypto_secretstream_xchacha20poly1305_state state;
    crypto_secretstream_xchacha20poly1305_init_push(&state, h.stream.data(), key.bytes.data());
    const std::array<std::uint8_t, kEncryptedHeaderBytes> header = headerBytes(h);
    if (!out.write(header.data(), header.size()))
        return out.writeError();

    // One chunk is read ahead, so that the last one is known, and tagged final, when it is sealed
    // (a file of a whole number of chunks ends with a full final chunk, not an empty one).
    std::vector<unsigned char> current(kChunkBytes), next(kChunkBytes), sealed(kChunkBytes + kChunkOverhead);
    ssize_t have = readFull(in.fd, current.data(), kChunkBytes);
    bool first = true;
    for (;;) {
        if (have < 0)
            return {CryptOutcome::CannotRead, systemWords(errno)};
        ssize_t following = 0;
        if (std::size_t(have) == kChunkBytes) {
            following = readFull(in.fd, next.data(), kChunkBytes);
            if (following < 0)
                return {CryptOutcome::CannotRead, systemWords(errno)};
        }
        const bool last = following == 0;
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, sealed.data(), &sealedSize, current.data(), static_cast<unsigned long long>(have),
            first ? header.data() : nullptr, first ? header.size() : 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        if (!out.write(sealed.data(), static_cast<std::size_t>(sealedSize)))
            return out.writeError();
        if (last)
            break;
        first = false;
        current.swap(next);
        have = following;
    }
    sodium_memzero(current.data(), current.size());
    sodium_memzero(next.data(), next.size());
    return out.place();
}

CryptResult decryptFile(const fs::path& source, const fs::path& plainTarget, std::string_view passphrase) {
    const CryptResult damaged{CryptOutcome::WrongPassphraseOrDamaged, ""};
    if (!sodiumReady())
        return {CryptOutcome::CannotRead, systemWords(ENOSYS)};
    Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return {CryptOutcome::CannotRead, systemWords(errno)};
    std::array<std::uint8_t, kEncryptedHeaderBytes> header{};
    const ssize_t got = readFull(in.fd, header.data(), header.size());
    if (got < 0)
        return {CryptOutcome::CannotRead, systemWords(errno)};
    if (std::size_t(got) < sizeof kMagic || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return {CryptOutcome::NotEncrypted, ""};
    if (std::size_t(got) < header.size())
        return damaged;
    const Header h = parsedHeader(header);
    if (!plausible(h))
        return damaged;
    Key key;
    if (!makeKey(key, passphrase, h))
        return {CryptOutcome::CannotRead, systemWords(ENOMEM)};
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, h.stream.data(), key.bytes.data()) != 0)
        return damaged;

    Output out(plainTarget);
    if (CryptResult opened = out.open(); !opened.ok())
        return opened;
    std::vector<unsigned char> sealed(kChunkBytes + kChunkOverhead), plain(kChunkBytes);
    bool first = true;
    for (;;) {
        const ssize_t n = readFull(in.fd, sealed.data(), sealed.size());
        if (n < 0)
            return {CryptOutcome::CannotRead, systemWords(errno)};
        // The end of the file before the final chunk: cut short, even when cut between two chunks.
        if (std::size_t(n) < kChunkOverhead)
            return damaged;
        unsigned long long plainSize = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), &plainSize, &tag, sealed.data(),
                                                       static_cast<unsigned long long>(n),
                                                       first ? header.data() : nullptr, first ? header.size() : 0) != 0)
            return damaged;
        assert(plainSize <= kChunkBytes && "a chunk opens to at most its size");
        const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        // Only the final chunk may be short; and no other tag is ever written.
        if ((!final && (std::size_t(n) < sealed.size() || tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)))
            return damaged;
        if (!out.write(plain.data(), static_cast<std::size_t>(plainSize)))
            return out.writeError();
        first = false;
        if (final)
            break;
    }
    sodium_memzero(plain.data(), plain.size());
    // Bytes after the final chunk were added by someone: the file is not as it was written.
    unsigned char extra = 0;
    const ssize_t after = readFull(in.fd, &extra, 1);
    if (after < 0)
        return {CryptOutcome::CannotRead, systemWords(errno)};
    if (after > 0)
        return damaged;
    return out.place();
}

} // namespace reg
