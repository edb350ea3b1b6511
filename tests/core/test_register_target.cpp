// Where the register is: the command line, the setting's target read without connecting, and the
// start on a server that cannot be reached or is named with a password.
#include "appdata/CommandLine.h"
#include "appdata/MyDatabase.h"
#include "sql/ServerTarget.h"

#include "sql/Rot_Postgres.h"
#include "sql/Statements.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

TEST(CommandLine, TheRegisterAndTheMoveAreReadAndTheRestLeftToQt) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> target, from, to;
        bool error;
    } cases[] = {
        {{}, std::nullopt, std::nullopt, std::nullopt, false},
        {{"--register", "sqlite:/x/y.Sqlite"}, "sqlite:/x/y.Sqlite", std::nullopt, std::nullopt, false},
        {{"-platform", "xcb", "--register=register"}, "register", std::nullopt, std::nullopt, false},
        {{"--move-register", "a.Sqlite", "postgresql://db1/r"}, std::nullopt, "a.Sqlite", "postgresql://db1/r", false},
        {{"--register"}, std::nullopt, std::nullopt, std::nullopt, true},
        {{"--move-register", "a.Sqlite"}, std::nullopt, std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.registerTarget, c.target);
        EXPECT_EQ(line.moveFrom, c.from);
        EXPECT_EQ(line.moveTo, c.to);
        EXPECT_EQ(!line.error.empty(), c.error) << line.error;
    }
}

TEST(ServerTarget, TargetsAreReadWithoutConnectingAndPasswordsFound) {
    const struct {
        const char* target;
        std::optional<std::string> connection;
        bool password;
        const char* shown;
    } cases[] = {
        {"postgresql://register@db1/register", "postgresql://register@db1/register", false,
         "database register on server db1"},
        {"postgresql://register:Segredo@db1/register", "postgresql://register:Segredo@db1/register", true,
         "database register on server db1"},
        {"host=/tmp/s dbname=r password=x", "host=/tmp/s dbname=r password=x", true, "database r on server /tmp/s"},
        {"register", "service=register", false, "service register"},
        // A name that would smuggle keywords in is no service's name.
        {"register password=x", std::nullopt, false, ""},
        {"reg'ister", std::nullopt, false, ""},
        {"host=db1 nonsense", std::nullopt, false, ""},
        {"", std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::optional<std::string> connection = serverConnectionString(c.target);
        EXPECT_EQ(connection, c.connection);
        if (!connection)
            continue;
        EXPECT_EQ(targetNamesPassword(*connection), c.password);
        EXPECT_EQ(targetForDisplay(*connection), c.shown);
        EXPECT_EQ(targetForDisplay(*connection).find("Segredo"), std::string::npos);
    }
}

using ServerStart = test::AppDbTest;

TEST_F(ServerStart, AServerThatCannotBeReachedIsSaidWithRetryAndNothingIsOpened) {
    setRegisterTarget("host=" + dir.file("no-server") + " dbname=register connect_timeout=2");
    kit.answers = {true, false}; // Retry once, then Cancel
    EXPECT_EQ(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.questions.size(), 2u);
    EXPECT_EQ(kit.questions[0].title, "Database Server");
    EXPECT_NE(kit.questions[0].text.find("could not be reached"), std::string::npos) << kit.questions[0].text;
    EXPECT_NE(kit.questions[0].text.find("Retry"), std::string::npos);
    EXPECT_EQ(kit.endings, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file(kRegisterFileName)));
    setRegisterTarget("");
}

// The password comes from the user when libpq's own places hold none; a wrong one is told with
// Retry, and asked for again.
TEST_F(ServerStart, APasswordIsAskedForAndAskedAgainWhenRefused) {
    REG_NEED_TEST_SERVER();
    test::TestDatabase server;
    ASSERT_TRUE(server.ok()) << server.error();
    {
        ServerConnect admin = connectPostgres(server.target());
        ASSERT_TRUE(admin.db) << admin.message;
        ASSERT_TRUE(MISCSQL(admin.db.get(), "DROP ROLE IF EXISTS regpw; CREATE ROLE regpw LOGIN PASSWORD 'Segredo-1'; "
                                            "GRANT ALL ON SCHEMA public TO regpw"));
    }
    setenv("PGPASSFILE", dir.file("no-such-pgpass").c_str(), 1);
    setRegisterTarget(server.target() + " user=regpw");
    kit.secrets = {"errado", "Segredo-1"};
    kit.answers = {true}; // Retry after the refusal
    EXPECT_NE(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.questions.size(), 3u);
    EXPECT_EQ(kit.questions[0].title, "Database Server");
    EXPECT_NE(kit.questions[0].text.find("password"), std::string::npos) << kit.questions[0].text;
    EXPECT_NE(kit.questions[1].text.find("password authentication failed"), std::string::npos) << kit.questions[1].text;
    EXPECT_EQ(kit.questions[2].text, kit.questions[0].text);
    EXPECT_EQ(kit.endings, 0);
    for (const auto& q : kit.questions)
        EXPECT_EQ(q.text.find("Segredo"), std::string::npos);
    resetMyDatabaseForTests();
    setRegisterTarget("");
    unsetenv("PGPASSFILE");
    ServerConnect admin = connectPostgres(server.target());
    MISCSQL(admin.db.get(), "DROP OWNED BY regpw");
}

TEST_F(ServerStart, ASettingThatHoldsAPasswordIsRefusedBeforeAnyConnection) {
    setRegisterTarget("postgresql://register:Segredo@db1.invalid/register");
    EXPECT_EQ(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_NE(kit.shown[0].text.find("holds a password"), std::string::npos);
    EXPECT_EQ(kit.shown[0].text.find("Segredo"), std::string::npos);
    EXPECT_TRUE(kit.questions.empty());
    EXPECT_EQ(kit.endings, 1);
    setRegisterTarget("");
}

} // namespace
} // namespace reg
