// The keywords a server's setting may give: only those that say which server, database and user,
// and how securely to reach them, in the URI form's query and the "key=value" form alike, read by
// libpq's own parser so that quoting neither hides a keyword nor makes one of a value. Any other is
// refused at start, named in the message, before any connection, and no register is opened.
#include "appdata/MyDatabase.h"
#include "sql/Rot_Postgres.h"
#include "sql/ServerTarget.h"
#include "sql/Statements.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

TEST(ServerKeywords, OnlyTheKeywordsOfWhereAndHowToConnectAreTaken) {
    const struct {
        const char* target;
        bool readable;
        const char* refused; // the keywords named, in libpq's order
    } cases[] = {
        // Taken.
        {"host=db1 port=5433 dbname=register user=clerk", true, ""},
        {"hostaddr=10.0.0.5 connect_timeout=5 application_name='cadastro idosos' target_session_attrs=read-write", true,
         ""},
        {"host=db1 sslmode=verify-full sslrootcert='/etc/office ca.pem' sslcert=/c.pem sslkey=/k.pem", true, ""},
        {"service=office dbname=register", true, ""},
        {"office", true, ""},
        {"postgresql://clerk@db1:5433/register?sslmode=require&application_name=cadastro", true, ""},
        {"postgresql:///register?host=/var/run/postgresql&port=5432&target_session_attrs=any", true, ""},
        {"postgres://db1/register?ssl=true", true, ""}, // libpq's own spelling of sslmode=require
        // A keyword's text inside a quoted value is that value, nothing more.
        {"host=db1 application_name='x options=-csearch_path=elsewhere'", true, ""},
        {"host=db1 dbname='options=-csearch_path=elsewhere'", true, ""},
        // Refused, however written.
        {"host=db1 dbname=register options='-c search_path=elsewhere'", false, "options"},
        {"host=db1 dbname=register options=-csearch_path=elsewhere", false, "options"},
        {"host = 'db1'  options = '-c search_path=elsewhere'", false, "options"},
        {"postgresql://db1/register?options=-c%20search_path%3Delsewhere", false, "options"},
        {"postgresql://clerk@db1/register?sslmode=require&options=-csearch_path%3Dx", false, "options"},
        {"host=db1 passfile=/tmp/other-pgpass", false, "passfile"},
        {"host=db1 client_encoding=LATIN1", false, "client_encoding"},
        {"postgresql://db1/register?fallback_application_name=x", false, "fallback_application_name"},
        {"host=db1 gssencmode=disable keepalives=0 options=-cx=1", false, "options, keepalives, gssencmode"},
        {"host=db1 password=x options=-cx=1", false, "options"},
        // What libpq cannot read names nothing: it is refused as unreadable.
        {"host=db1 'options'=x", false, ""},
        {"postgresql://db1/register?nonsense=1", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const ServerTarget t = parseServerTarget(c.target);
        EXPECT_EQ(t.readable, c.readable);
        EXPECT_EQ(t.refusedKeywords, c.refused);
        EXPECT_FALSE(t.namesPassword);
    }
}

// A password is still refused with its own message, not as a keyword of another kind.
TEST(ServerKeywords, APasswordIsLeftToItsOwnRefusal) {
    for (const char* target : {"host=db1 password='x y'", "postgresql://clerk:x@db1/register",
                               "postgresql://db1/register?password=x&sslmode=require"}) {
        SCOPED_TRACE(target);
        const ServerTarget t = parseServerTarget(target);
        EXPECT_TRUE(t.readable);
        EXPECT_EQ(t.refusedKeywords, "");
        EXPECT_TRUE(t.namesPassword);
    }
}

using ServerKeywordsAtStart = test::AppDbTest;

// At start, a setting with a keyword not taken stops with one message naming it, asks nothing,
// reaches no server (the host does not exist: a connection would have been told as unreachable) and
// makes no register file.
TEST_F(ServerKeywordsAtStart, ASettingWithAKeywordNotTakenOpensNoRegisterAndSaysWhich) {
    const struct {
        const char* setting;
        const char* named;
    } cases[] = {
        {"host=db1.invalid dbname=register options='-c search_path=elsewhere'", "options"},
        {"postgresql://clerk@db1.invalid/register?keepalives=0&sslmode=require", "keepalives"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        resetMyDatabaseForTests();
        kit.shown.clear();
        kit.questions.clear();
        kit.endings = 0;
        setRegisterTarget(parseRegisterTarget(c.setting));
        EXPECT_EQ(MYDATABASE(), nullptr);
        ASSERT_EQ(kit.shown.size(), 1u);
        EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
        EXPECT_EQ(kit.shown[0].title, "Database Server");
        EXPECT_EQ(kit.shown[0].text, std::string("The register's setting holds a connection option the program does "
                                                 "not accept: ") +
                                         c.named +
                                         ".\nTake it out of the setting; only the server, port, database, user, "
                                         "service and secure-connection options may be given.");
        EXPECT_TRUE(kit.questions.empty());
        EXPECT_EQ(kit.endings, 1);
        EXPECT_FALSE(std::filesystem::exists(dir.file(kRegisterFileName)));
    }
    setRegisterTarget({});
}

// The keywords taken still reach the server as given: a session named by application_name, and a
// database named like a keyword's text stays a name (libpq expands only the program's own dbname).
TEST_F(ServerKeywordsAtStart, TheKeywordsTakenReachTheServerAsGiven) {
    REG_NEED_TEST_SERVER();
    test::TestDatabase server;
    ASSERT_TRUE(server.ok()) << server.error();
    {
        ServerConnect c = connectPostgres(
            parseServerTarget(server.target() + " application_name='cadastro idosos' connect_timeout=5"));
        ASSERT_TRUE(c.db) << c.message;
        const std::optional<RowList> name = SQL(c.db.get(), "SELECT current_setting('application_name')");
        ASSERT_TRUE(name && name->size() == 1);
        EXPECT_EQ(SQL2STRING(name->value(0, 0)), "cadastro idosos");
    }
    const ServerTarget named = parseServerTarget(*test::testServer() + " dbname='options=-csearch_path=x'");
    ASSERT_TRUE(named.readable);
    const ServerConnect c = connectPostgres(named);
    EXPECT_FALSE(c.db);
    EXPECT_NE(c.message.find("\"options=-csearch_path=x\" does not exist"), std::string::npos) << c.message;
}

} // namespace
} // namespace reg
