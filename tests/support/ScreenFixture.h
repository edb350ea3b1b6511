// Set-up shared by the screen tests: the program's Enter navigation and tooltips, a fixed
// "today", and the current folder moved into a fresh temporary folder for each test, where
// MYDATABASE creates its file.
#pragma once

#include "appdata/MyDatabase.h"
#include "kit/Navigation.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>

namespace reg::test {

class ScreenFixture {
public:
    ScreenFixture() : oldDir_(std::filesystem::current_path()) {
        installProgramSettings();
        setTodayForTests(Date::fromYmd(2026, 12, 15));
    }
    ~ScreenFixture() { leave(); }

    // A new empty folder and a new dictionary on a new file.
    void fresh() {
        leave();
        dir_ = std::make_unique<TempDir>();
        std::filesystem::current_path(dir_->path());
        resetMyDatabaseForTests();
        MYDATABASE();
    }
    const TempDir& dir() const { return *dir_; }
    bool exec(const std::string& sql) { return MISCSQL(MYDATABASE()->oDb_.get(), sql); }
    std::optional<RowList> query(const std::string& sql) { return SQL(MYDATABASE()->oDb_.get(), sql); }

private:
    void leave() {
        resetMyDatabaseForTests();
        std::filesystem::current_path(oldDir_);
        dir_.reset();
    }
    std::filesystem::path oldDir_;
    std::unique_ptr<TempDir> dir_;
};

} // namespace reg::test
