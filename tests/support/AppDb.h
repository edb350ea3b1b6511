// A fixture for tests of the application's data: a fake kit, a fixed "today", and the current
// folder moved into a fresh temporary folder, where MYDATABASE creates its file.
#pragma once

#include "appdata/MyDatabase.h"
#include "support/FakeKit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace reg::test {

// Puts a complete associate of that name into the buffer, ready for "Insert".
inline void fillAssociate(const std::string& name) {
    MYDB_OPERATION("Start", "Associate");
    MYDB_FIELDVALUE("Associate", "Name", Value{name});
    MYDB_FIELDVALUE("Associate", "Gender", Value{1});
    MYDB_FIELDVALUE("Associate", "Birth", Value{Date::fromYmd(1950, 1, 2)});
    MYDB_FIELDVALUE("Associate", "RG", Value{"123"});
    MYDB_FIELDVALUE("Associate", "Cpf", Value{"52998224725"});
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA DA PAZ"});
    MYDB_FIELDVALUE("Associate", "Res_District", Value{"CENTRO"});
}

// A complete associate of that name inserted through the record operations; true when saved.
inline bool insertAssociate(const std::string& name) {
    fillAssociate(name);
    return MYDB_OPERATION("Insert", "Associate");
}

class AppDbTest : public ::testing::Test {
protected:
    AppDbTest() {
        resetMyDatabaseForTests();
        setTodayForTests(Date::fromYmd(2026, 12, 15));
    }
    ~AppDbTest() override {
        resetMyDatabaseForTests();
        setTodayForTests(Date{});
    }

    // Runs raw SQL on the program's connection; fails the test on an SQL error.
    void exec(const std::string& sql) { ASSERT_TRUE(MISCSQL(MYDATABASE()->oDb_.get(), sql)) << sql; }
    std::optional<RowList> query(const std::string& sql) { return SQL(MYDATABASE()->oDb_.get(), sql); }

    FakeKit kit;
    TempWorkDir dir;
};

} // namespace reg::test
