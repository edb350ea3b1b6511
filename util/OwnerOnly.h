// Files and folders kept for the account that runs the program: the register, its backups, the
// settings, the exports, the PDFs and the error log hold personal data, and another account on
// the same computer must not read them. Each writer creates its file through these, so that the
// modes hold whatever umask the program was started with; the start-up narrows what an older
// version, or a copy by hand, left open to others. Deciding which files those are is the callers'.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace reg {

// The modes of what the program creates: read and written by its owner alone.
inline constexpr mode_t kOwnerOnlyFile = 0600;
inline constexpr mode_t kOwnerOnlyFolder = 0700;

// Opens `path` with `flags` (O_CREAT is added, and O_CLOEXEC): a file created here has mode 0600
// or less (a umask only takes rights away), never more; an existing file keeps its mode. Gives the
// descriptor, or -1 with errno set, as open() does.
int createOwnerOnly(const std::filesystem::path& path, int flags);

// Writes the whole of `bytes` to `fd` (a write cut short by a signal goes on where it stopped), as
// the writers of these files need once they write through the descriptor made above. Gives 0, or
// the errno of the write that failed (ENOSPC for one that wrote nothing).
int writeWhole(int fd, std::string_view bytes);

// Makes the folder `folder` with mode 0700 (or less, by the umask); its parent must be there. An
// existing folder is left as it is, and is no failure. False, with `ec` set, when it cannot be made
// (or a file of that name is there).
bool makeOwnerOnlyFolder(const std::filesystem::path& folder, std::error_code& ec);

// Takes every right of the group and of other accounts from `path` (a file or a folder; a link is
// followed), the owner's own left as they are. True when it had some and they are gone; false when
// it had none, is not there, or cannot be changed (another account's file).
bool narrowToOwner(const std::filesystem::path& path);
// The same for an open file.
bool narrowToOwner(int fd);

} // namespace reg
