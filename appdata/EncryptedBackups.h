// The register's encrypted backups: a copy made with "Back up now" to a place outside the Backups
// folder (a pen drive, another folder), encrypted with a passphrase, and the plain copy a restore
// of one goes through. The encryption itself is appdata/BackupCrypt's; the copies, their checks
// and the restore are appdata/Backups'. No message is shown here: each step says what went wrong
// in its result, and the screens show it.
#pragma once

#include "appdata/BackupCrypt.h"
#include "appdata/Backups.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace reg {

class SqlConnection;

namespace fs = std::filesystem;

// True when `target` would lie in the Backups folder or a folder inside it (links resolved as far
// as the path exists): the copies there stay plain, as the automatic ones, and stay on this
// computer. A copy anywhere else may leave it, and "Back up now" offers to encrypt it.
bool insideBackupFolder(const fs::path& target);

// `target` with the ending of an encrypted backup (".Sqlite" becomes ".Sqlite.enc"), unless it has
// it already.
fs::path encryptedName(const fs::path& target);

// A copy of the open register encrypted with `passphrase` at `target`. The plain copy it is made
// from is written and checked as backupDatabase writes one, but in the Backups folder (never
// beside the target, where a stopped program would leave it readable on the pen drive), and
// removed again on every way out; the encrypted file appears under its name only when complete,
// owner-only, and never replaces a file. Fills `counted`, when given, with the rows of the copy:
// the encrypted file cannot be counted without its passphrase.
SafetyOutcome backupDatabaseEncrypted(const SqlConnection* source, const fs::path& target, std::string_view passphrase,
                                      const Progress& progress = {}, FileCheck* counted = nullptr,
                                      const KeyCost& cost = defaultKeyCost());

// A failure of encryptFile or decryptFile to read or write, in words for the user ("the file
// could not be read (Input/output error)"); "" for Ok.
std::string cryptProblem(const CryptResult& result);

// The plain copy of an encrypted backup that a restore goes through, made in the Backups folder
// (owner-only) and removed when this goes, whatever happened in between; one left by a stopped
// program is removed by the next. `result` says whether the passphrase opened the file whole.
class DecryptedBackup {
public:
    DecryptedBackup(const fs::path& encrypted, std::string_view passphrase);
    ~DecryptedBackup();
    DecryptedBackup(const DecryptedBackup&) = delete;
    DecryptedBackup& operator=(const DecryptedBackup&) = delete;

    const CryptResult& result() const { return result_; }
    // The plain copy; assumes result().ok().
    const fs::path& file() const;

private:
    fs::path file_;
    CryptResult result_;
};

} // namespace reg
