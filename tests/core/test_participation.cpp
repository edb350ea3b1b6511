// What members take part in, as the register keeps it sound, on the SQLite file and on a PostgreSQL
// database: a row naming a record that is not there is refused by the register itself; a record still
// named by others (an activity by its classes, a member by their enrolments and presences) is not
// deleted, and the refusal says by what and how many, before anything is asked or written.
#include "appdata/MyDatabase.h"
#include "core/ProgramValues.h"
#include "logic/BrowseLogic.h"
#include "logic/FormLogic.h"
#include "logic/RecordNames.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/EitherRegister.h"
#include "support/FakeForm.h"

#include <gtest/gtest.h>

#include <string>

namespace reg {
namespace {

class Participation : public test::EitherRegister {
protected:
    std::string t(const char* name) const { return sqlName(name, GetParam()); }
    std::int64_t count(const char* table) {
        const std::optional<RowList> rows = SQL(other(), std::string("SELECT count(*) FROM ") + t(table));
        return rows && !rows->empty() ? countAt(*rows, 0, 0) : -1;
    }
    std::string lastShown() const { return kit.shown.empty() ? "" : kit.shown.back().text; }

    static bool insert(const char* table, std::initializer_list<std::pair<const char*, Value>> values) {
        MYDB_OPERATION("Start", table);
        for (const auto& [field, value] : values)
            MYDB_FIELDVALUE(table, field, value);
        return MYDB_OPERATION("Insert", table);
    }
    // An activity with one class, a member enrolled in it and present at its first session.
    void registerChoir() {
        ASSERT_TRUE(test::insertAssociate("MARIA DA SILVA"));
        ASSERT_TRUE(insert("Activity_Table", {{"Actv_Description", Value{"CORAL"}}}));
        ASSERT_TRUE(insert("Activity_Class", {{"Actv_Cod", Value{1}}, {"Class_Name", Value{"TER 14:00"}}}));
        ASSERT_TRUE(insert("Enrolment", {{"Matricula", Value{1}}, {"Class_Cod", Value{1}}}));
        ASSERT_TRUE(insert("Class_Session", {{"Class_Cod", Value{1}}, {"Session_Date", Value{today()}}}));
        ASSERT_TRUE(insert("Attendance", {{"Session_Cod", Value{1}}, {"Matricula", Value{1}}}));
        kit.shown.clear();
    }
};

INSTANTIATE_TEST_SUITE_P(Registers, Participation, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         test::registerName);

TEST_P(Participation, ARowNamingARecordThatIsNotThereIsRefusedByTheRegister) {
    registerChoir();
    const struct {
        const char* table;
        std::initializer_list<std::pair<const char*, Value>> values;
    } cases[] = {
        {"Activity_Class", {{"Actv_Cod", Value{99}}, {"Class_Name", Value{"SEM ATIVIDADE"}}}},
        {"Enrolment", {{"Matricula", Value{99}}, {"Class_Cod", Value{1}}}},
        {"Enrolment", {{"Matricula", Value{1}}, {"Class_Cod", Value{99}}}},
        {"Attendance", {{"Session_Cod", Value{99}}, {"Matricula", Value{1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::int64_t before = count(c.table);
        kit.shown.clear();
        EXPECT_FALSE(insert(c.table, c.values));
        EXPECT_FALSE(kit.shown.empty());
        EXPECT_EQ(count(c.table), before);
    }
    // Around the program too: the register itself holds to it, on a connection of its own.
    EXPECT_TRUE(other()->execute("DELETE FROM " + t("Associate") + " WHERE Matricula = 1"));
    EXPECT_EQ(count("Associate"), 1);
}

TEST_P(Participation, ARecordStillNamedIsNotDeletedAndTheRefusalSaysByWhat) {
    registerChoir();
    const struct {
        const char* table;
        const char* condition;
        const char* refusal;
    } cases[] = {
        {"Associate", "Matricula=1",
         "This person cannot be deleted: other records still refer to them (Enrolments: 1; Attendance: 1).\nMake the "
         "record inactive instead, or have an administrator anonymise it, which keeps the programme's numbers."},
        {"Activity_Table", "Actv_Cod=1",
         "This record cannot be deleted: other records still refer to it (Classes: 1).\nEnd or delete those first."},
        {"Activity_Class", "Class_Cod=1",
         "This record cannot be deleted: other records still refer to it (Enrolments: 1; Sessions: 1).\nEnd or delete "
         "those first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        kit.shown.clear();
        const std::int64_t before = count(c.table);
        ASSERT_TRUE(MYDB_OPERATION("Read", c.table, c.condition));
        EXPECT_FALSE(MYDB_OPERATION("Delete", c.table, c.condition));
        ASSERT_EQ(kit.shown.size(), 1u);
        EXPECT_EQ(lastShown(), c.refusal);
        EXPECT_EQ(count(c.table), before);
    }
    // Once nothing names them, they go.
    for (const auto& [table, condition] : {std::pair{"Attendance", "Attend_Cod=1"},
                                           {"Class_Session", "Session_Cod=1"},
                                           {"Enrolment", "Enrol_Cod=1"},
                                           {"Activity_Class", "Class_Cod=1"},
                                           {"Activity_Table", "Actv_Cod=1"},
                                           {"Associate", "Matricula=1"}}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(MYDB_OPERATION("Read", table, condition));
        EXPECT_TRUE(MYDB_OPERATION("Delete", table, condition)) << lastShown();
        EXPECT_EQ(count(table), 0);
    }
}

// Delete on the form of a member who takes part: nothing is asked about deleting; the choice is to
// make the record inactive there and then (stored, with its entry) or to leave it as it is.
TEST_P(Participation, AMemberWhoTakesPartIsOfferedInactiveInsteadOfDeleted) {
    registerChoir();
    for (const bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "Make inactive" : "Cancel");
        kit.shown.clear();
        kit.questions.clear();
        kit.answers = {inactive};
        ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        const Layout l = test::openFakeForm(kit, "Associate", "Delete");
        EXPECT_EQ(DELETERECORD(l, *MYDB_TABSTRUCT("Associate"), "Associate", "Delete", "Register of Members"), "");
        ASSERT_EQ(kit.questions.size(), 1u);
        EXPECT_EQ(kit.questions[0].text,
                  "This person cannot be deleted: other records still refer to them (Enrolments: 1; Attendance: 1).\n"
                  "Make the record inactive instead? Their enrolments and presences stay in the programme's numbers; "
                  "an administrator may also anonymise it.");
        EXPECT_TRUE(kit.shown.empty()) << lastShown();
        const std::optional<RowList> active = SQL(other(), "SELECT count(*) FROM " + t("Associate") +
                                                               " WHERE Active = " + C2SQL(Value{true}, GetParam()));
        ASSERT_TRUE(active);
        EXPECT_EQ(countAt(*active, 0, 0), inactive ? 0 : 1);
        EXPECT_EQ(count("Associate"), 1);
    }
}

// A class is read by its activity's name and its own wherever it is named: in a choice, in the
// list of classes (whose activity column shows the activity's name), in a row about it.
TEST_P(Participation, AClassIsReadByItsActivitysNameAndItsOwn) {
    registerChoir();
    ASSERT_TRUE(insert("Activity_Table", {{"Actv_Description", Value{"ÁGUA VIVA"}}}));
    ASSERT_TRUE(insert("Activity_Class", {{"Actv_Cod", Value{2}}, {"Class_Name", Value{"QUI 8:00"}}}));
    const std::optional<std::vector<NamedRecord>> classes = namedRecords("Activity_Class");
    ASSERT_TRUE(classes);
    std::vector<std::string> names;
    for (const NamedRecord& c : *classes)
        names.push_back(c.text);
    EXPECT_EQ(names, (std::vector<std::string>{"ÁGUA VIVA - QUI 8:00", "CORAL - TER 14:00"})); // reading order
    EXPECT_EQ(recordName("Class_Session", Value{1}), "CORAL - TER 14:00 - " + dateToText(today()));
    EXPECT_EQ(recordName("Activity_Class", Value{99}), "");

    BrowseState s;
    ASSERT_TRUE(openBrowse(s, "Activity_Class", {}, "", "Class_Name", {}, {}, {}, 1920, 1080));
    s._ARETURN_SQL = queryRows(s);
    ASSERT_EQ(s._ARETURN_SQL.size(), 2u);
    std::vector<std::string> activities;
    for (size_t r = 1; r <= 2; ++r)
        activities.push_back(GRID_QUERY(s, r, 2));
    EXPECT_EQ(activities, (std::vector<std::string>{"ÁGUA VIVA", "CORAL"}));
}

} // namespace
} // namespace reg
