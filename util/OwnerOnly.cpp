// Creating and narrowing files and folders for their owner alone, on the system calls themselves:
// std::filesystem and the streams create with the umask's modes only.
#include "util/OwnerOnly.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace reg {

namespace {

// The rights of the group and of others, which owner-only files and folders never have.
constexpr mode_t kOthersRights = 0077;

} // namespace

int createOwnerOnly(const std::filesystem::path& path, int flags) {
    return ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, kOwnerOnlyFile);
}

int writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

bool makeOwnerOnlyFolder(const std::filesystem::path& folder, std::error_code& ec) {
    ec.clear();
    if (::mkdir(folder.c_str(), kOwnerOnlyFolder) == 0)
        return true;
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    ec = std::error_code(error == EEXIST ? ENOTDIR : error, std::generic_category());
    return false;
}

bool narrowToOwner(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & kOthersRights) == 0)
        return false;
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

bool narrowToOwner(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_mode & kOthersRights) == 0)
        return false;
    return ::fchmod(fd, st.st_mode & 07700) == 0;
}

} // namespace reg
