// A fixture for a test that runs once on the SQLite file and once on a PostgreSQL database of the
// test server (its parameter says which), with a connection of its own to the same register, to
// read back what the program stored.
#pragma once

#include "appdata/MyDatabase.h"
#include "core/ProgramValues.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace reg::test {

class EitherRegister : public AppDbTest, public ::testing::WithParamInterface<Dialect> {
protected:
    void SetUp() override {
        if (GetParam() == Dialect::Postgres) {
            REG_NEED_TEST_SERVER();
            server_ = std::make_unique<TestDatabase>();
            ASSERT_TRUE(server_->ok()) << server_->error();
            setRegisterTarget(parseRegisterTarget(server_->target()));
        }
        ASSERT_NE(MYDATABASE(), nullptr);
        _CURRENTUSER_.clear();
    }
    void TearDown() override {
        _CURRENTUSER_.clear();
        resetMyDatabaseForTests();
        setRegisterTarget({});
        other_.reset();
        server_.reset();
    }

    bool onServer() const { return GetParam() == Dialect::Postgres; }
    // A connection of its own to the same register.
    SqlConnection* other() {
        if (!other_) {
            if (server_)
                other_ = connectPostgres(parseServerTarget(server_->target())).db;
            else
                other_ = CONNECT2DB(dir.file(kRegisterFileName));
        }
        return other_.get();
    }

    std::unique_ptr<TestDatabase> server_;
    DbConnection other_;
};

// Names the two runs of a case after their register.
inline std::string registerName(const ::testing::TestParamInfo<Dialect>& info) {
    return info.param == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
}

} // namespace reg::test
