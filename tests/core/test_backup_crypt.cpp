// Encrypted backups on real files: round trips of every size around the chunk's, a register
// encrypted outside the Backups folder and read back with a connection of its own, and encrypted
// files damaged on purpose (a byte flipped in the header, in a chunk, in the last chunk; cut in
// the middle of a chunk and exactly between two; chunks swapped; a byte added) that must be
// refused without leaving anything behind.
#include "appdata/BackupCrypt.h"
#include "appdata/EncryptedBackups.h"
#include "support/AppDb.h"
#include "support/Faults.h"
#include "support/ReadBack.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <set>

namespace reg {
namespace {

using test::associatesIn;
using test::fileBytes;
using test::filesIn;
using test::writeFile;

constexpr std::size_t kSealed = kChunkBytes + kChunkOverhead;
constexpr const char* kPassphrase = "pato no lago 42";

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(random() & 0xFF);
    return out;
}

mode_t modeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class BackupCrypt : public test::AppDbTest {
protected:
    fs::path at(const std::string& name) const { return dir.path() / name; }

    // A file of `size` random bytes encrypted with the cheapest key (a test makes dozens).
    void encryptRandom(std::size_t size, const fs::path& plain, const fs::path& sealed) {
        writeFile(plain.string(), randomBytes(size, static_cast<unsigned>(size)));
        const CryptResult r = encryptFile(plain, sealed, kPassphrase, cheapestKeyCostForTests());
        ASSERT_TRUE(r.ok()) << r.reason;
    }
};

TEST_F(BackupCrypt, EveryLengthAroundTheChunkComesBackByteForByte) {
    const std::size_t sizes[] = {
        0, 1, kChunkBytes - 1, kChunkBytes, kChunkBytes + 1, 3 * kChunkBytes, 3 * kChunkBytes + kChunkBytes / 2};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const fs::path plain = at("plain"), sealed = at("sealed.Sqlite.enc"), back = at("back");
        encryptRandom(size, plain, sealed);
        // One final chunk for the last bytes, none empty after a whole number of chunks.
        const std::size_t chunks = size == 0 ? 1 : (size + kChunkBytes - 1) / kChunkBytes;
        EXPECT_EQ(fs::file_size(sealed), kEncryptedHeaderBytes + size + chunks * kChunkOverhead);
        EXPECT_EQ(modeOf(sealed), mode_t(0600));
        EXPECT_TRUE(isEncryptedBackup(sealed));
        const CryptResult r = decryptFile(sealed, back, kPassphrase);
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_TRUE(fileBytes(back.string()) == fileBytes(plain.string()));
        EXPECT_EQ(modeOf(back), mode_t(0600));
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"plain", "sealed.Sqlite.enc", "back"}));
        for (const fs::path& f : {plain, sealed, back})
            fs::remove(f);
    }
}

// With the key cost the program uses: the copy holds nothing readable, leaves no plain copy, and
// its decrypted copy opens as a register with its rows; the decrypted copy goes with its holder.
TEST_F(BackupCrypt, ARegisterEncryptedOutsideTheBackupsOpensWithItsRows) {
    for (const char* name : {"ANA", "BIA", "CAIO"})
        ASSERT_TRUE(test::insertAssociate(name));
    const fs::path penDrive = at("pen drive");
    fs::create_directories(penDrive);
    const fs::path target = encryptedName(penDrive / "KAVET_Idosos_copia.Sqlite");
    EXPECT_EQ(target.filename(), "KAVET_Idosos_copia.Sqlite.enc");
    ASSERT_FALSE(insideBackupFolder(target));
    FileCheck counted;
    const SafetyOutcome out = backupDatabaseEncrypted(MYDATABASE()->oDb_.get(), target, kPassphrase, {}, &counted);
    ASSERT_TRUE(out.ok()) << out.problem;
    EXPECT_EQ(counted.associates, std::optional<std::int64_t>(3));
    EXPECT_EQ(filesIn(penDrive), (std::set<std::string>{"KAVET_Idosos_copia.Sqlite.enc"}));
    EXPECT_TRUE(filesIn(backupFolder()).empty()) << "the plain copy it was made from is gone";
    const std::string bytes = fileBytes(target.string());
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes.find("CAIO"), std::string::npos);
    EXPECT_EQ(modeOf(target), mode_t(0600));

    fs::path plainCopy;
    {
        const DecryptedBackup opened(target, kPassphrase);
        ASSERT_TRUE(opened.result().ok()) << opened.result().reason;
        plainCopy = opened.file();
        EXPECT_EQ(modeOf(plainCopy), mode_t(0600));
        EXPECT_TRUE(checkRegisterFile(plainCopy, true).ok());
        EXPECT_EQ(associatesIn(plainCopy), (std::set<std::string>{"ANA", "BIA", "CAIO"}));
        EXPECT_TRUE(listBackups(backupFolder()).empty()) << "the plain copy is never listed as a backup";
    }
    EXPECT_FALSE(fs::exists(plainCopy));
    EXPECT_TRUE(filesIn(backupFolder()).empty());
}

TEST_F(BackupCrypt, AWrongPassphraseIsRefusedAndLeavesNothing) {
    const fs::path plain = at("plain"), sealed = at("sealed"), back = at("back");
    encryptRandom(2 * kChunkBytes + 10, plain, sealed);
    for (const char* wrong : {"pato no lago 43", "Pato no lago 42", "", "pato no lago 42 "}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(decryptFile(sealed, back, wrong).outcome, CryptOutcome::WrongPassphraseOrDamaged);
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"plain", "sealed"}));
    }
    const DecryptedBackup opened(sealed, "pato no lago 43");
    EXPECT_EQ(opened.result().outcome, CryptOutcome::WrongPassphraseOrDamaged);
    EXPECT_TRUE(filesIn(backupFolder()).empty());
}

// Each damage is made in the bytes of a file of three and a half chunks (four sealed chunks, the
// last one short and final), then the file is decrypted with the right passphrase.
TEST_F(BackupCrypt, ADamagedOrCutFileIsRefusedAndLeavesNothing) {
    const fs::path plain = at("plain"), sealed = at("sealed"), back = at("back");
    encryptRandom(3 * kChunkBytes + kChunkBytes / 2, plain, sealed);
    const std::string good = fileBytes(sealed.string());
    const std::size_t h = kEncryptedHeaderBytes;
    ASSERT_EQ(good.size(), h + 3 * kSealed + kChunkBytes / 2 + kChunkOverhead);
    const auto flip = [](std::size_t at) { return [at](std::string& b) { b[at] = static_cast<char>(b[at] ^ 0x01); }; };
    const auto cut = [](std::size_t size) { return [size](std::string& b) { b.resize(size); }; };
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        CryptOutcome expected;
    } cases[] = {
        {"the mark flipped", flip(0), CryptOutcome::NotEncrypted},
        {"the version flipped", flip(8), CryptOutcome::WrongPassphraseOrDamaged},
        {"the key algorithm flipped", flip(9), CryptOutcome::WrongPassphraseOrDamaged},
        {"the passes flipped", flip(10), CryptOutcome::WrongPassphraseOrDamaged},
        // The lowest byte of the memory: Argon2id counts whole KiB, so the key would be the same.
        {"the memory's lowest byte flipped", flip(18), CryptOutcome::WrongPassphraseOrDamaged},
        {"the memory's highest byte flipped", flip(25), CryptOutcome::WrongPassphraseOrDamaged},
        {"the salt flipped", flip(30), CryptOutcome::WrongPassphraseOrDamaged},
        {"the chunk size flipped", flip(42), CryptOutcome::WrongPassphraseOrDamaged},
        {"the stream header flipped", flip(60), CryptOutcome::WrongPassphraseOrDamaged},
        {"the first chunk flipped", flip(h + 100), CryptOutcome::WrongPassphraseOrDamaged},
        {"a middle chunk flipped", flip(h + kSealed + 500), CryptOutcome::WrongPassphraseOrDamaged},
        {"the last chunk's first byte flipped", flip(h + 3 * kSealed), CryptOutcome::WrongPassphraseOrDamaged},
        {"the last chunk's last byte flipped", flip(good.size() - 1), CryptOutcome::WrongPassphraseOrDamaged},
        {"cut in the header", cut(30), CryptOutcome::WrongPassphraseOrDamaged},
        {"cut after the header", cut(h), CryptOutcome::WrongPassphraseOrDamaged},
        {"cut in the middle of a chunk", cut(h + kSealed + kSealed / 2), CryptOutcome::WrongPassphraseOrDamaged},
        {"cut between two chunks", cut(h + 2 * kSealed), CryptOutcome::WrongPassphraseOrDamaged},
        {"cut just before the final chunk", cut(h + 3 * kSealed), CryptOutcome::WrongPassphraseOrDamaged},
        {"one byte short", cut(good.size() - 1), CryptOutcome::WrongPassphraseOrDamaged},
        {"emptied", cut(0), CryptOutcome::NotEncrypted},
        {"a byte added after the final chunk", [](std::string& b) { b += 'x'; },
         CryptOutcome::WrongPassphraseOrDamaged},
        {"two chunks swapped",
         [&](std::string& b) {
             const std::string first = b.substr(h, kSealed);
             b.replace(h, kSealed, b.substr(h + kSealed, kSealed));
             b.replace(h + kSealed, kSealed, first);
         },
         CryptOutcome::WrongPassphraseOrDamaged},
        {"a chunk dropped", [&](std::string& b) { b.erase(h + kSealed, kSealed); },
         CryptOutcome::WrongPassphraseOrDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        ASSERT_NE(bytes, good);
        writeFile(sealed.string(), bytes);
        EXPECT_EQ(decryptFile(sealed, back, kPassphrase).outcome, c.expected);
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"plain", "sealed"}));
    }
    writeFile(sealed.string(), good);
    EXPECT_TRUE(decryptFile(sealed, back, kPassphrase).ok()) << "the damage was the test's, not the file's";
}

// A register, a backup of it, a text or an empty file are never taken for an encrypted backup.
TEST_F(BackupCrypt, AFileThatIsNotEncryptedIsNotTakenForOne) {
    ASSERT_TRUE(test::insertAssociate("ANA"));
    ASSERT_TRUE(backupRegister().ok());
    writeFile(at("text").string(), "REGBKEN is not the whole mark");
    writeFile(at("empty").string(), "");
    const fs::path files[] = {registerFile(), listBackups(backupFolder()).front().path, at("text"), at("empty"),
                              at("not there")};
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        EXPECT_FALSE(isEncryptedBackup(f));
        const CryptOutcome expected =
            f.filename() == "not there" ? CryptOutcome::CannotRead : CryptOutcome::NotEncrypted;
        EXPECT_EQ(decryptFile(f, at("back"), kPassphrase).outcome, expected);
        EXPECT_FALSE(fs::exists(at("back")));
    }
}

TEST_F(BackupCrypt, AFileAtTheTargetIsNeverReplaced) {
    writeFile(at("plain").string(), randomBytes(1000, 1));
    writeFile(at("taken").string(), "someone's file");
    EXPECT_EQ(encryptFile(at("plain"), at("taken"), kPassphrase, cheapestKeyCostForTests()).outcome,
              CryptOutcome::AlreadyThere);
    EXPECT_EQ(fileBytes(at("taken").string()), "someone's file");
    encryptRandom(1000, at("plain"), at("sealed"));
    EXPECT_EQ(decryptFile(at("sealed"), at("taken"), kPassphrase).outcome, CryptOutcome::AlreadyThere);
    EXPECT_EQ(fileBytes(at("taken").string()), "someone's file");
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"plain", "sealed", "taken"}));
}

// A disk that fills up half-way (a limit on the size of files the process may write, as a full pen
// drive does) leaves no half file under either name, and says why in the system's words.
TEST_F(BackupCrypt, AFullDiskLeavesNoHalfFile) {
    writeFile(at("plain").string(), randomBytes(4 * kChunkBytes, 2));
    encryptRandom(4 * kChunkBytes, at("plain"), at("sealed"));
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 2 * kChunkBytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CryptResult sealing = encryptFile(at("plain"), at("again"), kPassphrase, cheapestKeyCostForTests());
    const CryptResult opening = decryptFile(at("sealed"), at("back"), kPassphrase);
    setrlimit(RLIMIT_FSIZE, &old);
    for (const CryptResult& r : {sealing, opening}) {
        EXPECT_EQ(r.outcome, CryptOutcome::CannotWrite);
        EXPECT_FALSE(r.reason.empty());
    }
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"plain", "sealed"}));
    EXPECT_NE(cryptProblem(sealing).find(sealing.reason), std::string::npos);
}

TEST_F(BackupCrypt, APassphraseHasAtLeastEightCharacters) {
    const struct {
        const char* passphrase;
        bool enough;
    } cases[] = {
        {"", false},        {"1234567", false}, {"12345678", true}, {"ção ação", true}, // 8 characters in 11 bytes
        {"çãçãçãç", false},                                                             // 7 characters in 14 bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(passphraseLongEnough(c.passphrase), c.enough) << c.passphrase;
}

TEST_F(BackupCrypt, OnlyACopyOutsideTheBackupsFolderIsOfferedEncryption) {
    ASSERT_TRUE(MYDATABASE());
    fs::create_directories(backupFolder() / "old");
    fs::create_directories(at("Backups of 2025"));
    fs::create_directory_symlink(backupFolder(), at("link to backups"));
    const struct {
        fs::path target;
        bool inside;
    } cases[] = {
        {backupFolder() / "copy.Sqlite", true},
        {backupFolder() / "old" / "copy.Sqlite", true},
        {backupFolder() / "new folder" / "copy.Sqlite", true},
        {at("link to backups") / "copy.Sqlite", true},
        {at("copy.Sqlite"), false},
        {at("Backups of 2025") / "copy.Sqlite", false},
        {backupFolder() / ".." / "copy.Sqlite", false},
        {"/tmp/copy.Sqlite", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insideBackupFolder(c.target), c.inside) << c.target;
}

} // namespace
} // namespace reg
