// A fixture for tests of the application's data: a fake kit, a fixed "today", and the current
// folder moved into a fresh temporary folder, where MYDATABASE creates its file.
#pragma once

#include "appdata/MyDatabase.h"
#include "support/FakeKit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace reg::test {

class AppDbTest : public ::testing::Test {
protected:
    AppDbTest() : oldDir_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.path());
        resetMyDatabaseForTests();
        setTodayForTests(Date::fromYmd(2026, 12, 15));
    }
    ~AppDbTest() override {
        resetMyDatabaseForTests();
        setTodayForTests(Date{});
        std::filesystem::current_path(oldDir_);
    }

    // Runs raw SQL on the program's connection; fails the test on an SQL error.
    void exec(const std::string& sql) { ASSERT_TRUE(MISCSQL(MYDATABASE()->oDb_.get(), sql)) << sql; }
    std::optional<RowList> query(const std::string& sql) { return SQL(MYDATABASE()->oDb_.get(), sql); }

    FakeKit kit;
    TempDir dir;

private:
    std::filesystem::path oldDir_;
};

} // namespace reg::test
