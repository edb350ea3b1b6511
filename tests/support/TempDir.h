// Temporary folders for one test, removed with everything in them when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace reg::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "regtest-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A temporary folder that is the current folder while it lives (where the program makes its
// register); the folder before it is current again, and the temporary one removed, at its end.
class TempWorkDir : public TempDir {
public:
    TempWorkDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }
    ~TempWorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }

private:
    std::filesystem::path previous_;
};

} // namespace reg::test
