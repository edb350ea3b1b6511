// What a clerk reads when the database refuses something: a plain sentence first, the database's
// own words and the statement only behind the details; a record named by its key's caption.
// Each failure is made for real on the program's own file.
#include "appdata/MyDatabase.h"
#include "sql/Rot_SqLite.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

using test::AppDbTest;
using PlainMessages = AppDbTest;

// No text on a box holds the statement or the engine's words.
void expectPlain(const test::Shown& s) {
    for (const char* technical : {"Query", "SELECT", "INSERT", "DELETE", "no such", "constraint", "sqlite"})
        EXPECT_EQ(s.text.find(technical), std::string::npos) << technical << " in: " << s.text;
}

TEST_F(PlainMessages, AFailedStatementIsToldInPlainWordsWithTheSqlBehindTheDetails) {
    ASSERT_NE(MYDATABASE(), nullptr);
    SqlConnection* db = MYDATABASE()->oDb_.get();
    const struct {
        const char* name;
        std::function<bool()> fail;
        const char* details;
    } cases[] = {
        {"a statement", [&] { return MISCSQL(db, "DELETE FROM Nowhere"); },
         "no such table: Nowhere Query : DELETE FROM Nowhere"},
        {"a query", [&] { return SQL(db, "SELECT Nobody FROM Associate").has_value(); },
         "no such column: Nobody Query : SELECT Nobody FROM Associate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit.shown.clear();
        EXPECT_FALSE(c.fail());
        ASSERT_EQ(kit.shown.size(), 1u);
        EXPECT_EQ(kit.shown[0].kind, MessageKind::Stop);
        EXPECT_TRUE(kit.shown[0].text.starts_with("The register could not do what was asked.")) << kit.shown[0].text;
        expectPlain(kit.shown[0]);
        EXPECT_EQ(kit.detailsOf(kit.shown[0]), c.details);
    }
}

// A record refused for a duplicate value: the boxes name nothing of SQL, the statement is behind
// the details, and the record that holds the value is named by its key's caption.
TEST_F(PlainMessages, ADuplicateIsToldWithoutSqlAndItsHolderByCaption) {
    ASSERT_NE(MYDATABASE(), nullptr);
    for (int i = 0; i < 2; ++i) {
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
        EXPECT_EQ(MYDB_OPERATION("Insert", "Activity_Table"), i == 0);
    }
    ASSERT_EQ(kit.shown.size(), 2u);
    for (const test::Shown& s : kit.shown)
        expectPlain(s);
    EXPECT_NE(kit.detailsOf(kit.shown[0]).find("UNIQUE constraint failed"), std::string::npos);
    EXPECT_EQ(recordHolding("Activity_Table", "Actv_Description", Value{"DANCE"}, ""), "Activity Code 1");
}

} // namespace
} // namespace reg
