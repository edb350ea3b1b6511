// For the tests of files kept for their owner: a file's permission bits as stat reads them, and a
// process umask held for the length of a test.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace reg::test {

// The permission bits of a file or folder (0600, 0755…); -1 when it is not there.
inline int modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The umask of the whole process while it lives, the one before it restored at its end.
class Umask {
public:
    explicit Umask(mode_t mask) : before_(::umask(mask)) {}
    ~Umask() { ::umask(before_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t before_;
};

} // namespace reg::test
