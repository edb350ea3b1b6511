// The register as another program (a second copy, another tool, an import) changes it under the
// running program: saves must tell the truth and overwrite nothing the other wrote, texts and
// numbers written by others must come back exactly, and a failed commit must leave nothing open.
// Each case writes with a connection of its own and checks the file afterwards.
#include "appdata/MyDatabase.h"

#include "support/AppDb.h"
#include "support/Faults.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace reg {
namespace {

const char* const kChanged = "This record was changed or removed by someone else since you opened it, so your "
                             "changes were not saved.\nCancel, open the record again to see it as it is now, and "
                             "make your changes there.";

// Another program's connection to the register.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(db_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }
    // One value, as SQL text (quote()), so that bytes and storage kinds are seen exactly.
    std::string quoted(const std::string& column, const std::string& where) {
        sqlite3_stmt* st = nullptr;
        std::string out = "(no row)";
        const std::string q = "SELECT quote(" + column + ") FROM Associate WHERE " + where;
        if (sqlite3_prepare_v2(db_, q.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

class OtherWriters : public test::AppDbTest {
protected:
    void SetUp() override {
        ASSERT_NE(MYDATABASE(), nullptr);
        for (const char* name : {"ANA", "BIA"}) {
            test::fillAssociate(name);
            MYDB_FIELDVALUE("Associate", "Phone", Value{"1111"});
            ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
        }
        other = std::make_unique<OtherProgram>(dir.file("KAVET_Idosos.Sqlite"));
        kit.shown.clear();
    }
    // Reads a record into the buffer, as the browse does before the change form opens.
    void open(const std::string& key) { ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", key)); }
    bool save() { return MYDB_OPERATION("Update", "Associate", MYDB_MOUNTWHERE("Associate")); }

    std::unique_ptr<OtherProgram> other;
};

TEST_F(OtherWriters, ASaveOrDeleteOfARecordRemovedMeanwhileFailsAndSaysSo) {
    open("Matricula=2");
    other->exec("DELETE FROM Associate WHERE Matricula=2");
    MYDB_FIELDVALUE("Associate", "Phone", Value{"2222"});
    EXPECT_FALSE(save());
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text, kChanged);

    kit.shown.clear();
    EXPECT_FALSE(MYDB_OPERATION("Delete", "Associate", "Matricula=2"));
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text,
              "This record was removed by someone else since you opened it: there was nothing left to delete.");
    EXPECT_EQ(other->quoted("count(*)", "1"), "1");
}

TEST_F(OtherWriters, ASaveWritesOnlyWhatChangedAndNeverOverAnotherProgramsChange) {
    // B saves a new phone; A, who opened the record before, saves a new address.
    open("Matricula=1");
    other->exec("UPDATE Associate SET Phone='9999' WHERE Matricula=1");
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA NOVA"});
    std::vector<std::string> written;
    SqlObserver old = setSqlObserver([&](const std::string& s) { written.push_back(s); });
    EXPECT_TRUE(save());
    setSqlObserver(old);
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(other->quoted("Phone", "Matricula=1"), "'9999'");
    EXPECT_EQ(other->quoted("Res_Address", "Matricula=1"), "'RUA NOVA'");
    // One statement writes the record (the others are its transaction's: what was stored before,
    // and the entry of the audit trail).
    std::vector<std::string> updates;
    for (const std::string& s : written)
        if (s.starts_with("UPDATE"))
            updates.push_back(s);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].find("Phone"), std::string::npos) << updates[0];

    // Both change the same field: the second save is refused, and the first one's value stays.
    open("Matricula=1");
    other->exec("UPDATE Associate SET Res_Address='RUA DO OUTRO' WHERE Matricula=1");
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA MINHA"});
    EXPECT_FALSE(save());
    ASSERT_EQ(kit.shown.size(), 1u);
    EXPECT_EQ(kit.shown[0].text, kChanged);
    EXPECT_EQ(other->quoted("Res_Address", "Matricula=1"), "'RUA DO OUTRO'");

    // Saved with no change: nothing is written at all.
    open("Matricula=2");
    written.clear();
    old = setSqlObserver([&](const std::string& s) { written.push_back(s); });
    EXPECT_TRUE(save());
    setSqlObserver(old);
    EXPECT_TRUE(written.empty());
}

TEST_F(OtherWriters, ValuesAProgramCannotShowOrReadAreKeptExactlyWhenOtherFieldsChange) {
    // A list position past its list, a date with a time of day, a Latin-1 name from an old import.
    other->exec("UPDATE Associate SET BloodType=12, Reg_Date='2024-03-01 10:30:00', "
                "Name=CAST(X'4A4F534520444120434F4E434549C7C34F' AS TEXT) WHERE Matricula=1");
    open("Matricula=1");
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{"JOSE DA CONCEIÇÃO"}); // shown right
    MYDB_FIELDVALUE("Associate", "Phone", Value{"3333"});
    EXPECT_TRUE(save());
    EXPECT_EQ(other->quoted("BloodType", "Matricula=1"), "12");
    EXPECT_EQ(other->quoted("Reg_Date", "Matricula=1"), "'2024-03-01 10:30:00'");
    EXPECT_EQ(other->quoted("hex(Name)", "Matricula=1"), "'4A4F534520444120434F4E434549C7C34F'");
    EXPECT_EQ(other->quoted("Phone", "Matricula=1"), "'3333'");

    // A name changed is written as UTF-8; valid UTF-8 is read unchanged.
    open("Matricula=1");
    MYDB_FIELDVALUE("Associate", "Name", Value{"JOSÉ DA CONCEIÇÃO"});
    EXPECT_TRUE(save());
    EXPECT_EQ(other->quoted("Name", "Matricula=1"), "'JOSÉ DA CONCEIÇÃO'");
    open("Matricula=1");
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{"JOSÉ DA CONCEIÇÃO"});
}

TEST_F(OtherWriters, KeysBeyondADoublesPrecisionNameTheirOwnRecordOnly) {
    other->exec("UPDATE Associate SET Matricula=9007199254740992 WHERE Matricula=1;"
                "UPDATE Associate SET Matricula=9007199254740993 WHERE Matricula=2");
    open("Matricula=9007199254740993");
    EXPECT_EQ(MYDB_MOUNTWHERE("Associate"), "Matricula=9007199254740993");
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{"BIA"});
    MYDB_FIELDVALUE("Associate", "Phone", Value{"4444"});
    EXPECT_TRUE(save());
    EXPECT_EQ(other->quoted("Phone", "Matricula=9007199254740992"), "'1111'");
    EXPECT_EQ(other->quoted("Phone", "Matricula=9007199254740993"), "'4444'");
    EXPECT_TRUE(MYDB_OPERATION("Delete", "Associate"));
    EXPECT_EQ(other->quoted("Name", "Matricula=9007199254740992"), "'ANA'");
    EXPECT_EQ(other->quoted("count(*)", "1"), "1");
    EXPECT_TRUE(kit.shown.empty());
}

// A view or trigger planted in a file runs no function that SQLite does not mark safe.
TEST_F(OtherWriters, TheRegisterIsOpenedWithoutTrustingItsSchema) {
    std::optional<RowList> rows = query("PRAGMA trusted_schema");
    ASSERT_TRUE(rows && rows->size() == 1u);
    EXPECT_EQ(rows->value(0, 0), Value{"0"});
}

TEST_F(OtherWriters, BlankConditionsCountAsNone) {
    ASSERT_TRUE(MYDB_SELECT("Associate", "Name", "   "));
    EXPECT_EQ(MYDB_SELECT("Associate", "Name", " \t ")->size(), 2u);
    open("Matricula=2");
    EXPECT_TRUE(MYDB_OPERATION("Delete", "Associate", "  "));
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(other->quoted("group_concat(Name)", "1"), "'ANA'");
}

} // namespace
} // namespace reg
