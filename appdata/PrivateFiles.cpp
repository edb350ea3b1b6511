// The narrowing of the register's files at start-up.
#include "appdata/PrivateFiles.h"

#include "appdata/Backups.h"
#include "appdata/Settings.h"
#include "util/OwnerOnly.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace reg {

namespace fs = std::filesystem;

NarrowedFiles keepRegisterFilesPrivate(bool registerIsFile) {
    NarrowedFiles out;
    std::error_code ec;
    if (registerIsFile) {
        const fs::path register_ = registerFile();
        // The register and what SQLite keeps beside it, and the registers set aside as damaged
        // (with theirs): each holds the whole register.
        const std::string name = register_.filename().string();
        for (const fs::directory_entry& e : fs::directory_iterator(register_.parent_path(), ec)) {
            const std::string entry = e.path().filename().string();
            const bool ofRegister = entry == name || entry == name + "-journal" || entry == name + "-wal" ||
                                    entry == name + "-shm" || entry.starts_with(name + ".damaged-");
            std::error_code kind;
            if (ofRegister && e.symlink_status(kind).type() == fs::file_type::regular && narrowToOwner(e.path()))
                ++out.registerFiles;
        }
    }
    const fs::path folder = backupFolder();
    std::error_code kind;
    if (fs::is_directory(folder, kind)) {
        if (narrowToOwner(folder))
            ++out.backups;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            std::error_code fileKind;
            if (e.symlink_status(fileKind).type() == fs::file_type::regular && narrowToOwner(e.path()))
                ++out.backups;
        }
    }
    out.settings = narrowToOwner(settingsFile());
    return out;
}

} // namespace reg
