// Attendance typed from paper, on the SQLite file and on a PostgreSQL database: the sheet of a day
// lists exactly the members enrolled that day, in reading order; a sheet saved again keeps one session
// and ends with the last marks, with one entry in the audit trail for each save that changed something;
// a Reader changes nothing; a writer killed in the middle of a save leaves the marks saved before
// whole (read back with a connection of its own); the days a class meets, and a member's attendance.
#include "appdata/Attendance.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "core/ProgramValues.h"
#include "logic/SignInSheets.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/EitherRegister.h"
#include "support/Faults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace reg {
namespace {

Date ymd(int y, int m, int d) {
    return Date::fromYmd(y, m, d);
}

class Attendance : public test::EitherRegister {
protected:
    std::string t(const char* name) const { return sqlName(name, GetParam()); }
    std::string lit(const Value& v) const { return C2SQL(v, GetParam()); }
    std::int64_t count(const char* table, const std::string& where = "") {
        const std::optional<RowList> rows =
            SQL(other(), std::string("SELECT count(*) FROM ") + t(table) + (where.empty() ? "" : " WHERE " + where));
        return rows && !rows->empty() ? countAt(*rows, 0, 0) : -1;
    }
    // The members present at the class's session of the day, as the register holds them.
    std::set<std::int64_t> presentIn(std::int64_t classCod, Date day) {
        const std::optional<RowList> rows =
            SQL(other(), "SELECT p.Matricula FROM " + t("Attendance") + " p JOIN " + t("Class_Session") +
                             " s ON s.Session_Cod = p.Session_Cod WHERE s.Class_Cod = " + std::to_string(classCod) +
                             " AND s.Session_Date = " + lit(Value{day}));
        std::set<std::int64_t> keys;
        for (size_t r = 0; rows && r < rows->size(); ++r)
            keys.insert(static_cast<std::int64_t>(rows->numberAt(r, 0)));
        return keys;
    }
    // The trail's entries about sessions, each as "Action|Key|Details".
    std::vector<std::string> sessionEntries() {
        const std::optional<RowList> rows = SQL(other(), "SELECT Action, Record_Key, Details FROM " + t("Audit_Trail") +
                                                             " WHERE Table_Name = 'Class_Session' ORDER BY Entry");
        std::vector<std::string> out;
        for (size_t r = 0; rows && r < rows->size(); ++r)
            out.push_back(SQL2STRING(rows->value(r, 0)) + "|" + SQL2STRING(rows->value(r, 1)) + "|" +
                          SQL2STRING(rows->value(r, 2)));
        return out;
    }

    static bool insert(const char* table, std::initializer_list<std::pair<const char*, Value>> values) {
        MYDB_OPERATION("Start", table);
        for (const auto& [field, value] : values)
            MYDB_FIELDVALUE(table, field, value);
        return MYDB_OPERATION("Insert", table);
    }
    // An enrolment as the register holds it (the enrolments' own rules are not what is tried here).
    void enrol(std::int64_t matricula, std::int64_t classCod, Date since, Date until = {}, int state = 1) {
        ASSERT_TRUE(MISCSQL(MYDATABASE()->oDb_.get(),
                            "INSERT INTO " + t("Enrolment") + " (Matricula, Class_Cod, Since, Until, State) VALUES (" +
                                std::to_string(matricula) + ", " + std::to_string(classCod) + ", " + lit(Value{since}) +
                                ", " + lit(Value{until}) + ", " + std::to_string(state) + ")"));
    }
    // The choir on Tuesdays and Thursdays (class 1) and a dance class (2); six members: 1 ANA (since
    // the 1st), 2 BRUNO (ended yesterday), 3 CARLA (waiting), 4 DAVI (from tomorrow), 5 bia (since the
    // 1st), 6 ÉLIDA (ends today), and ANA in the dance class too. "Today" is 15/12/2026, a Tuesday.
    void registerChoir() {
        for (const char* name : {"ANA", "BRUNO", "CARLA", "DAVI", "bia", "ÉLIDA"})
            ASSERT_TRUE(test::insertAssociate(name)) << name;
        ASSERT_TRUE(insert("Activity_Table", {{"Actv_Description", Value{"CORAL"}}}));
        ASSERT_TRUE(insert("Activity_Table", {{"Actv_Description", Value{"DANÇA"}}}));
        ASSERT_TRUE(insert("Activity_Class", {{"Actv_Cod", Value{1}},
                                              {"Class_Name", Value{"TER 14:00"}},
                                              {"Week_Tue", Value{true}},
                                              {"Week_Thu", Value{true}},
                                              {"Class_Time", Value{"14:00"}},
                                              {"Place", Value{"SALÃO"}},
                                              {"Start_Date", Value{ymd(2026, 3, 1)}}}));
        ASSERT_TRUE(insert("Activity_Class", {{"Actv_Cod", Value{2}},
                                              {"Class_Name", Value{"SEG"}},
                                              {"Week_Mon", Value{true}},
                                              {"Start_Date", Value{ymd(2026, 3, 1)}}}));
        enrol(1, 1, ymd(2026, 12, 1));
        enrol(2, 1, ymd(2026, 11, 1), ymd(2026, 12, 14));
        enrol(3, 1, ymd(2026, 12, 1), {}, 2);
        enrol(4, 1, ymd(2026, 12, 16));
        enrol(5, 1, ymd(2026, 12, 1));
        enrol(6, 1, ymd(2026, 10, 1), ymd(2026, 12, 15));
        enrol(1, 2, ymd(2026, 12, 1));
        kit.shown.clear();
    }
    static std::vector<std::string> names(const AttendanceSheet& s) {
        std::vector<std::string> out;
        for (const SheetMember& m : s.members)
            out.push_back(m.name + (m.present ? "+" : ""));
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Registers, Attendance, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         test::registerName);

TEST_P(Attendance, TheSheetOfADayListsExactlyTheMembersEnrolledThatDayInReadingOrder) {
    registerChoir();
    const struct {
        const char* name;
        Date day;
        std::vector<std::string> listed;
    } cases[] = {
        // Bruno's ended yesterday, Carla waits, Davi starts tomorrow; "bia" reads between ANA and ÉLIDA.
        {"today", ymd(2026, 12, 15), {"ANA", "bia", "ÉLIDA"}},
        {"yesterday", ymd(2026, 12, 14), {"ANA", "bia", "BRUNO", "ÉLIDA"}},
        {"before the others came", ymd(2026, 11, 20), {"BRUNO", "ÉLIDA"}},
        {"tomorrow", ymd(2026, 12, 16), {"ANA", "bia", "DAVI"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AttendanceSheet> sheet = sheetOf(1, c.day);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(names(*sheet), c.listed);
        EXPECT_EQ(sheet->sessionCod, 0); // no session yet: nobody marked
    }
    EXPECT_TRUE(kit.shown.empty());
}

TEST_P(Attendance, ASheetSavedAgainKeepsOneSessionAndEndsWithTheLastMarks) {
    registerChoir();
    _CURRENTUSER_ = "ANA";
    const Date day = ymd(2026, 12, 15);
    ASSERT_TRUE(saveSheet(1, day, {1, 5}));
    EXPECT_EQ(presentIn(1, day), (std::set<std::int64_t>{1, 5}));
    ASSERT_TRUE(saveSheet(1, day, {5, 6}));
    ASSERT_TRUE(saveSheet(1, day, {6, 5})); // the same marks again: nothing to write
    EXPECT_EQ(count("Class_Session", "Class_Cod = 1"), 1);
    EXPECT_EQ(presentIn(1, day), (std::set<std::int64_t>{5, 6}));
    EXPECT_EQ(count("Attendance"), 2);
    // Opened again, the sheet shows what was saved.
    const std::optional<AttendanceSheet> sheet = sheetOf(1, day);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(names(*sheet), (std::vector<std::string>{"ANA", "bia+", "ÉLIDA+"}));
    EXPECT_EQ(sheet->presentCount(), 2u);
    EXPECT_EQ(sessionEntries(),
              (std::vector<std::string>{"1|1|Class: CORAL - TER 14:00; Date: 15/12/2026; Presences: 2 of 3",
                                        "2|1|Class: CORAL - TER 14:00; Date: 15/12/2026; Presences: 2 of 3"}));
    // Nobody present is a session held too, and all can be taken off again.
    ASSERT_TRUE(saveSheet(1, ymd(2026, 12, 10), {}));
    EXPECT_EQ(count("Class_Session", "Class_Cod = 1"), 2);
    ASSERT_TRUE(saveSheet(1, day, {}));
    EXPECT_EQ(presentIn(1, day), std::set<std::int64_t>{});
    EXPECT_TRUE(kit.shown.empty());
}

TEST_P(Attendance, APastDayOffTheClassesWeekdaysIsSavedAndReadBack) {
    registerChoir();
    const Date monday = ymd(2026, 12, 7); // the choir meets on Tuesdays and Thursdays
    ASSERT_TRUE(classOf(1));
    EXPECT_EQ(sheetDayOf(*classOf(1), monday), SheetDay::OffWeekday);
    ASSERT_TRUE(saveSheet(1, monday, {1}));
    EXPECT_EQ(presentIn(1, monday), std::set<std::int64_t>{1});
    const std::optional<AttendanceSheet> sheet = sheetOf(1, monday);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(names(*sheet), (std::vector<std::string>{"ANA+", "bia", "BRUNO", "ÉLIDA"}));
    EXPECT_NE(sheet->sessionCod, 0);
}

TEST_P(Attendance, AReaderAndADayToComeAreRefusedWithNothingWritten) {
    registerChoir();
    const std::int64_t entries = count("Audit_Trail");
    const struct {
        const char* name;
        bool reader;
        Date day;
        const char* refusal;
    } cases[] = {
        {"a Reader", true, ymd(2026, 12, 15), "Your profile does not allow this. Ask an administrator."},
        {"tomorrow", false, ymd(2026, 12, 16),
         "Presences are saved on the day of the session or after it, not before."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _CURRENTUSER_ = c.reader ? "LEITOR" : "ANA";
        startRoleSession(_CURRENTUSER_, c.reader ? Role::Reader : Role::Clerk);
        kit.shown.clear();
        EXPECT_FALSE(saveSheet(1, c.day, {1, 5}));
        ASSERT_EQ(kit.shown.size(), 1u);
        EXPECT_EQ(kit.shown[0].text, c.refusal);
        EXPECT_EQ(count("Class_Session"), 0);
        EXPECT_EQ(count("Attendance"), 0);
        EXPECT_EQ(count("Audit_Trail"), entries);
    }
    endRoleSession();
}

// A writer process killed at a chosen statement of a save: the marks saved before are there whole,
// and the session of a day never saved is not made; a save let through has its marks and its entry.
TEST_P(Attendance, AKilledSaveLeavesTheMarksSavedBeforeWhole) {
    registerChoir();
    const Date saved = ymd(2026, 12, 15), fresh = ymd(2026, 12, 10);
    ASSERT_TRUE(saveSheet(1, saved, {1}));
    const std::int64_t entries = count("Audit_Trail");
    other_.reset();
    resetMyDatabaseForTests(); // no connection may cross the fork
    struct Case {
        const char* name;
        Date day;
        const char* killAt; // the statement the writer dies before; "" for none
    } cases[] = {
        {"killed between taking a mark off and adding the others", saved, "INSERT INTO Attendance"},
        {"killed before the entry is written", saved, "INSERT INTO Audit_Trail"},
        {"killed before the commit", saved, "commit transaction"},
        {"killed after making the session of a day never saved", fresh, "INSERT INTO Attendance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string killAt = c.killAt;
            setSqlObserver([killAt](const std::string& s) {
                if (s.find(killAt) != std::string::npos)
                    raise(SIGKILL);
            });
            _exit(saveSheet(1, c.day, {5, 6}) ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        other_.reset(); // read afresh, after the writer's end
        if (!onServer()) {
            EXPECT_EQ(test::integrityOf(dir.file(kRegisterFileName)), "ok");
        }
        EXPECT_EQ(presentIn(1, saved), std::set<std::int64_t>{1});
        EXPECT_EQ(count("Class_Session"), 1);
        EXPECT_EQ(count("Audit_Trail"), entries);
    }
    // Let through, the save is whole.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(saveSheet(1, saved, {5, 6}) ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    other_.reset();
    EXPECT_EQ(presentIn(1, saved), (std::set<std::int64_t>{5, 6}));
    EXPECT_EQ(count("Audit_Trail"), entries + 1);
}

TEST_P(Attendance, AMembersHistoryCountsTheSessionsHeldWhileEnrolled) {
    registerChoir();
    ASSERT_TRUE(saveSheet(1, ymd(2026, 11, 26), {6}));   // before ANA came
    ASSERT_TRUE(saveSheet(1, ymd(2026, 12, 1), {1, 6})); // present
    ASSERT_TRUE(saveSheet(1, ymd(2026, 12, 3), {5}));    // absent
    ASSERT_TRUE(saveSheet(1, ymd(2026, 12, 8), {1}));    // present
    ASSERT_TRUE(saveSheet(2, ymd(2026, 12, 7), {}));     // the dance class, absent
    const std::optional<std::vector<AttendanceRecord>> ana = attendanceHistory(1);
    ASSERT_TRUE(ana);
    ASSERT_EQ(ana->size(), 2u);
    EXPECT_EQ((*ana)[0].caption, "CORAL - TER 14:00");
    EXPECT_EQ((*ana)[0].sessions, 3);
    EXPECT_EQ((*ana)[0].presences, 2);
    EXPECT_EQ((*ana)[0].ratePercent(), 67);
    EXPECT_EQ((*ana)[1].caption, "DANÇA - SEG");
    EXPECT_EQ((*ana)[1].sessions, 1);
    EXPECT_EQ((*ana)[1].ratePercent(), 0);
    // Waiting is no enrolment: Carla has no history; Davi's starts after every session.
    ASSERT_TRUE(attendanceHistory(3));
    EXPECT_TRUE(attendanceHistory(3)->empty());
    ASSERT_EQ(attendanceHistory(4)->size(), 1u);
    EXPECT_EQ(attendanceHistory(4)->front().sessions, 0);
    EXPECT_EQ(attendanceHistory(4)->front().ratePercent(), 0);

    const PrintTable paper = attendanceHistoryTable(1, "ANA", *ana);
    ASSERT_EQ(paper.nRows, 2u);
    EXPECT_EQ(paper.cell(0, 0) + "|" + paper.cell(0, 1) + "|" + paper.cell(0, 2) + "|" + paper.cell(0, 3),
              "CORAL - TER 14:00|3|2|67%");
    const std::optional<PrintTable> held = attendanceHistoryOf(1);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->aSubtitle, std::vector<std::string>{"Matriculation 1 · ANA"});
    EXPECT_EQ(held->nRows, 2u);
    EXPECT_FALSE(attendanceHistoryOf(99));
}

// A month's sheet: a column a day the class meets, a box on the days each member was enrolled.
TEST_P(Attendance, AMonthsSheetHasAColumnADayTheClassMeetsAndBoxesOnTheDaysEnrolled) {
    registerChoir();
    enrol(2, 1, ymd(2027, 2, 1), ymd(2027, 2, 10)); // Bruno back for ten days
    const std::optional<PrintTable> sheet = monthSignInSheetOf(1, 2027, 2);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cTitle, "Sign-in sheet");
    EXPECT_EQ(sheet->aSubtitle, (std::vector<std::string>{"Activity: CORAL · Class: TER 14:00",
                                                          "Place: SALÃO · Time: 14:00", "Month: February 2027"}));
    std::vector<std::string> heads;
    for (const PrintColumn& c : sheet->aColumns)
        heads.push_back(c.cCaption);
    EXPECT_EQ(heads, (std::vector<std::string>{"Matriculation", "Name", "02/02", "04/02", "09/02", "11/02", "16/02",
                                               "18/02", "23/02", "25/02"}));
    EXPECT_FALSE(sheet->lLandscape); // eight days and short names fit a page held upright
    std::vector<std::string> rows;
    for (size_t r = 0; r < sheet->nRows; ++r) {
        std::string row;
        for (size_t c = 1; c < sheet->aColumns.size(); ++c)
            row += (c == 1 ? "" : "|") + sheet->cell(r, c);
        rows.push_back(row);
    }
    const std::string box = "\u2610";
    const std::string all = box + "|" + box + "|" + box + "|" + box + "|" + box + "|" + box + "|" + box + "|" + box;
    EXPECT_EQ(rows, (std::vector<std::string>{"ANA|" + all, "bia|" + all,
                                              "BRUNO|" + box + "|" + box + "|" + box + "|||||", "DAVI|" + all}));
}

// A sheet too wide for a page held upright is printed across it; the day's fills an upright page.
TEST_P(Attendance, ASheetTooWideForAnUprightPageIsPrintedAcrossIt) {
    registerChoir();
    SheetClass everyDay = *classOf(1);
    everyDay.weekdays.fill(true);
    const std::vector<SheetMember> members = *membersEnrolledBetween(1, ymd(2026, 12, 1), ymd(2026, 12, 31));
    const PrintTable month = monthSignInSheet(everyDay, 2027, 2, members);
    EXPECT_EQ(month.aColumns.size(), 2u + 28u);
    EXPECT_TRUE(month.lLandscape);
    const PrintTable day = daySignInSheet(everyDay, ymd(2026, 12, 15), members);
    ASSERT_EQ(day.aColumns.size(), 3u);
    EXPECT_EQ(day.aColumns[2].cCaption, "Signature");
    EXPECT_GT(day.aColumns[2].nWidth, day.aColumns[1].nWidth); // room to sign
    EXPECT_EQ(day.cell(0, 2), "");
    EXPECT_FALSE(day.lLandscape);
}

// The days a class meets in a month: its weekdays, within its period.
TEST(MeetingDays, AreTheClassesWeekdaysWithinItsPeriod) {
    const auto on = [](std::initializer_list<int> isoDays, Date start, Date end) {
        SheetClass c;
        for (int d : isoDays)
            c.weekdays[static_cast<size_t>(d - 1)] = true;
        c.start = start;
        c.end = end;
        return c;
    };
    const struct {
        const char* name;
        SheetClass c;
        std::vector<int> days; // of February 2027
    } cases[] = {
        {"Tuesdays and Thursdays", on({2, 4}, ymd(2026, 3, 1), {}), {2, 4, 9, 11, 16, 18, 23, 25}},
        {"ending mid-month", on({2, 4}, ymd(2026, 3, 1), ymd(2027, 2, 15)), {2, 4, 9, 11}},
        {"ending on a meeting day", on({2, 4}, ymd(2026, 3, 1), ymd(2027, 2, 11)), {2, 4, 9, 11}},
        {"starting mid-month", on({2, 4}, ymd(2027, 2, 10), {}), {11, 16, 18, 23, 25}},
        {"Mondays, the 1st one", on({1}, ymd(2027, 2, 1), {}), {1, 8, 15, 22}},
        {"Sundays, the last day of the month", on({7}, ymd(2026, 1, 1), {}), {7, 14, 21, 28}},
        {"ended the month before", on({2, 4}, ymd(2026, 3, 1), ymd(2027, 1, 31)), {}},
        {"no weekday", on({}, ymd(2026, 3, 1), {}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> days;
        for (Date d : meetingDaysOfMonth(c.c, 2027, 2)) {
            EXPECT_EQ(d.month(), 2);
            days.push_back(d.day());
        }
        EXPECT_EQ(days, c.days);
    }
}

TEST(SheetDays, SayHowADayStandsForTheClass) {
    setTodayForTests(ymd(2026, 12, 15));
    SheetClass c;
    c.weekdays[1] = c.weekdays[3] = true; // Tuesdays and Thursdays
    c.start = ymd(2026, 3, 1);
    c.end = ymd(2026, 12, 10);
    const struct {
        const char* name;
        Date day;
        SheetDay expected;
    } cases[] = {
        {"a Tuesday of its period", ymd(2026, 12, 8), SheetDay::Meets},
        {"a Monday of its period", ymd(2026, 12, 7), SheetDay::OffWeekday},
        {"a Tuesday after its end", ymd(2026, 12, 15), SheetDay::OutsidePeriod},
        {"a Thursday before its start", ymd(2026, 2, 26), SheetDay::OutsidePeriod},
        {"its last day", ymd(2026, 12, 10), SheetDay::Meets},
        {"tomorrow", ymd(2026, 12, 16), SheetDay::ToCome},
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.name);
        EXPECT_EQ(sheetDayOf(c, x.day), x.expected);
    }
    setTodayForTests(Date{});
}

} // namespace
} // namespace reg
