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
    ScreenFixture() {
        installProgramSettings();
        setTodayForTests(Date::fromYmd(2026, 12, 15));
    }
    ~ScreenFixture() { leave(); }

    // A new empty folder and a new dictionary on a new file.
    void fresh() {
        leave();
        dir_ = std::make_unique<TempWorkDir>();
        resetMyDatabaseForTests();
        MYDATABASE();
    }
    const TempDir& dir() const { return *dir_; }
    bool exec(const std::string& sql) { return MISCSQL(MYDATABASE()->oDb_.get(), sql); }
    std::optional<RowList> query(const std::string& sql) { return SQL(MYDATABASE()->oDb_.get(), sql); }

private:
    void leave() {
        resetMyDatabaseForTests();
        dir_.reset();
    }
    std::unique_ptr<TempWorkDir> dir_;
};

} // namespace reg::test
