// The register's encrypted backups: made from a plain copy in the Backups folder, restored through
// a plain copy there.
#include "appdata/EncryptedBackups.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"

#include <sys/stat.h>

#include <cassert>
#include <iterator>
#include <vector>

namespace reg {

namespace {

std::string words(const char* text) {
    return kit().translate("Backups", text);
}
std::string wordsWith(const char* text, const std::vector<std::string>& arguments) {
    return translatedWith("Backups", text, arguments);
}

std::string registerName() {
    return fs::path(registerFileName()).filename().string();
}

// The plain copies, in the Backups folder (whose copies are plain anyway, and which stays on this
// computer), under names that no list takes for a backup (stampOfBackupName).
fs::path toEncryptCopy() {
    return backupFolder() / ("." + registerName() + ".to-encrypt");
}
fs::path decryptedCopy() {
    return backupFolder() / ("." + registerName() + ".decrypted");
}

// A plain copy and what SQLite or a stopped copy may have left beside it.
void removePlainCopy(const fs::path& file) {
    std::error_code ec;
    for (const char* ending : {"", ".part", "-journal", ".part-journal"})
        fs::remove(fs::path(file.string() + ending), ec);
}

// The Backups folder, made owner-only when it is not there yet: "" when it is there, else the
// system's words.
std::string readyBackupFolder() {
    const fs::path folder = backupFolder();
    std::error_code ec;
    if (fs::is_directory(folder, ec) || ::mkdir(folder.c_str(), 0700) == 0)
        return "";
    return std::error_code(errno, std::generic_category()).message();
}

struct RemovePlainCopy {
    fs::path file;
    ~RemovePlainCopy() { removePlainCopy(file); }
};

// True when `inner` is `outer` or lies inside it; both absolute and without links or dots.
bool within(const fs::path& inner, const fs::path& outer) {
    auto in = inner.begin();
    for (auto out = outer.begin(); out != outer.end(); ++out, ++in) {
        if (out->empty() && std::next(out) == outer.end())
            break; // a trailing separator
        if (in == inner.end() || *in != *out)
            return false;
    }
    return true;
}

} // namespace

bool insideBackupFolder(const fs::path& target) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(backupFolder(), ec);
    if (ec)
        return false;
    const fs::path place = fs::weakly_canonical(fs::absolute(target, ec).parent_path(), ec);
    return !ec && within(place, folder);
}

fs::path encryptedName(const fs::path& target) {
    if (target.extension() == kEncryptedSuffix)
        return target;
    return fs::path(target.string() + kEncryptedSuffix);
}

std::string cryptProblem(const CryptResult& result) {
    switch (result.outcome) {
    case CryptOutcome::Ok:
        return "";
    case CryptOutcome::AlreadyThere:
        return words(REG_TR_NOOP("Backups", "a file of that name is already there"));
    case CryptOutcome::CannotRead:
        return wordsWith(REG_TR_NOOP("Backups", "the file could not be read (%1)"), {result.reason});
    case CryptOutcome::CannotWrite:
        return wordsWith(REG_TR_NOOP("Backups", "the file could not be written (%1)"), {result.reason});
    case CryptOutcome::WrongPassphraseOrDamaged:
    case CryptOutcome::NotEncrypted:
        break;
    }
    return words(REG_TR_NOOP("Backups", "the file is damaged"));
}

SafetyOutcome backupDatabaseEncrypted(const SqlConnection* source, const fs::path& target, std::string_view passphrase,
                                      const Progress& progress, FileCheck* counted, const KeyCost& cost) {
    assert(passphraseLongEnough(passphrase) && "the screen asks for a passphrase long enough");
    if (const std::string why = readyBackupFolder(); !why.empty())
        return {target, wordsWith(REG_TR_NOOP("Backups", "the folder %1 could not be made (%2)"),
                                  {backupFolder().string(), why})};
    const RemovePlainCopy plain{toEncryptCopy()};
    removePlainCopy(plain.file); // left by a program stopped while it encrypted
    const SafetyOutcome copied = backupDatabase(source, plain.file, progress);
    if (!copied.ok())
        return {target, copied.problem};
    if (counted)
        *counted = countRecords(plain.file);
    if (progress)
        progress(-1);
    const CryptResult sealed = encryptFile(plain.file, target, passphrase, cost);
    return {target, cryptProblem(sealed)};
}

DecryptedBackup::DecryptedBackup(const fs::path& encrypted, std::string_view passphrase) : file_(decryptedCopy()) {
    if (const std::string why = readyBackupFolder(); !why.empty()) {
        result_ = {CryptOutcome::CannotWrite, why};
        return;
    }
    removePlainCopy(file_); // left by a program stopped during a restore
    result_ = decryptFile(encrypted, file_, passphrase);
}

DecryptedBackup::~DecryptedBackup() {
    removePlainCopy(file_);
}

const fs::path& DecryptedBackup::file() const {
    assert(result_.ok() && "only a file opened whole has a plain copy");
    return file_;
}

} // namespace reg
