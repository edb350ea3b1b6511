// The PostgreSQL server of the tests: ctest starts one for the whole run (tests/pg/server.sh, the
// pg_server fixture) and tells the tests where it is in REG_TEST_PG, a libpq "key=value" string.
// Each test that needs it makes a database of its own on it (TestDatabase), dropped at its end.
//
// Without REG_TEST_PG (a test program run by hand) such tests are skipped; with REG_REQUIRE_PG=1 too
// (as ctest sets it) they fail instead, so that a run that should test the server cannot pass
// without it.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace reg::test {

// The test server's connection string, or none.
inline std::optional<std::string> testServer() {
    const char* s = std::getenv("REG_TEST_PG");
    if (!s || !*s)
        return std::nullopt;
    return std::string(s);
}

inline bool serverRequired() {
    const char* r = std::getenv("REG_REQUIRE_PG");
    return r && std::string(r) == "1";
}

// At the start of a test (or its SetUp) that needs the server: skips the test when there is none,
// or fails it when the server is required.
#define REG_NEED_TEST_SERVER()                                                                                         \
    do {                                                                                                               \
        if (!::reg::test::testServer()) {                                                                              \
            if (::reg::test::serverRequired())                                                                         \
                FAIL() << "REG_TEST_PG is not set but REG_REQUIRE_PG=1: the test server did not start?";               \
            GTEST_SKIP() << "No PostgreSQL test server (REG_TEST_PG is not set)";                                      \
        }                                                                                                              \
    } while (0)

// A fresh database on the test server, made when constructed and dropped (its connections ended)
// when destroyed. Named from the process and a count, so that test programs run side by side (ctest
// -j) never meet.
class TestDatabase {
public:
    TestDatabase() {
        const std::optional<std::string> server = testServer();
        if (!server) {
            error_ = "REG_TEST_PG is not set";
            return;
        }
        static int count = 0;
        name_ = "reg_test_" + std::to_string(getpid()) + "_" + std::to_string(++count);
        // A database of an earlier run of the same process number, left by a crash, goes first.
        if (!admin(*server, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)") ||
            !admin(*server, "CREATE DATABASE " + name_ + " TEMPLATE template0 ENCODING 'UTF8'")) {
            name_.clear();
            return;
        }
        target_ = *server + " dbname=" + name_;
    }
    ~TestDatabase() {
        if (!name_.empty())
            admin(*testServer(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ok() const { return !target_.empty(); }
    // Why it could not be made.
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    // The connection string of the database ("host=… user=… dbname=…").
    const std::string& target() const { return target_; }

private:
    // Runs a statement on the server's postgres database.
    bool admin(const std::string& server, const std::string& statement) {
        const char* keys[] = {"dbname", "dbname", nullptr};
        const char* values[] = {server.c_str(), "postgres", nullptr};
        PGconn* conn = PQconnectdbParams(keys, values, 1);
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            PQsetNoticeProcessor(
                conn, [](void*, const char*) {}, nullptr); // "does not exist, skipping"
            PGresult* r = PQexec(conn, statement.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (!ok)
            error_ = statement + ": " + PQerrorMessage(conn);
        PQfinish(conn);
        return ok;
    }

    std::string name_, target_, error_;
};

} // namespace reg::test
