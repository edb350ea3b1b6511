// The CSV export of a browse list: fields quoted as RFC 4180 says, the export text of each kind of
// cell, and lists written to a file and read back by a CSV reader of the test's own, as shown
// (sorted, filtered), with either separator and with or without a byte-order mark; a cancel or a
// failure leaves no file behind and the file that was there as it was; a cell a spreadsheet would
// take for a formula is read back with an apostrophe before it.
#include "appdata/Audit.h"
#include "logic/ListExport.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace reg {
namespace {

namespace fs = std::filesystem;
using test::AppDbTest;

// What a spreadsheet reads of a CSV file: an optional byte-order mark, then records ended by CRLF,
// fields split at the separator, a field in double quotes running to its closing quote with "" for
// a quote inside. `wellFormed` is false for anything else (a bare line break outside quotes, a
// quote inside an unquoted field, text after a closing quote, a last record without its CRLF).
struct Csv {
    bool bom = false;
    bool wellFormed = true;
    std::vector<std::vector<std::string>> records;
};

Csv readCsv(std::string_view bytes, char separator) {
    Csv csv;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        csv.bom = true;
        bytes.remove_prefix(3);
    }
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    auto fail = [&] {
        csv.wellFormed = false;
        return csv;
    };
    while (i < bytes.size()) {
        if (bytes[i] == '"') {
            for (++i;; ++i) {
                if (i >= bytes.size())
                    return fail();
                if (bytes[i] == '"') {
                    if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes[i];
            }
        } else {
            while (i < bytes.size() && bytes[i] != separator && bytes[i] != '\r' && bytes[i] != '\n') {
                if (bytes[i] == '"')
                    return fail();
                field += bytes[i++];
            }
        }
        if (i < bytes.size() && bytes[i] == separator) {
            record.push_back(std::exchange(field, {}));
            ++i;
        } else if (bytes.substr(i, 2) == "\r\n") {
            record.push_back(std::exchange(field, {}));
            csv.records.push_back(std::exchange(record, {}));
            i += 2;
        } else {
            return fail();
        }
    }
    if (!record.empty() || !field.empty())
        return fail();
    return csv;
}

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CsvField, QuotedOnlyWhenItHoldsTheSeparatorAQuoteOrALineBreak) {
    const struct {
        const char* text;
        char separator;
        const char* field;
    } cases[] = {
        {"", ',', ""},
        {"José da Conceição", ',', "José da Conceição"},
        {" blanks kept ", ',', " blanks kept "},
        {"Silva, Ana", ',', "\"Silva, Ana\""},
        {"Silva, Ana", ';', "Silva, Ana"}, // not this file's separator
        {"Silva; Ana", ';', "\"Silva; Ana\""},
        {"Silva; Ana", ',', "Silva; Ana"},
        {"12,50", ';', "12,50"},
        {"Ana \"Nina\"", ';', "\"Ana \"\"Nina\"\"\""},
        {"\"", ',', "\"\"\"\""},
        {"two\nlines", ',', "\"two\nlines\""},
        {"two\r\nlines", ';', "\"two\r\nlines\""},
        {"carriage\rreturn", ',', "\"carriage\rreturn\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.text, c.separator), c.field) << c.text << " with " << c.separator;
}

TEST(ExportText, EachKindOfCell) {
    const GridColumn plain{"N"};
    const GridColumn matricula{"Matricula", Value{"999999"}};
    const GridColumn money{"Amount", Value{"@E 9,999.99"}};
    const GridColumn gender{"Gender", {}, List{"Male", "Female"}};
    const GridColumn street{"Kind", {}, List{"Street", " "}};
    const GridColumn active{"Active", {}, List{"Yes", "No"}};
    const struct {
        const char* name;
        Value value;
        const GridColumn& column;
        const char* comma;     // with ',' between fields
        const char* semicolon; // with ';'
    } cases[] = {
        {"text: trailing blanks dropped", Value{"  ANA MARIA  \t"}, plain, "  ANA MARIA", "  ANA MARIA"},
        {"text: a line break inside kept", Value{"ANA\nMARIA\r\n"}, plain, "ANA\nMARIA", "ANA\nMARIA"},
        {"whole number under a picture: no padding", Value{12}, matricula, "12", "12"},
        {"more digits than the picture shows", Value{1234567}, matricula, "1234567", "1234567"},
        {"decimals of its scale", Value{Number{1234.5, 2}}, money, "1234.50", "1234,50"},
        {"negative", Value{Number{-0.25, 2}}, plain, "-0.25", "-0,25"},
        {"rounded to its scale", Value{Number{2.675, 1}}, plain, "2.7", "2,7"},
        {"zero with decimals", Value{Number{0, 3}}, plain, "0.000", "0,000"},
        {"whole beyond a double's precision", Value{std::int64_t{9007199254740993}}, plain, "9007199254740993",
         "9007199254740993"},
        {"item of a list", Value{2}, gender, "Female", "Female"},
        {"no item chosen", Value{0}, gender, "", ""},
        {"past the list: the number", Value{3}, gender, "3", "3"},
        {"a blank item", Value{2}, street, "", ""},
        {"date", Value{Date::fromYmd(1950, 3, 5)}, plain, "05/03/1950", "05/03/1950"},
        {"the empty date", Value{Date{}}, plain, "", ""},
        {"logical with items", Value{true}, active, "Yes", "Yes"},
        {"logical false with items", Value{false}, active, "No", "No"},
        {"logical without items", Value{true}, plain, ".T.", ".T."},
        {"none", Value{}, plain, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportText(c.value, c.column, ','), c.comma) << c.name;
        EXPECT_EQ(exportText(c.value, c.column, ';'), c.semicolon) << c.name;
    }
}

// A cell a spreadsheet would take for a formula (it begins with "=", "+", "-", "@", a tab or a
// carriage return) is written with an apostrophe before it, whatever its column: a text typed, an
// item's text. A number the program writes from a numeric column is no one's text and goes as it
// is, negative or not. Each cell is exported alone and read back through the CSV reader: what comes
// back is the text as typed, with the apostrophe where the rule puts one.
TEST(ExportAnyList, CellsASpreadsheetWouldTakeForAFormulaAreWrittenAsText) {
    const GridColumn text{"Name"};
    const GridColumn amount{"Amount", Value{"@E 9,999.9"}};
    const GridColumn kind{"Kind", {}, List{"-", "+ more", "Plain"}};
    const struct {
        const char* name;
        const GridColumn& column;
        Value value;
        const char* comma;     // read back with ',' between fields
        const char* semicolon; // with ';'
    } cases[] = {
        {"a sum", text, Value{"=1+1"}, "'=1+1", "'=1+1"},
        {"a plus", text, Value{"+1"}, "'+1", "'+1"},
        {"minus one typed as text", text, Value{"-1"}, "'-1", "'-1"},
        {"an at sign", text, Value{"@x"}, "'@x", "'@x"},
        {"a tab, then a formula", text, Value{"\t=1"}, "'\t=1", "'\t=1"},
        {"a carriage return, then a formula", text, Value{"\r=1"}, "'\r=1", "'\r=1"},
        {"a tab alone before the text", text, Value{"\tANA"}, "'\tANA", "'\tANA"},
        {"a live link, quotes and separators in it", text, Value{"=HYPERLINK(\"http://x.invalid/?a;b\",\"Ana, S\")"},
         "'=HYPERLINK(\"http://x.invalid/?a;b\",\"Ana, S\")", "'=HYPERLINK(\"http://x.invalid/?a;b\",\"Ana, S\")"},
        {"plain", text, Value{"MARIA DA PAZ"}, "MARIA DA PAZ", "MARIA DA PAZ"},
        {"a sign inside only", text, Value{"ANA-MARIA = 1"}, "ANA-MARIA = 1", "ANA-MARIA = 1"},
        {"a blank before the sign", text, Value{" =1"}, " =1", " =1"},
        {"empty", text, Value{""}, "", ""},
        {"a negative number in a numeric column", amount, Value{Number{-3.5, 1}}, "-3.5", "-3,5"},
        {"a positive number", amount, Value{Number{3.5, 1}}, "3.5", "3,5"},
        {"an item's text that is a minus", kind, Value{1}, "'-", "'-"},
        {"an item's text that begins with a plus", kind, Value{2}, "'+ more", "'+ more"},
        {"a plain item", kind, Value{3}, "Plain", "Plain"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowList rows;
        rows.addColumn(c.value.isNumber() ? ColumnKind::Number : ColumnKind::Text);
        if (c.value.isNumber())
            rows.appendNumber(0, c.value.number());
        else
            rows.appendText(0, c.value.text());
        rows.endRow();
        BrowseState s;
        s._AGRIDFIELDS = {c.column};
        s.aHeaders = {"Cell"};
        s._ARETURN_SQL = BrowseRows(std::move(rows));
        for (const auto& [separator, written] : {std::pair{',', c.comma}, std::pair{';', c.semicolon}}) {
            EXPECT_EQ(exportText(c.value, c.column, separator), written) << separator;
            ASSERT_EQ(exportList(s, dir.file("cells.csv"), {separator, false}), ExportResult::Done);
            const Csv csv = readCsv(fileBytes(dir.file("cells.csv")), separator);
            ASSERT_TRUE(csv.wellFormed) << separator;
            EXPECT_EQ(csv.records, (std::vector<std::vector<std::string>>{{"Cell"}, {written}})) << separator;
        }
    }
}

// A list of any table: columns loaded and fetched, a decimal number among them. The fetch answers
// in an order of its own, leaving out a row gone; every row still gets its own cells.
TEST(ExportAnyList, FetchedRowsFindTheirKeysInAnyOrder) {
    constexpr int kRows = 5000;
    RowList loaded;
    loaded.addColumn(ColumnKind::Number);
    loaded.addColumn(ColumnKind::Number);
    for (int k = 1; k <= kRows; ++k) {
        loaded.appendNumber(0, Number{double(k), 0});
        loaded.appendNumber(1, Number{k + 0.5, 2});
        loaded.endRow();
    }
    const int goneKey = 4097;
    const BrowseRows::Fetch backwards = [&](const std::vector<Value>& keys) {
        RowList rows;
        rows.addColumn(ColumnKind::Number);
        rows.addColumn(ColumnKind::Text);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
            if (k->num() == goneKey)
                continue;
            rows.appendNumber(0, k->number());
            rows.appendText(1, "row " + std::to_string(int(k->num())) + ", fetched");
            rows.endRow();
        }
        return std::optional<RowList>(std::move(rows));
    };
    BrowseState s;
    s._AGRIDFIELDS = {{"Key"}, {"Fetched"}, {"Amount", Value{"@E 99,999.99"}}};
    s.aHeaders = {"Key", "Fetched", "Amount"};
    s._ARETURN_SQL = BrowseRows(std::move(loaded), {0, -1, 1},
                                {ColumnKind::Number, ColumnKind::Text, ColumnKind::Number}, 0, backwards);
    test::TempDir dir;
    for (const char separator : {',', ';'}) {
        ASSERT_EQ(exportList(s, dir.file("any.csv"), {separator, false}), ExportResult::Done);
        const Csv csv = readCsv(fileBytes(dir.file("any.csv")), separator);
        ASSERT_TRUE(csv.wellFormed);
        ASSERT_EQ(csv.records.size(), kRows + 1u);
        for (int k = 1; k <= kRows; ++k) {
            const std::string amount = std::to_string(k) + (separator == ';' ? ",50" : ".50");
            const std::string fetched = k == goneKey ? "" : "row " + std::to_string(k) + ", fetched";
            ASSERT_EQ(csv.records[k], (std::vector<std::string>{std::to_string(k), fetched, amount})) << separator;
        }
    }
}

class Export : public AppDbTest {
protected:
    void addAssociate(const std::string& name, int gender, const std::string& birth, int bloodType, int active) {
        exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
             "Res_District,Res_City,Res_UF,Res_Cep) VALUES (" +
             C2SQL(Value{name}, registerDialect()) + "," + std::to_string(gender) + ",'" + birth + "'," +
             std::to_string(bloodType) + "," + std::to_string(active) +
             ",'1','2','2026-01-01',1,'RUA','CENTRO','VALMORA',20,'55550000')");
    }
    // Names a CSV must quote or carry whole, and `bulk` more, so that the list is longer than one
    // run of rows read ahead.
    void addRegister(int bulk) {
        exec("BEGIN");
        addAssociate("Ana \"Nina\" Souza", 2, "1948-02-29", 3, 1);
        addAssociate("Silva, João", 1, "1950-03-05", 1, 0);
        addAssociate("Pereira; Conceição", 2, "", 0, 1);
        addAssociate("Maria\nda Paz", 2, "1939-12-31", 8, 1);
        addAssociate("José\r\nAraújo", 1, "1941-07-14", 2, 0);
        addAssociate("\"Zé\" Irmão, o; \"Velho\"", 1, "1944-04-04", 5, 1);
        addAssociate("Gonçalves   ", 1, "1952-11-30", 7, 1);
        for (int i = 0; i < bulk; ++i)
            addAssociate((i % 2 ? "Irmão " : "Plain ") + std::to_string(100000 + i * 7919 % bulk), 1 + i % 2,
                         i % 11 ? "19" + std::to_string(30 + i % 60) + "-0" + std::to_string(1 + i % 9) + "-1" +
                                      std::to_string(i % 10)
                                : "",
                         i % 9, i % 3 ? 1 : 0);
        exec("COMMIT");
    }
    BrowseState open() {
        BrowseState s;
        EXPECT_TRUE(openBrowse(s, "Associate", {}, "", "Name", {}, {}, {}, 1920, 1080));
        s._ARETURN_SQL = queryRows(s);
        return s;
    }
    // What the export of a list must read: the grid's texts of the same list loaded whole (no
    // column fetched by key), less the picture's padding of the key and the empty date's slashes.
    static std::vector<std::vector<std::string>> expectedRows(const BrowseState& shown) {
        BrowseState whole = shown;
        whole._ARETURN_SQL = BrowseRows(*MYDB_SELECT("Associate", shown._CFIELDS, "", "Name"));
        whole.nSortColumn.reset();
        if (shown.nSortColumn) {
            EXPECT_TRUE(sortRows(whole, *shown.nSortColumn, shown.lSortDescending));
        }
        filterRows(whole, shown.cFilter);
        std::vector<std::vector<std::string>> rows;
        for (std::size_t r = 1; r <= whole._ARETURN_SQL.size(); ++r) {
            std::vector<std::string> row;
            for (std::size_t c = 1; c <= whole._AGRIDFIELDS.size(); ++c)
                row.push_back(GRID_QUERY(whole, r, c));
            row[0] = trim(row[0]);
            if (row[3] == "  /  /")
                row[3].clear();
            rows.push_back(std::move(row));
        }
        return rows;
    }
    fs::path folder() const { return dir.path() / "exports"; }

    Export() { fs::create_directory(folder()); }
};

// Every row shown, in the order shown, reads back field for field as the grid shows it, whatever
// the list's order and filter, with either separator; names that hold quotes, separators, line
// breaks and accents come back whole.
TEST_F(Export, AListReadsBackAsShown) {
    addRegister(5000);
    const struct {
        const char* name;
        std::optional<std::size_t> sortColumn; // Birth is not loaded: its values come by key
        bool descending;
        const char* filter;
        CsvOptions options;
        bool deleteOne = false; // a row deleted by another workstation since the load
    } cases[] = {
        {"as loaded", {}, false, "", {',', false}},
        {"as loaded, with the sensitive data", {}, false, "", {',', false, true}},
        {"as loaded, semicolons and a byte-order mark", {}, false, "", {';', true}},
        {"sorted by birth, downwards", 3, true, "", {',', true}},
        {"filtered", {}, false, "ao", {';', false}},
        {"sorted and filtered", 4, false, "irmão", {',', false}},
        {"a row gone since the load", {}, false, "", {';', false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseState s = open();
        if (c.sortColumn) {
            ASSERT_TRUE(sortRows(s, *c.sortColumn, c.descending));
        }
        filterRows(s, c.filter);
        // Screens the grid has read already sit among the runs the export reads ahead.
        for (std::size_t r = 1; r <= s._ARETURN_SQL.size(); r += 997)
            GRID_QUERY(s, r, 3);
        const std::size_t heldBefore = s._ARETURN_SQL.bytesHeld();
        const fs::path path = folder() / "list.csv";
        std::vector<std::vector<std::string>> expected = expectedRows(s);
        if (c.deleteOne) {
            // Its key and name were loaded; the cells fetched by key read empty, as in the grid.
            const std::size_t gone = expected.size() / 2 + 5;
            exec("DELETE FROM Associate WHERE Matricula=" + expected[gone][0]);
            std::fill(expected[gone].begin() + 2, expected[gone].end(), "");
        }

        // The blood type (health data) only when asked for.
        std::vector<std::string> heads = s.aHeaders;
        if (!c.options.lSensitive) {
            const auto blood = std::find(heads.begin(), heads.end(), "Blood Type");
            ASSERT_NE(blood, heads.end());
            const auto at = blood - heads.begin();
            heads.erase(blood);
            for (auto& row : expected)
                row.erase(row.begin() + at);
        }

        ASSERT_EQ(exportList(s, path.string(), c.options), ExportResult::Done);
        const std::string bytes = fileBytes(path);
        const Csv csv = readCsv(bytes, c.options.cSeparator);
        ASSERT_TRUE(csv.wellFormed);
        EXPECT_EQ(csv.bom, c.options.lByteOrderMark);
        ASSERT_FALSE(csv.records.empty());
        EXPECT_EQ(csv.records[0], heads);
        ASSERT_EQ(csv.records.size(), expected.size() + 1);
        for (std::size_t r = 0; r < expected.size(); ++r)
            ASSERT_EQ(csv.records[r + 1], expected[r]) << "row " << r + 1;
        // The rows read ahead are not kept once the export is done.
        EXPECT_LE(s._ARETURN_SQL.bytesHeld(), heldBefore + 4096);
    }
    EXPECT_EQ(entriesOf(folder()), std::vector<std::string>{"list.csv"});
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Export, TheBytesOfAShortList) {
    addRegister(0);
    BrowseState s = open();
    filterRows(s, "nina");
    const fs::path path = folder() / "nina.csv";
    ASSERT_EQ(exportList(s, path.string(), {';', true, true}), ExportResult::Done);
    const std::string key = std::to_string(static_cast<long long>(s._ARETURN_SQL.value(0, 0).num()));
    EXPECT_EQ(fileBytes(path), "\xEF\xBB\xBFMatriculation;Full Name;Gender;Birth;Blood Type;Active\r\n" + key +
                                   ";\"Ana \"\"Nina\"\" Souza\";Female;29/02/1948;A-;Yes\r\n");
    // Without asking, the blood type stays out.
    ASSERT_EQ(exportList(s, path.string(), {';', false}), ExportResult::Done);
    EXPECT_EQ(fileBytes(path), "Matriculation;Full Name;Gender;Birth;Active\r\n" + key +
                                   ";\"Ana \"\"Nina\"\" Souza\";Female;29/02/1948;Yes\r\n");
    // Each export is accounted for, the one that took the blood type saying so.
    const auto lastExport = [&] {
        const std::optional<RowList> r = query(
            "SELECT Details FROM Audit_Trail WHERE Action=" + std::to_string(static_cast<int>(AuditAction::Export)) +
            " ORDER BY Entry DESC LIMIT 1");
        return r && r->size() == 1 ? r->value(0, 0).text() : std::string("(none)");
    };
    EXPECT_EQ(lastExport(), "1 rows to " + path.string());
    ASSERT_EQ(exportList(s, path.string(), {',', false, true}), ExportResult::Done);
    EXPECT_EQ(lastExport(), "1 rows to " + path.string() + ", sensitive data included");
    EXPECT_EQ(fileBytes(path), "Matriculation,Full Name,Gender,Birth,Blood Type,Active\r\n" + key +
                                   ",\"Ana \"\"Nina\"\" Souza\",Female,29/02/1948,A-,Yes\r\n");
}

// Told every few hundred rows and at the end; a cancel, in the middle or at the very end, leaves
// the file that was there byte for byte and nothing else.
TEST_F(Export, ProgressAndCancel) {
    addRegister(1000);
    BrowseState s = open();
    const std::size_t total = s._ARETURN_SQL.size();
    const fs::path path = folder() / "list.csv";

    std::vector<std::pair<std::size_t, std::size_t>> told;
    ASSERT_EQ(exportList(s, path.string(), {},
                         [&](std::size_t done, std::size_t all) {
                             told.emplace_back(done, all);
                             return true;
                         }),
              ExportResult::Done);
    ASSERT_GE(told.size(), total / 500);
    EXPECT_EQ(told.back(), std::make_pair(total, total));
    for (std::size_t i = 1; i < told.size(); ++i) {
        EXPECT_GT(told[i].first, told[i - 1].first);
        EXPECT_LE(told[i].first - told[i - 1].first, 500u);
        EXPECT_EQ(told[i].second, total);
    }

    const std::string before = "an older export;\r\nkept\r\n";
    std::ofstream(path, std::ios::binary) << before;
    for (const std::size_t cancelAt : {std::size_t{1}, told.size()}) {
        std::size_t calls = 0;
        EXPECT_EQ(exportList(s, path.string(), {}, [&](std::size_t, std::size_t) { return ++calls < cancelAt; }),
                  ExportResult::Cancelled)
            << cancelAt;
        EXPECT_EQ(calls, cancelAt);
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(entriesOf(folder()), std::vector<std::string>{"list.csv"});
    }
    EXPECT_TRUE(kit.shown.empty());
}

// A file that cannot be written, or rows that cannot be read, fail with a message that names the
// file and the reason; nothing is left behind.
TEST_F(Export, FailuresSayWhyAndLeaveNothing) {
    addRegister(100);
    BrowseState s = open();
    fs::create_directory(folder() / "a folder");
    const struct {
        const char* name;
        fs::path path;
        const char* reason;
    } cases[] = {
        {"a folder that does not exist", folder() / "missing" / "list.csv", "No such file or directory."},
        {"a folder's name", folder() / "a folder", "Is a directory."},
    };
    for (const auto& c : cases) {
        kit.shown.clear();
        EXPECT_EQ(exportList(s, c.path.string(), {}), ExportResult::Failed) << c.name;
        EXPECT_EQ(kit.shown, (std::vector<test::Shown>{
                                 {MessageKind::Stop,
                                  "The list could not be written to\n" + c.path.string() + ":\n" + c.reason, ""}}))
            << c.name;
        EXPECT_EQ(entriesOf(folder()), std::vector<std::string>{"a folder"}) << c.name;
        EXPECT_TRUE(fs::is_empty(folder() / "a folder")) << c.name;
    }

    // The columns the list has not loaded can no longer be read: the SQL layer says why, the
    // export that it wrote nothing.
    exec("ALTER TABLE Associate RENAME TO Gone");
    kit.shown.clear();
    const fs::path path = folder() / "list.csv";
    EXPECT_EQ(exportList(s, path.string(), {}), ExportResult::Failed);
    ASSERT_FALSE(kit.shown.empty());
    EXPECT_EQ(kit.shown.back().text,
              "The list could not be written to\n" + path.string() + ":\nThe register could not be read.");
    EXPECT_EQ(entriesOf(folder()), std::vector<std::string>{"a folder"});
}

} // namespace
} // namespace reg
