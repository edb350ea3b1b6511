// The register on a PostgreSQL server that is shut down in the middle of a session and started
// again: a server of its own (tests/pg/server.sh), so that stopping it for real stops no other
// test's. What a save and a list load say and keep during the outage, and that both work again
// once the server is back, read back on a connection of its own.
#include "appdata/MyDatabase.h"
#include "logic/BrowseLogic.h"
#include "sql/Rot_Postgres.h"
#include "sql/Statements.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace reg {
namespace {

// The script that makes, stops and starts the test's own server, beside this file's folder.
const std::filesystem::path kServerScript =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "pg" / "server.sh";

class ServerOutage : public test::AppDbTest {
protected:
    void SetUp() override {
        REG_NEED_TEST_SERVER(); // the server's programs are there
        ASSERT_TRUE(server("start")) << "the test's own server did not start";
        setRegisterTarget(parseRegisterTarget(target()));
        ASSERT_NE(MYDATABASE(), nullptr);
        ASSERT_EQ(MYDATABASE()->oDb_->dialect(), Dialect::Postgres);
        kit.shown.clear();
    }
    void TearDown() override {
        resetMyDatabaseForTests();
        setRegisterTarget({});
        server("stop");
    }

    // Runs server.sh with the action on the test's folder (short: it holds the server's socket).
    bool server(const std::string& action) const {
        const std::string command = "bash '" + kServerScript.string() + "' " + action + " " + dir_ + " >/dev/null";
        return std::system(command.c_str()) == 0;
    }
    std::string target() const { return "host=" + dir_ + " user=postgres dbname=postgres"; }

    // The texts of every message shown, one line each, for a failure's report.
    std::string shownTexts() const {
        std::string texts;
        for (const test::Shown& s : kit.shown)
            texts += "[" + s.text + "]\n";
        return texts;
    }

    // Whether the one message shown so far says, in plain words, that the connection was lost.
    void expectOnePlainLostMessage() const {
        ASSERT_EQ(kit.shown.size(), 1u) << shownTexts();
        const std::string& text = kit.shown[0].text;
        EXPECT_TRUE(text.starts_with("The connection to the database server was lost")) << text;
        EXPECT_NE(text.find("nothing was"), std::string::npos) << text;
        for (const char* engineWord : {"Query", "terminating", "INSERT", "SELECT", "begin", "FATAL", "server closed"})
            EXPECT_EQ(text.find(engineWord), std::string::npos) << engineWord << " in: " << text;
    }

    // The pause of a clerk reading a message box before the next request.
    static void readTheBox() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

    const std::string dir_ = "/tmp/regout-" + std::to_string(getpid());
};

TEST_F(ServerOutage, ASaveAndALoadDuringTheOutageFailInPlainWordsAndWorkOnceTheServerIsBack) {
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate")) << shownTexts();
    BrowseState list;
    ASSERT_TRUE(openBrowse(list, "Associate", {}, "", "Name", {}, {}, 1, 1920, 1080));
    ASSERT_TRUE(loadRows(list)) << shownTexts();
    ASSERT_TRUE(kit.shown.empty()) << shownTexts();

    ASSERT_TRUE(server("halt"));
    test::fillAssociate("BENTO");
    EXPECT_FALSE(MYDB_OPERATION("Insert", "Associate"));
    expectOnePlainLostMessage();
    // The record's buffer keeps what was typed, for the same save later.
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{"BENTO"});

    // A load while the server is still down, once the clerk has read that box: it fails, is told,
    // and is no empty list. (The statements that follow a box within a second are those of the
    // same request, and say nothing more; a try at opening the connection again waits as long.)
    kit.shown.clear();
    readTheBox();
    EXPECT_FALSE(loadRows(list).has_value());
    expectOnePlainLostMessage();

    ASSERT_TRUE(server("resume"));
    kit.shown.clear();
    readTheBox();
    EXPECT_TRUE(MYDB_OPERATION("Insert", "Associate")) << shownTexts();
    const std::optional<BrowseRows> rows = loadRows(list);
    ASSERT_TRUE(rows) << shownTexts();
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_TRUE(kit.shown.empty()) << shownTexts();

    // Read back on a connection of its own: ANA once, BENTO once.
    ServerConnect own = connectPostgres(parseServerTarget(target()));
    ASSERT_TRUE(own.db) << own.message;
    const std::optional<RowList> names = SQL(own.db.get(), "SELECT Name FROM Associate ORDER BY Name");
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 2u);
    EXPECT_EQ(SQL2STRING(names->value(0, 0)), "ANA");
    EXPECT_EQ(SQL2STRING(names->value(1, 0)), "BENTO");
}

TEST_F(ServerOutage, AListOpenedAfterTheServerWasRestartedMeanwhileLoadsWithoutAWord) {
    test::fillAssociate("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate")) << shownTexts();
    BrowseState list;
    ASSERT_TRUE(openBrowse(list, "Associate", {}, "", "Name", {}, {}, 1, 1920, 1080));
    // Restarted while the program did nothing: its connection is gone, and it does not know yet.
    ASSERT_TRUE(server("halt"));
    ASSERT_TRUE(server("resume"));
    const std::optional<BrowseRows> rows = loadRows(list);
    ASSERT_TRUE(rows) << shownTexts();
    EXPECT_EQ(rows->size(), 1u);
    EXPECT_TRUE(kit.shown.empty()) << shownTexts();
}

} // namespace
} // namespace reg
