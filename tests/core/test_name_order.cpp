// Names in the order a person reads them, as a phone book has them: blind to case and accents, the
// stored bytes deciding between names of the same fold. One table of names whose order is written
// out by hand, read back from the list as it opens and after a click on its caption, from the
// printed list and from the CSV, on either register; and the reading order of rows in any order.
#include "appdata/MyDatabase.h"
#include "logic/BrowseLogic.h"
#include "logic/ListExport.h"
#include "logic/PrintLayout.h"
#include "logic/RowOrder.h"
#include "sql/Rot_SqLite.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace reg {
namespace {

// In reading order, by hand. Equal folds go by their bytes: upper case before lower, a plain
// letter before an accented one ("Carlos" before "Çarlos").
const std::vector<std::string> kInReadingOrder = {
    "Álvaro",
    "ANA PAULA",
    "Ana Paula",
    "ana paula",
    "ANTONIO",
    "Antônio",
    "Carlos",
    "Çarlos",
    "Cecília",
    "Edson",
    "Élcio",
    "ÉRICA",
    "Érica",
    "Eva",
    "Joana",
    "JOÃO",
    "João",
    "joão",
    "José",
    // Longer than the first bytes a sort holds of each fold, alike in them.
    "maria aparecida da silva",
    "Maria Aparecida Santos",
    "MARIA APARECIDA SILVA",
    "Zeca",
    "Zélia",
};

std::vector<std::string> reversed(std::vector<std::string> names) {
    std::reverse(names.begin(), names.end());
    return names;
}

class NameOrder : public test::AppDbTest, public ::testing::WithParamInterface<Dialect> {
protected:
    void SetUp() override {
        if (GetParam() == Dialect::Postgres) {
            REG_NEED_TEST_SERVER();
            server_ = std::make_unique<test::TestDatabase>();
            ASSERT_TRUE(server_->ok()) << server_->error();
            setRegisterTarget(parseRegisterTarget(server_->target()));
        }
        ASSERT_NE(MYDATABASE(), nullptr);
        ASSERT_EQ(MYDATABASE()->oDb_->dialect(), GetParam());
        kit.shown.clear();
        // Registered in an order of their own, neither the bytes' nor the reading one.
        std::vector<std::string> names = kInReadingOrder;
        std::mt19937 shuffle(7);
        std::shuffle(names.begin(), names.end(), shuffle);
        for (const std::string& name : names)
            ASSERT_TRUE(test::insertAssociate(name)) << name;
        ASSERT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, 1, 1920, 1080));
        s._ARETURN_SQL = queryRows(s);
        ASSERT_TRUE(kit.shown.empty()) << kit.shown[0].text;
    }
    void TearDown() override {
        resetMyDatabaseForTests();
        setRegisterTarget({});
        server_.reset();
    }

    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); ++r)
            names.push_back(GRID_QUERY(s, r, 2));
        return names;
    }
    std::vector<std::string> printed() const {
        const PrintTable t = listTable(s);
        std::vector<std::string> names;
        for (std::size_t r = 0; r < t.nRows; ++r)
            names.push_back(t.cell(r, 1));
        return names;
    }
    // The names of the CSV's records, after its header (no name here holds a comma or a quote).
    std::vector<std::string> exported() {
        const std::string path = dir.file("names.csv");
        EXPECT_EQ(exportList(s, path, {',', false}), ExportResult::Done);
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> names;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string key, name;
            std::getline(fields, key, ',');
            std::getline(fields, name, ',');
            names.push_back(name);
        }
        return names;
    }
    std::size_t nameColumn() const {
        std::size_t c = 0;
        while (s._AGRIDFIELDS[c].cName != "Name")
            ++c;
        return c;
    }

    std::unique_ptr<test::TestDatabase> server_;
    BrowseState s;
};

INSTANTIATE_TEST_SUITE_P(Registers, NameOrder, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return info.param == Dialect::Sqlite ? "SQLite" : "PostgreSQL"; });

TEST_P(NameOrder, TheListOpensInReadingOrderAndPrintsAndExportsIt) {
    EXPECT_EQ(listed(), kInReadingOrder);
    EXPECT_EQ(printed(), kInReadingOrder);
    EXPECT_EQ(exported(), kInReadingOrder);
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

TEST_P(NameOrder, AClickOnTheNameSortsUpAndDownInReadingOrder) {
    const std::size_t name = nameColumn();
    ASSERT_TRUE(sortRows(s, 3, false)); // by Birth first, so that the names come in no order of theirs
    ASSERT_TRUE(sortRows(s, name, true));
    EXPECT_EQ(listed(), reversed(kInReadingOrder));
    EXPECT_EQ(printed(), reversed(kInReadingOrder));
    EXPECT_EQ(exported(), reversed(kInReadingOrder));
    ASSERT_TRUE(sortRows(s, name, false));
    EXPECT_EQ(listed(), kInReadingOrder);
    EXPECT_EQ(exported(), kInReadingOrder);
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

TEST_P(NameOrder, ASavedNameTakesItsPlaceInReadingOrder) {
    SqlConnection* db = MYDATABASE()->oDb_.get();
    auto keyOf = [&](const std::string& name) {
        const std::optional<RowList> rows =
            SQL(db, "SELECT Matricula FROM Associate WHERE Name=" + C2SQL(Value{name}, registerDialect()));
        return rows && rows->size() == 1 ? rows->value(0, 0) : Value{};
    };
    ASSERT_TRUE(test::insertAssociate("bárbara"));
    ASSERT_TRUE(followChange(s, std::nullopt, keyOf("bárbara")));
    const Value zeca = keyOf("Zeca");
    ASSERT_TRUE(MISCSQL(db, "UPDATE Associate SET Name='ÉDSON' WHERE Name='Zeca'"));
    ASSERT_TRUE(followChange(s, zeca, zeca));

    std::vector<std::string> expected = kInReadingOrder;
    expected.erase(std::find(expected.begin(), expected.end(), "Zeca"));
    expected.insert(std::find(expected.begin(), expected.end(), "Carlos"), "bárbara");
    // The same fold as "Edson", after it by the bytes of É.
    expected.insert(std::find(expected.begin(), expected.end(), "Élcio"), "ÉDSON");
    EXPECT_EQ(listed(), expected);
    s._ARETURN_SQL = queryRows(s);
    EXPECT_EQ(listed(), expected);
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
}

// Whatever order rows come in (the bytes', as SQL gives them, or none), they come out in reading
// order, rows of equal texts in the order they came in; rows in reading order already need no
// order at all.
TEST(ReadingOrder, RowsInAnyOrderComeOutInReadingOrder) {
    // Names alike in many ways, each in several forms of case and accent, some twice.
    const char* givens[] = {"Ana",  "ANA",  "ana",   "Álvaro", "alvaro", "José",
                            "JOSE", "jose", "Élcio", "Çarlos", "carlos"};
    const char* surnames[] = {" da Silva", " DA SILVA", " Conceição", " CONCEICAO", " de Sá", " Sa", ""};
    std::vector<std::string> texts;
    for (int copy = 0; copy < 40; ++copy)
        for (const char* g : givens)
            for (const char* n : surnames)
                texts.push_back(std::string(g) + n + (copy % 4 ? " " + std::to_string(copy % 9) : ""));
    std::mt19937 random(11);
    std::vector<std::size_t> shuffled(texts.size());
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<std::size_t> byBytes = shuffled;
    std::stable_sort(byBytes.begin(), byBytes.end(), [&](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
    std::vector<std::size_t> byReading = shuffled;
    std::stable_sort(byReading.begin(), byReading.end(),
                     [&](std::size_t a, std::size_t b) { return compareReading(texts[a], texts[b]) < 0; });
    std::vector<std::size_t> downwards(byBytes.rbegin(), byBytes.rend());

    const struct {
        const char* name;
        const std::vector<std::size_t>& order;
    } cases[] = {
        {"in the bytes' order", byBytes},
        {"in no order", shuffled},
        {"downwards", downwards},
        {"in reading order already", byReading},
    };
    for (const auto& c : cases) {
        RowList rows;
        rows.addColumn(ColumnKind::Text);
        for (std::size_t t : c.order) {
            rows.appendText(0, texts[t]);
            rows.endRow();
        }
        const std::optional<PlainArray<std::uint32_t>> order = readingOrder(rows, 0);
        std::vector<std::string> got, want;
        for (std::size_t r = 0; r < rows.size(); ++r)
            got.emplace_back(rows.textView(order ? (*order)[r] : r, 0));
        // Equal texts in the order they came in: a stable sort of the rows as given.
        std::vector<std::size_t> given(rows.size());
        std::iota(given.begin(), given.end(), 0);
        std::stable_sort(given.begin(), given.end(), [&](std::size_t a, std::size_t b) {
            return compareReading(rows.textView(a, 0), rows.textView(b, 0)) < 0;
        });
        for (std::size_t r : given)
            want.emplace_back(rows.textView(r, 0));
        EXPECT_EQ(got, want) << c.name;
        for (std::size_t r = 1; order && r < rows.size(); ++r) {
            if (rows.textView((*order)[r - 1], 0) == rows.textView((*order)[r], 0)) {
                EXPECT_LT((*order)[r - 1], (*order)[r]) << c.name << ", equal texts keep their order";
            }
        }
        EXPECT_EQ(order.has_value(), c.name != std::string("in reading order already")) << c.name;
    }
}

} // namespace
} // namespace reg
