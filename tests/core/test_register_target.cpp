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
        EXPECT_EQ(line.registerTarget ? std::optional(line.registerTarget->text) : std::nullopt, c.target);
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
        const ServerTarget target = parseServerTarget(c.target);
        const std::optional<std::string> connection = target.readable ? std::optional(target.connection) : std::nullopt;
        EXPECT_EQ(connection, c.connection);
        if (!connection)
            continue;
        EXPECT_EQ(target.namesPassword, c.password);
        EXPECT_EQ(target.shown, c.shown);
        EXPECT_EQ(target.shown.find("Segredo"), std::string::npos);
    }
}

// The text is read once into where the register is; what comes after never reads it again, so the
// kind, the file and the server's form must all come out of this one reading.
TEST(RegisterTarget, TheTextIsReadOnceIntoItsKind) {
    using K = RegisterTarget::Kind;
    using F = ServerTarget::Form;
    const struct {
        const char* name;
        const char* text;
        K kind;
        const char* kept;
        const char* fileName;
        F form;
        const char* connection;
        bool readable;
    } cases[] = {
        {"nothing", "", K::DefaultFile, "", "", F::Keywords, "", false},
        {"blanks", " \t\r\n", K::DefaultFile, "", "", F::Keywords, "", false},
        {"the prefix alone", "sqlite:", K::DefaultFile, "sqlite:", "", F::Keywords, "", false},
        {"another file", " sqlite:/x/y.Sqlite ", K::File, "sqlite:/x/y.Sqlite", "/x/y.Sqlite", F::Keywords, "", false},
        {"a URI", " postgresql://register@db1/register\t", K::Server, "postgresql://register@db1/register", "", F::Uri,
         "postgresql://register@db1/register", true},
        {"a short URI", "postgres://db1/r", K::Server, "postgres://db1/r", "", F::Uri, "postgres://db1/r", true},
        {"settings", "host=db1 dbname=r", K::Server, "host=db1 dbname=r", "", F::Keywords, "host=db1 dbname=r", true},
        {"a service", "register", K::Server, "register", "", F::Service, "service=register", true},
        {"a file named like a service", "KAVET.Sqlite", K::Server, "KAVET.Sqlite", "", F::Service,
         "service=KAVET.Sqlite", true},
        {"keywords smuggled", "register password=x", K::Server, "register password=x", "", F::Keywords,
         "register password=x", false},
        {"a quote in a service", "reg'ister", K::Server, "reg'ister", "", F::Service, "service=reg'ister", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterTarget t = parseRegisterTarget(c.text);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.text, c.kept);
        EXPECT_EQ(t.fileName, c.fileName);
        if (t.kind != K::Server) {
            EXPECT_EQ(t.server, ServerTarget{});
            continue;
        }
        EXPECT_EQ(t.server.text, c.kept);
        EXPECT_EQ(t.server.form, c.form);
        EXPECT_EQ(t.server.connection, c.connection);
        EXPECT_EQ(t.server.readable, c.readable);
    }
}

using ServerStart = test::AppDbTest;

TEST_F(ServerStart, AServerThatCannotBeReachedIsSaidWithRetryAndNothingIsOpened) {
    setRegisterTarget(parseRegisterTarget("host=" + dir.file("no-server") + " dbname=register connect_timeout=2"));
    kit.answers = {true, false}; // Retry once, then Cancel
    EXPECT_EQ(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.questions.size(), 2u);
    EXPECT_EQ(kit.questions[0].title, "Database Server");
    EXPECT_NE(kit.questions[0].text.find("could not be reached"), std::string::npos) << kit.questions[0].text;
    EXPECT_NE(kit.questions[0].text.find("Retry"), std::string::npos);
    EXPECT_EQ(kit.endings, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file(kRegisterFileName)));
    setRegisterTarget({});
}

// The password comes from the user when libpq's own places hold none; a wrong one is told with
// Retry, and asked for again.
TEST_F(ServerStart, APasswordIsAskedForAndAskedAgainWhenRefused) {
    REG_NEED_TEST_SERVER();
    test::TestDatabase server;
    ASSERT_TRUE(server.ok()) << server.error();
    {
        ServerConnect admin = connectPostgres(parseServerTarget(server.target()));
        ASSERT_TRUE(admin.db) << admin.message;
        ASSERT_TRUE(MISCSQL(admin.db.get(), "DROP ROLE IF EXISTS regpw; CREATE ROLE regpw LOGIN PASSWORD 'Segredo-1'; "
                                            "GRANT ALL ON SCHEMA public TO regpw"));
    }
    setenv("PGPASSFILE", dir.file("no-such-pgpass").c_str(), 1);
    setRegisterTarget(parseRegisterTarget(server.target() + " user=regpw"));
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
    setRegisterTarget({});
    unsetenv("PGPASSFILE");
    ServerConnect admin = connectPostgres(parseServerTarget(server.target()));
    MISCSQL(admin.db.get(), "DROP OWNED BY regpw");
}

TEST_F(ServerStart, ASettingThatHoldsAPasswordIsRefusedBeforeAnyConnection) {
    setRegisterTarget(parseRegisterTarget("postgresql://register:Segredo@db1.invalid/register"));
    EXPECT_EQ(MYDATABASE(), nullptr);
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_NE(kit.shown[0].text.find("holds a password"), std::string::npos);
    EXPECT_EQ(kit.shown[0].text.find("Segredo"), std::string::npos);
    EXPECT_TRUE(kit.questions.empty());
    EXPECT_EQ(kit.endings, 1);
    setRegisterTarget({});
}

} // namespace
} // namespace reg
