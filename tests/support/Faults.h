// Helpers for tests that create faults for real: running as an unprivileged user while the test
// runs as root, reading a file's bytes and identity, and checking a database file afterwards with
// a connection of its own.
#pragma once

#include "sql/Rot_SqLite.h"
#include "sql/Statements.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reg::test {

inline constexpr uid_t kNobody = 65534;

// While it lives, the process runs as the user and group nobody (real and effective ids, no
// supplementary groups), so file modes stop it as they stop any ordinary user; root keeps only the
// saved id, to come back when the guard ends. `active()` is false when the process cannot change
// its ids (it does not run as root): the caller then skips.
class Unprivileged {
public:
    Unprivileged() {
        if (geteuid() != 0)
            return;
        groups_.resize(static_cast<size_t>(getgroups(0, nullptr)));
        getgroups(static_cast<int>(groups_.size()), groups_.data());
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, 0) != 0 || setresuid(kNobody, kNobody, 0) != 0)
            restore();
        else
            active_ = true;
    }
    ~Unprivileged() { restore(); }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    bool active() const { return active_; }

private:
    void restore() {
        // Failing to become root again would leave every later test running as nobody.
        if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0 || setgroups(groups_.size(), groups_.data()) != 0)
            std::abort();
        active_ = false;
    }
    std::vector<gid_t> groups_;
    bool active_ = false;
};

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Device and inode: which file a name gives.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identityOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

// The answer of PRAGMA integrity_check on the file, read with a connection of its own (which
// also rolls back a journal left by a process that died): "ok" for a sound file.
inline std::string integrityOf(const std::string& path) {
    DbConnection db = CONNECT2DB(path);
    std::optional<RowList> rows = SQL(db.get(), "PRAGMA integrity_check");
    if (!rows || rows->empty())
        return "(no answer)";
    return std::string(rows->textView(0, 0));
}

} // namespace reg::test
