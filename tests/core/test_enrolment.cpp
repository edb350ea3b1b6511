// Enrolments under their rules, on the SQLite file and on a PostgreSQL database, each read back with
// a connection of its own: a full class puts a new member on its waiting list and says the number; a
// member is in a class once at a time; an enrolment ends on or after its first day, and never in a
// class that has ended; a class without a limit is never full; a place freed is offered to the first
// member waiting, who is enrolled from the next day on Yes and keeps waiting on No; a class's members
// on a day leave out an enrolment ended the day before; a Reader enrols nobody, a Clerk does. The
// rules hold alike through the record operations, through the record form and through enrolMember.
#include "appdata/Enrolment.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "core/ProgramValues.h"
#include "logic/FormLogic.h"
#include "util/Rotinas.h"

#include "support/EitherRegister.h"
#include "support/FakeForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reg {
namespace {

// The dates written out in the expected texts are counted from this day: 14/12/2026 is a day
// before, 16/12/2026 a day after, 05/12/2026 ten days before. Moving it means changing those
// texts.
const Date kToday = Date::fromYmd(2026, 12, 15); // the fixture's today
Date daysFromToday(int n) {
    return kToday.plusDays(n);
}

// The members are registered in this order and get the numbers 1 to 5, so kMembers[matricula - 1]
// is a member's name. The names are in alphabetical order too, which makes order by name the same
// as order by number.
const char* const kMembers[] = {"ANA LIMA", "BENEDITO CRUZ", "CARMEN SOUZA", "DIRCE ALVES", "EDSON REIS"};
const char* const kClass = "CORAL - TER 14:00";

// In the table these are stored as the numbers 1 for enrolled and 2 for waiting, which is how the
// Stored rows below write them.
constexpr EnrolState kIn = EnrolState::Enrolled;
constexpr EnrolState kWaits = EnrolState::Waiting;

// An enrolment stored before the case's own.
struct Before {
    long long matricula;
    int since, until; // days from today; until 99 for none
    EnrolState state;
};

// How the case's enrolment is asked for.
enum class Path { RecordOperations, Form, EnrolMember };

// Holds a register with five members and one activity, on which each case builds its own class.
// Writing goes through the program's operations, and reading back goes through other(), a second
// connection, so a check sees what was really stored and not what the program still holds in
// memory.
class Enrolments : public test::EitherRegister {
protected:
    void SetUp() override {
        EitherRegister::SetUp();
        // A fatal failure or a skip in the base's set-up only returns from the base's function.
        // Without this test the lines below would go on with no register to work on.
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* name : kMembers)
            ASSERT_TRUE(test::insertAssociate(name)) << name;
        // A record is written in this order: Start, then the field values, then Insert. As the
        // first activity it gets the code 1, which the classes below refer to.
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CORAL"});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
        // Whatever the set-up showed is dropped, so that a test counts only its own messages.
        kit.shown.clear();
    }

    // A class of the activity, of that many places, ended on `end` (empty for open); its key is
    // classCod_ from then on.
    void registerClass(int capacity, Date end = {}) {
        MYDB_OPERATION("Start", "Activity_Class");
        MYDB_FIELDVALUE("Activity_Class", "Actv_Cod", Value{1});
        MYDB_FIELDVALUE("Activity_Class", "Class_Name", Value{"TER 14:00"});
        MYDB_FIELDVALUE("Activity_Class", "Capacity", Value{capacity});
        // Sixty days back is earlier than any enrolment used here, so the class's beginning never
        // decides a case.
        MYDB_FIELDVALUE("Activity_Class", "Start_Date", Value{daysFromToday(-60)});
        MYDB_FIELDVALUE("Activity_Class", "End_Date", Value{end});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Class"));
        // The key has to be read right after the insert, before another row is stored.
        classCod_ = lastInsertedRowid();
    }
    // Takes the case before's enrolments and class away, around the program (no rule is about
    // removing them).
    void clearClasses() {
        // Enrolments go first, as their rows name the class by its key; this way no row is left
        // naming a class already gone.
        exec("DELETE FROM " + t("Enrolment"));
        exec("DELETE FROM " + t("Activity_Class"));
    }
    long long classCod_ = 0;

    // Turns the tables' 99 into an empty date, meaning no end. Other numbers are days from today,
    // so 0 is today and -1 yesterday.
    static Date untilOf(int until) { return until == 99 ? Date{} : daysFromToday(until); }

    // An enrolment in the class through the record operations; true when stored.
    bool insertEnrolment(long long matricula, Date since, Date until, EnrolState state = kIn) {
        MYDB_OPERATION("Start", "Enrolment");
        MYDB_FIELDVALUE("Enrolment", "Matricula", Value{matricula});
        MYDB_FIELDVALUE("Enrolment", "Class_Cod", Value{classCod_});
        MYDB_FIELDVALUE("Enrolment", "Since", Value{since});
        MYDB_FIELDVALUE("Enrolment", "Until", Value{until});
        // This is the state asked for, not always the one stored: an enrolment asked for as
        // Enrolled in a full class is stored as Waiting.
        MYDB_FIELDVALUE("Enrolment", "State", Value{static_cast<int>(state)});
        return MYDB_OPERATION("Insert", "Enrolment");
    }

    // The same, typed into the record form and saved there.
    bool saveThroughForm(long long matricula, Date since, Date until) {
        // The State is not typed, so whether the member is enrolled or waits is left to the rules
        // when the form is saved.
        MYDB_OPERATION("Start", "Enrolment");
        const Layout l = test::openFakeForm(kit, "Enrolment", "Insert");
        test::typeIntoFakeForm(kit, "Matricula", Value{matricula});
        test::typeIntoFakeForm(kit, "Class_Cod", Value{classCod_});
        test::typeIntoFakeForm(kit, "Since", Value{since});
        test::typeIntoFakeForm(kit, "Until", Value{until});
        // SAVEDATA gives back the name of the operation when the record was stored, so any other
        // answer counts as refused.
        return SAVEDATA(l, *MYDB_TABSTRUCT("Enrolment"), "Enrolment", "Insert") == "Insert";
    }

    // The register's rows, read on a connection of its own.
    std::string t(const char* name) const { return sqlName(name, GetParam()); }
    // A failed reading gives -1, which no real count can be.
    std::int64_t enrolments() {
        const std::optional<RowList> rows = SQL(other(), "SELECT count(*) FROM " + t("Enrolment"));
        return rows && !rows->empty() ? countAt(*rows, 0, 0) : -1;
    }
    // Compared as a whole, so a check on a stored row also notices a change in a field that should
    // have stayed as it was.
    struct Stored {
        long long matricula = 0;
        int state = 0;
        std::string since, until; // as dd/mm/yyyy, "" for none
        bool operator==(const Stored&) const = default;
    };
    // A date may come back as a date or as ISO text; both are brought to one form, so the same
    // expected texts serve SQLite and PostgreSQL. Anything else becomes "".
    static std::string dayText(const Value& v) {
        const Date d = v.isDate() ? v.date() : v.isText() ? dateFromIso(v.text()) : Date{};
        return d.isEmpty() ? "" : dateToText(d);
    }
    Stored stored(long long enrolCod) {
        const std::optional<RowList> rows =
            SQL(other(), "SELECT Matricula, State, Since, Until FROM " + t("Enrolment") +
                             " WHERE Enrol_Cod = " + std::to_string(enrolCod));
        // A missing row gives an empty Stored with matricula 0, which is no member's number, so it
        // cannot pass for an expected row.
        if (!rows || rows->empty())
            return {};
        return {countAt(*rows, 0, 0), static_cast<int>(countAt(*rows, 0, 1)), dayText(rows->value(0, 2)),
                dayText(rows->value(0, 3))};
    }
    // The highest key belongs to the newest enrolment, so this is the row a request has just
    // added.
    std::int64_t lastKey() {
        const std::optional<RowList> rows = SQL(other(), "SELECT max(Enrol_Cod) FROM " + t("Enrolment"));
        return rows && !rows->empty() ? countAt(*rows, 0, 0) : 0;
    }
    std::string lastShown() const { return kit.shown.empty() ? "" : kit.shown.back().text; }
};

// Runs each test below twice, once for each kind of register.
INSTANTIATE_TEST_SUITE_P(Registers, Enrolments, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         test::registerName);

// Each case makes a class, stores the enrolments that came before, asks for one more by the path
// named and checks the answer, the message and the row. The waiting number is the count of those
// already waiting plus one: with members 3 and 4 waiting, member 5 gets number 3.
TEST_P(Enrolments, ANewEnrolmentIsStoredUnderTheRules) {
    const struct {
        const char* name;
        int capacity;
        int classEnded; // days from today; 99 for open
        std::vector<Before> before;
        Path path;
        long long matricula;
        int since, until; // days from today; until 99 for none
        bool stored;
        EnrolState state;
        const char* told; // "" for nothing
    } cases[] = {
        {"capacity reached: waiting, with its number",
         2,
         99,
         {{1, -10, 99, kIn}, {2, -5, 99, kIn}, {3, -3, 99, kWaits}, {4, -2, 99, kWaits}},
         Path::EnrolMember,
         5,
         0,
         99,
         true,
         kWaits,
         "The class is full: the member is on its waiting list, number 3."},
        {"capacity reached, through the form",
         2,
         99,
         {{1, -10, 99, kIn}, {2, -5, 99, kIn}, {3, -3, 99, kWaits}, {4, -2, 99, kWaits}},
         Path::Form,
         5,
         0,
         99,
         true,
         kWaits,
         "The class is full: the member is on its waiting list, number 3."},
        {"capacity reached, through the record operations",
         1,
         99,
         {{1, -10, 99, kIn}},
         Path::RecordOperations,
         2,
         0,
         99,
         true,
         kWaits,
         "The class is full: the member is on its waiting list, number 1."},
        {"a place left: enrolled", 2, 99, {{1, -10, 99, kIn}}, Path::EnrolMember, 2, 0, 99, true, kIn, ""},
        {"a place freed yesterday: enrolled", 1, 99, {{1, -30, -1, kIn}}, Path::EnrolMember, 2, 0, 99, true, kIn, ""},
        {"a class with Capacity 0 is never full",
         0,
         99,
         {{1, -10, 99, kIn}, {2, -10, 99, kIn}, {3, -10, 99, kIn}, {4, -10, 99, kIn}},
         Path::Form,
         5,
         0,
         99,
         true,
         kIn,
         ""},
        {"twice in a class: refused, naming it",
         0,
         99,
         {{1, -10, 99, kIn}},
         Path::RecordOperations,
         1,
         0,
         99,
         false,
         kIn,
         "The member is already enrolled in the class CORAL - TER 14:00, or on its waiting list, on those dates."},
        {"twice in a class, through the form",
         0,
         99,
         {{1, -10, 99, kIn}},
         Path::Form,
         1,
         5,
         20,
         false,
         kIn,
         "The member is already enrolled in the class CORAL - TER 14:00, or on its waiting list, on those dates."},
        {"waiting, and asking again: refused",
         1,
         99,
         {{1, -10, 99, kIn}, {2, -5, 99, kWaits}},
         Path::EnrolMember,
         2,
         0,
         99,
         false,
         kIn,
         "The member is already enrolled in the class CORAL - TER 14:00, or on its waiting list, on those dates."},
        {"again after an enrolment ended yesterday",
         0,
         99,
         {{1, -30, -1, kIn}},
         Path::EnrolMember,
         1,
         0,
         99,
         true,
         kIn,
         ""},
        {"again later, ending before the one stored begins",
         0,
         99,
         {{1, 10, 99, kIn}},
         Path::RecordOperations,
         1,
         0,
         9,
         true,
         kIn,
         ""},
        {"Until before Since: refused",
         0,
         99,
         {},
         Path::RecordOperations,
         1,
         0,
         -1,
         false,
         kIn,
         "The enrolment cannot end before it begins: Until is before Since."},
        {"Until before Since, through the form",
         0,
         99,
         {},
         Path::Form,
         1,
         0,
         -1,
         false,
         kIn,
         "The enrolment cannot end before it begins: Until is before Since."},
        {"a class that has ended: refused",
         0,
         -1,
         {},
         Path::EnrolMember,
         1,
         0,
         99,
         false,
         kIn,
         "The class CORAL - TER 14:00 ended on 14/12/2026: nobody can be enrolled in it from 15/12/2026."},
        {"a class ending on Since: enrolled", 0, 0, {}, Path::RecordOperations, 1, 0, 99, true, kIn, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearClasses();
        // An end of 0 days is today, and a class ending on the very day the enrolment begins still
        // takes it. With -1 it ended on 14/12/2026 and refuses.
        registerClass(c.capacity, untilOf(c.classEnded));
        // The earlier enrolments pass through the same rules, so their list must be possible in
        // that order: the places are filled first, then the waiting ones follow.
        for (const Before& b : c.before)
            ASSERT_TRUE(insertEnrolment(b.matricula, daysFromToday(b.since), untilOf(b.until), b.state));
        // Storing the waiting ones may have shown messages; only those of the case's own request
        // are to be counted.
        kit.shown.clear();
        const std::int64_t before = enrolments();

        const Date since = daysFromToday(c.since);
        bool ok = false;
        EnrolOutcome outcome;
        switch (c.path) {
        case Path::RecordOperations:
            ok = insertEnrolment(c.matricula, since, untilOf(c.until));
            break;
        case Path::Form:
            ok = saveThroughForm(c.matricula, since, untilOf(c.until));
            break;
        case Path::EnrolMember:
            // enrolMember takes no last day, so the cases on this path have until 99.
            outcome = enrolMember(c.matricula, classCod_, since);
            // A place on the waiting list is a stored enrolment too; only Refused leaves the table
            // as it was.
            ok = outcome.result != EnrolOutcome::Result::Refused;
            break;
        }

        EXPECT_EQ(ok, c.stored);
        if (std::string(c.told).empty())
            EXPECT_TRUE(kit.shown.empty()) << lastShown();
        else {
            // One message and no more, also through the form: a refusal or a place on the waiting
            // list is told once, whichever path was taken.
            ASSERT_EQ(kit.shown.size(), 1u);
            EXPECT_EQ(lastShown(), c.told);
        }
        EXPECT_EQ(enrolments(), before + (c.stored ? 1 : 0));
        if (c.stored) {
            // Read by key on the second connection. The state is the one the rules chose, while
            // the first day is the one asked for even when the member has to wait.
            const Stored row = stored(lastKey());
            EXPECT_EQ(row.matricula, c.matricula);
            EXPECT_EQ(row.state, static_cast<int>(c.state));
            EXPECT_EQ(row.since, dateToText(since));
        }
        if (c.path == Path::EnrolMember && c.stored) {
            EXPECT_EQ(outcome.enrolCod, lastKey());
            EXPECT_EQ(outcome.result,
                      c.state == kWaits ? EnrolOutcome::Result::Waiting : EnrolOutcome::Result::Enrolled);
            // The 3 belongs to the one case that waits on this path, with two members waiting
            // before it. Another such case with a different list would need its own number here.
            EXPECT_EQ(outcome.waitingNumber, c.state == kWaits ? 3 : 0);
        }
    }
}

// Ending an enrolment today frees its place from tomorrow, hence the 16/12/2026 in the question.
// Member 3, CARMEN SOUZA, is asked about first because she was put on the list before member 4. On
// Yes her row changes to state 1 from that day; on No it stays as it was.
TEST_P(Enrolments, APlaceFreedIsOfferedToTheFirstMemberWaiting) {
    const char* const offer = "A place is free in the class CORAL - TER 14:00.\nEnrol CARMEN SOUZA, the first on its "
                              "waiting list, from 16/12/2026?";
    const struct {
        const char* name;
        size_t ended; // of the four enrolments below, the one ended today
        std::vector<bool> answers;
        const char* asked;    // "" for no question
        Stored first, second; // the two waiting enrolments afterwards
    } cases[] = {
        {"Yes: enrolled from the next day", 0, {true}, offer, {3, 1, "16/12/2026", ""}, {4, 2, "13/12/2026", ""}},
        {"No: still waiting", 0, {false}, offer, {3, 2, "10/12/2026", ""}, {4, 2, "13/12/2026", ""}},
        {"a member who was waiting gives up: no place freed",
         2,
         {},
         "",
         {3, 2, "10/12/2026", "15/12/2026"},
         {4, 2, "13/12/2026", ""}},
    };
    // Ended by the function, and typed into the enrolment's own form and saved there.
    for (const bool form : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (form ? ", through the form" : ""));
            // Both rounds and each case start from a class of their own, since the case before has
            // changed the enrolments.
            clearClasses();
            registerClass(2);
            // Two enrolled, then two waiting, in the order they asked.
            const struct {
                long long matricula;
                int since;
                EnrolOutcome::Result result;
            } asked[] = {{1, -10, EnrolOutcome::Result::Enrolled},
                         {2, -10, EnrolOutcome::Result::Enrolled},
                         {3, -5, EnrolOutcome::Result::Waiting},
                         {4, -2, EnrolOutcome::Result::Waiting}};
            std::vector<long long> keys;
            // The first two fill the two places and the next two must wait. Their first days, 5
            // and 2 days back, are the 10/12/2026 and 13/12/2026 of the expected rows.
            for (const auto& a : asked) {
                const EnrolOutcome o = enrolMember(a.matricula, classCod_, daysFromToday(a.since));
                ASSERT_EQ(o.result, a.result);
                keys.push_back(o.enrolCod);
            }
            // The messages that told members 3 and 4 they are waiting are dropped here, so that
            // what is checked below comes from the ending alone.
            kit.shown.clear();
            kit.questions.clear();
            // The answers the fake kit gives to the coming questions. A question beyond them is
            // counted in unscriptedQuestions, which must stay 0.
            kit.answers.assign(c.answers.begin(), c.answers.end());

            if (form) {
                // The record is read before the form opens on it, so the form holds the stored
                // values and only Until is changed.
                ASSERT_TRUE(MYDB_OPERATION("Read", "Enrolment", "Enrol_Cod = " + std::to_string(keys[c.ended])));
                const Layout l = test::openFakeForm(kit, "Enrolment", "Update");
                test::typeIntoFakeForm(kit, "Until", Value{kToday});
                EXPECT_EQ(SAVEDATA(l, *MYDB_TABSTRUCT("Enrolment"), "Enrolment", "Update"), "Update");
                // On Yes, saving also changes another row of the same table, that of the member
                // who was waiting. The current record must still be the one the form was editing.
                EXPECT_EQ(MYDB_FIELDVALUE("Enrolment", "Enrol_Cod"), Value{keys[c.ended]}); // the form's own record
            } else {
                EXPECT_TRUE(endEnrolment(keys[c.ended], kToday));
            }

            // Ending a waiting enrolment frees no place, so nothing is asked and member 4 simply
            // goes on waiting.
            if (std::string(c.asked).empty())
                EXPECT_TRUE(kit.questions.empty());
            else {
                ASSERT_EQ(kit.questions.size(), 1u);
                EXPECT_EQ(kit.questions[0].text, c.asked);
                EXPECT_EQ(kit.questions[0].title, "Waiting List");
            }
            EXPECT_EQ(kit.unscriptedQuestions, 0);
            EXPECT_TRUE(kit.shown.empty()) << lastShown();
            // The ending itself is stored whatever the answer was, also for the member who gave up
            // waiting.
            EXPECT_EQ(stored(keys[c.ended]).until, dateToText(kToday));
            EXPECT_EQ(stored(keys[2]), c.first);
            EXPECT_EQ(stored(keys[3]), c.second);
        }
}

// Members are listed for a given day: the enrolled by name, then the waiting in the order they
// asked. The rows are stored so that these orders differ from others: member 4 before 2 among the
// enrolled, and EDSON REIS before CARMEN SOUZA among the waiting.
TEST_P(Enrolments, AClassMembersOnADayAndTheirCount) {
    registerClass(2);
    // The last day still counts, so this member is in the class yesterday and out of it today.
    ASSERT_TRUE(insertEnrolment(1, daysFromToday(-30), daysFromToday(-1))); // ended yesterday
    ASSERT_TRUE(insertEnrolment(4, daysFromToday(-10), Date{}));
    ASSERT_TRUE(insertEnrolment(2, kToday, Date{}));
    ASSERT_TRUE(insertEnrolment(5, daysFromToday(-3), Date{}, kWaits));
    ASSERT_TRUE(insertEnrolment(3, daysFromToday(-2), Date{}, kWaits));
    // Allowed although member 1 was in the class before, because the earlier enrolment ended
    // before this one begins. It shows from 20/12/2026 on, so it is missing today and present a
    // week on.
    ASSERT_TRUE(insertEnrolment(1, daysFromToday(5), Date{}, kWaits)); // asks again, from a later day
    kit.shown.clear();

    struct Row {
        long long matricula;
        EnrolState state;
        std::string since;
        bool operator==(const Row&) const = default;
    };
    const struct {
        const char* name;
        Date on;
        std::vector<Row> members;
        const char* count;
    } cases[] = {
        {"today: the enrolled by name, then the waiting in the order they asked",
         kToday,
         {{2, kIn, "15/12/2026"}, {4, kIn, "05/12/2026"}, {5, kWaits, "12/12/2026"}, {3, kWaits, "13/12/2026"}},
         "2 of 2"},
        {"yesterday: the enrolment that ended then still counts",
         daysFromToday(-1),
         {{1, kIn, "15/11/2026"}, {4, kIn, "05/12/2026"}, {5, kWaits, "12/12/2026"}, {3, kWaits, "13/12/2026"}},
         "2 of 2"},
        {"a week on: the member asking again waits last",
         daysFromToday(7),
         {{2, kIn, "15/12/2026"},
          {4, kIn, "05/12/2026"},
          {5, kWaits, "12/12/2026"},
          {3, kWaits, "13/12/2026"},
          {1, kWaits, "20/12/2026"}},
         "2 of 2"},
        {"before anyone", daysFromToday(-40), {}, "0 of 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> got;
        for (const ClassMember& m : classMembers(classCod_, c.on)) {
            got.push_back({m.matricula, m.state, dateToText(m.since)});
            // The name comes with the row and is checked against the number, as the comparison
            // below leaves names out.
            EXPECT_EQ(m.name, kMembers[m.matricula - 1]);
        }
        EXPECT_EQ(got, c.members);
        // Only the enrolled are counted, against the capacity: a week on the list has five
        // members, three of them waiting, and the text is still "2 of 2".
        EXPECT_EQ(classCountText(classCod_, c.on), c.count);
    }
    EXPECT_TRUE(kit.shown.empty()) << lastShown();

    // A class without a limit says so, and a class not in the register has no count.
    MYDB_OPERATION("Start", "Activity_Class");
    MYDB_FIELDVALUE("Activity_Class", "Actv_Cod", Value{1});
    // No Capacity is given for this class, and that means no limit, as a Capacity of 0 does.
    MYDB_FIELDVALUE("Activity_Class", "Class_Name", Value{"QUI 9:00"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Class"));
    // Taken before enrolMember stores a row, which would make the last inserted key that of an
    // enrolment.
    const long long unlimited = lastInsertedRowid();
    // Member 1 also waits for the other class from a later day; being in a class once at a time is
    // a rule for each class by itself.
    ASSERT_EQ(enrolMember(1, unlimited, kToday).result, EnrolOutcome::Result::Enrolled);
    EXPECT_EQ(classCountText(unlimited, kToday), "1 (no limit)");
    EXPECT_EQ(classCountText(99, kToday), "");
}

TEST_P(Enrolments, AReaderEnrolsNobodyAndAClerkDoes) {
    registerClass(0);
    // Stored before a role session begins, so that both roles have an enrolment they can try to
    // end.
    ASSERT_TRUE(insertEnrolment(1, daysFromToday(-10), Date{}));
    const long long first = lastInsertedRowid();
    const struct {
        const char* login;
        Role role;
        bool allowed;
    } cases[] = {{"READER", Role::Reader, false}, {"CLERK", Role::Clerk, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        _CURRENTUSER_ = c.login;
        // The user's name and the role are set together and both taken back at the end of the
        // round, so that no role is carried into the next.
        startRoleSession(c.login, c.role);
        kit.shown.clear();
        const std::int64_t before = enrolments();
        const EnrolOutcome outcome = enrolMember(2, classCod_, kToday);
        EXPECT_EQ(outcome.result, c.allowed ? EnrolOutcome::Result::Enrolled : EnrolOutcome::Result::Refused);
        EXPECT_EQ(enrolments(), before + (c.allowed ? 1 : 0));
        EXPECT_EQ(endEnrolment(first, kToday), c.allowed);
        // Read from the table and not from the answer alone: a refused ending must leave Until
        // empty.
        EXPECT_EQ(stored(first).until, c.allowed ? dateToText(kToday) : "");
        if (!c.allowed) {
            // One message for each refused call, the enrolment and the ending.
            ASSERT_EQ(kit.shown.size(), 2u);
            EXPECT_EQ(kit.shown[0].text, "Your profile does not allow this. Ask an administrator.");
        } else {
            EXPECT_TRUE(kit.shown.empty()) << lastShown();
        }
        endRoleSession();
        _CURRENTUSER_.clear();
    }
}

} // namespace
} // namespace reg
