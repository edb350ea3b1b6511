// The programme's numbers checked against counts of our own over a register generated for them, on
// the SQLite file and on a PostgreSQL database: members of every age band and both sexes (and one
// outside the list), two activities, three classes (two with places, one without), enrolments
// enrolled, waiting and ended, a member enrolled twice in one class, sessions and presences over
// November and December 2026, a visitor present without enrolment. The references are plain SQL on
// a connection of their own, or counts made here from the rows it gives, never the code under test.
#include "logic/Reports.h"

#include "util/Rotinas.h"

#include "support/EitherRegister.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace reg {
namespace {

// Matricula is i + 1 throughout, so i runs from 0 to 25 while the numbers in the queries and
// expectations run from 1 to 26.
constexpr int kMembers = 26;
// A capacity of 0 means a class without a limit. The values repeat those inserted in generate()
// and must change with them.
constexpr std::int64_t kCapacity[] = {6, 0, 5}; // of classes 1 to 3

// Builds the register afresh for each test and offers small helpers that read reference figures
// through other(), so an expected value does not pass through the report functions being checked.
class ParticipationReports : public test::EitherRegister {
protected:
    void SetUp() override {
        test::EitherRegister::SetUp();
        // A fatal failure or a skip in the base SetUp() does not stop this override by itself;
        // without the return, generate() would run against a register that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Pins the programme's day, because the waiting list and missing data tests ask for
        // today() while their references spell out 2026-12-15.
        setTodayForTests(Date::fromYmd(2026, 12, 15));
        generate();
    }

    // The SQL literal for a date left blank: the server's date columns take NULL, the file keeps
    // an empty string.
    std::string empty() const { return onServer() ? "NULL" : "''"; }
    // The enrolment's Until left open or not before `day`.
    std::string openOn(const std::string& day) const {
        // Until is inclusive: an enrolment ended on 2026-11-10 is still open on that day. On the
        // file the dates are compared as text, which follows the calendar because they are written
        // year first with padded months and days.
        return onServer() ? "(Until IS NULL OR Until>='" + day + "')" : "(Until='' OR Until>='" + day + "')";
    }
    // Runs a query that must give one row and returns its first column. A failed query is reported
    // with its SQL and gives -1, which no real count can equal, so the caller's comparison fails
    // too.
    std::int64_t count(const std::string& sql) {
        const std::optional<RowList> rows = SQL(other(), sql);
        EXPECT_TRUE(rows && rows->size() == 1) << sql;
        return rows && rows->size() == 1 ? countAt(*rows, 0, 0) : -1;
    }
    // Returns the first column in the order the query gives it, so a caller that cares about order
    // must put ORDER BY in the SQL. A failed query is reported and gives an empty list.
    std::vector<std::int64_t> keys(const std::string& sql) {
        const std::optional<RowList> rows = SQL(other(), sql);
        EXPECT_TRUE(rows) << sql;
        std::vector<std::int64_t> out;
        for (std::size_t r = 0; rows && r < rows->size(); ++r)
            out.push_back(countAt(*rows, r, 0));
        return out;
    }

    // Member i (Matricula i + 1): ages 58 to 95 on 30/11/2026, alternating sexes, member 6 of a sex
    // outside the list; member 4 without a birth date (on the file: a server's date column holds
    // one), 8 without a CPF, 10 without an address, 12 without any phone, 14 inactive and lacking
    // all, 25 named as a spreadsheet formula; members 20 to 25 enrolled nowhere.
    void generate() {
        // The whole register goes in as one transaction; other connections see none of these rows
        // until the COMMIT at the end.
        exec("BEGIN");
        for (int i = 0; i < kMembers; ++i) {
            // The difference in years only: someone born in December is a year younger on 30
            // November. For i = 1 it gives 58 + 7 = 65 and a birth date of 1961-06-04. Days stop
            // at 28, so the date is valid in any month.
            const int age = 58 + (i * 7) % 38;
            char birth[16];
            std::snprintf(birth, sizeof birth, "%04d-%02d-%02d", 2026 - age, 1 + (i * 5) % 12, 1 + (i * 3) % 28);
            // The formula name falls on i = 25, which is Matricula 26, the number the CSV check
            // looks for.
            const std::string name = i == 25 ? "=HYPERLINK(\"x\")" : "MEMBER " + std::to_string(100 + i);
            // The age band and missing data tests repeat this difference between the two registers
            // in their own expectations.
            const bool noBirth = i == 3 && !onServer();
            // Matricula is not given, so the rows must go in by rising i on an empty table. Even i
            // get a landline and odd i a mobile, so a member with one blank number is not yet
            // without a phone. The missing address is a single blank, which a check has to trim to
            // notice.
            exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
                 "Res_District,Res_City,Res_UF,Res_Cep,Phone,Celular) VALUES ('" +
                 name + "'," + std::to_string(i == 5 ? 3 : 1 + i % 2) + "," +
                 (noBirth ? empty() : "'" + std::string(birth) + "'") + ",1," + (i == 13 ? "FALSE" : "TRUE") +
                 ",'1','" + (i == 7 || i == 13 ? "" : "52998224725") + "','2026-01-05',1,'" +
                 (i == 9 || i == 13 ? " " : "RUA A") + "','CENTRO','VALMORA',20,'55550000','" +
                 (i == 11 || i == 13 || i % 2 ? "" : "33334444") + "','" +
                 (i == 11 || i == 13 || i % 2 == 0 ? "" : "999998888") + "')");
        }
        // CORAL must be inserted before DANCA: the classes below refer to them as activities 1 and
        // 2.
        exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('CORAL')");
        exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('DANCA')");
        // Each entry holds the activity's key, the class name and the capacity. The order gives
        // the class keys 1 to 3 used everywhere else.
        const char* classes[] = {"1,'TER 14:00',6", "1,'QUI 09:00',0", "2,'SEG 10:00',5"};
        for (const char* c : classes)
            exec(std::string("INSERT INTO Activity_Class(Actv_Cod,Class_Name,Capacity,Start_Date,End_Date) VALUES (") +
                 c + ",'2026-01-01'," + empty() + ")");
        // Members 1 to 20 in class 1 + i % 3; 16 to 19 waiting; 5 and 9 ended in November; member 2
        // also in class 3; member 3 in class 3 twice (ended in October, again from 15 November).
        const auto enrol = [&](int member, int cls, int state, const std::string& since, const std::string& until) {
            exec("INSERT INTO Enrolment(Matricula,Class_Cod,Since,Until,State) VALUES (" + std::to_string(member) +
                 "," + std::to_string(cls) + ",'" + since + "'," + (until.empty() ? empty() : "'" + until + "'") + "," +
                 std::to_string(state) + ")");
        };
        // The four waiting enrolments spread over all the classes: members 16 and 19 in class 1,
        // 17 in class 2 and 18 in class 3.
        for (int i = 0; i < 20; ++i) {
            char since[16];
            // Since rises with the member number, from 1 to 20 October, so the order of dates and
            // the order of insertion agree for these rows.
            std::snprintf(since, sizeof since, "2026-10-%02d", 1 + i);
            enrol(i + 1, 1 + i % 3, i >= 15 && i <= 18 ? 2 : 1, since, i == 4 || i == 8 ? "2026-11-10" : "");
        }
        enrol(2, 3, 1, "2026-11-20", "");
        // With the loop's open row since 3 October, member 3 now has several rows for class 3
        // whose periods overlap. Counting enrolments and counting members therefore give different
        // results.
        enrol(3, 3, 1, "2026-09-01", "2026-10-20");
        enrol(3, 3, 1, "2026-11-15", "");
        // Sessions: class 1 on Tuesdays, 2 on Thursdays, 3 on Mondays, November and December.
        const std::vector<std::vector<const char*>> sessions = {
            {"2026-11-03", "2026-11-10", "2026-11-17", "2026-11-24", "2026-12-01", "2026-12-08"},
            {"2026-11-05", "2026-11-12", "2026-11-19", "2026-12-03", "2026-12-10"},
            {"2026-11-02", "2026-11-09", "2026-11-16", "2026-11-23", "2026-11-30", "2026-12-07", "2026-12-14"}};
        // Follows the Session_Cod the database assigns, so sessions must be inserted in this order
        // from an empty table: 1 to 6 for class 1, 7 to 11 for class 2, 12 to 18 for class 3.
        int session = 0;
        for (std::size_t c = 0; c < sessions.size(); ++c)
            for (const char* day : sessions[c]) {
                exec("INSERT INTO Class_Session(Class_Cod,Session_Date) VALUES (" + std::to_string(c + 1) + ",'" + day +
                     "')");
                ++session;
                // Present: the class's members on two sessions in three, and member 23, a visitor, at
                // every session of class 2.
                for (int i = 0; i < kMembers; ++i) {
                    // Membership here ignores enrolment dates and state, so waiting members attend
                    // too, and member 2 is present in class 3 on 2 November, before enrolling
                    // there on the 20th. The participation test needs such presences to show that
                    // they are left out.
                    const bool belongs = (i < 20 && 1 + i % 3 == int(c) + 1) || (i == 1 && c == 2) ||
                                         (i == 2 && c == 2) || (i == 22 && c == 1);
                    // The members the loop puts in one class share i % 3, so they are absent
                    // together. In class 1 that is sessions 3 and 6: nobody comes on 17 November
                    // or 8 December, yet both sessions were held.
                    if (belongs && (i + session) % 3 != 0)
                        exec("INSERT INTO Attendance(Session_Cod,Matricula) VALUES (" + std::to_string(session) + "," +
                             std::to_string(i + 1) + ")");
                }
            }
        exec("COMMIT");
    }

    // Builds a subquery for the sessions of one class, or of all three when cls is 0, in a month
    // of 2026. The range stops before the first day of the next month, so no month length is
    // needed. The next month is written without padding, so month must be 9 to 12.
    std::string sessionsOf(int cls, int month) const {
        const std::string from = "2026-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-01";
        const std::string to = month == 12 ? "2027-01-01" : "2026-" + std::to_string(month + 1) + "-01";
        return "SELECT Session_Cod FROM Class_Session WHERE Class_Cod" +
               (cls > 0 ? "=" + std::to_string(cls) : std::string(" IN (1,2,3)")) + " AND Session_Date>='" + from +
               "' AND Session_Date<'" + to + "'";
    }
};

// Runs each test of the suite once per dialect, so an expectation that differs between the
// registers has to ask onServer().
INSTANTIATE_TEST_SUITE_P(Registers, ParticipationReports, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         test::registerName);

TEST_P(ParticipationReports, AttendancePerActivityCountsEachClassActivityAndTheMonth) {
    for (int month : {11, 12}) {
        SCOPED_TRACE(month);
        const std::optional<MonthlyAttendance> figures = attendancePerActivity(2026, month);
        ASSERT_TRUE(figures);
        ASSERT_EQ(figures->activities.size(), 2u);
        // The pointers lead into figures, which must stay alive and unchanged while the map is
        // used.
        std::map<std::int64_t, const ClassAttendance*> byClass;
        for (const ActivityAttendance& a : figures->activities) {
            for (const ClassAttendance& c : a.classes)
                byClass[c.cls.classCod] = &c;
            // DISTINCT spans the activity's classes together, so a member present in both classes
            // of CORAL would count once and not once per class.
            EXPECT_EQ(a.members, count("SELECT count(DISTINCT Matricula) FROM Attendance WHERE Session_Cod IN (" +
                                       sessionsOf(a.activity == 1 ? 1 : 3, month) +
                                       (a.activity == 1 ? " UNION " + sessionsOf(2, month) : "") + ")"))
                << a.name;
        }
        // Must stop the test on failure: looking up a missing class with operator[] below would
        // add a null pointer, which is then dereferenced.
        ASSERT_EQ(byClass.size(), 3u);
        for (int c = 1; c <= 3; ++c) {
            SCOPED_TRACE(c);
            const ClassAttendance& figure = *byClass[c];
            // Counts sessions held, including those without any presence: class 1 has 4 in
            // November although nobody came on the 17th.
            EXPECT_EQ(figure.sessions, count("SELECT count(*) FROM (" + sessionsOf(c, month) + ") x"));
            EXPECT_EQ(figure.presences,
                      count("SELECT count(*) FROM Attendance WHERE Session_Cod IN (" + sessionsOf(c, month) + ")"));
            EXPECT_EQ(figure.members, count("SELECT count(DISTINCT Matricula) FROM Attendance WHERE Session_Cod IN (" +
                                            sessionsOf(c, month) + ")"));
            EXPECT_EQ(figure.cls.capacity, kCapacity[c - 1]);
        }
        // Not the sum of the activities' figures: member 2 attends class 2 in CORAL and class 3 in
        // DANCA and counts once here.
        EXPECT_EQ(figures->members, count("SELECT count(DISTINCT Matricula) FROM Attendance WHERE Session_Cod IN (" +
                                          sessionsOf(0, month) + ")"));

        // The table: class 1's occupation against its 6 places, class 2's "—", the Total row.
        const ClassAttendance& first = *byClass[1];
        const PrintTable t = printable(attendanceTable(*figures));
        // Three class rows, a subtotal row for each of the two activities, and the Total.
        ASSERT_EQ(t.nRows, 3u + 2u + 1u);
        std::size_t row1 = 0, row2 = 0;
        for (std::size_t r = 0; r < t.nRows; ++r) {
            if (t.cell(r, 1) == "TER 14:00")
                row1 = r;
            if (t.cell(r, 1) == "QUI 09:00")
                row2 = r;
        }
        // Presences as a percentage of the places offered over the month. Class 1 in December has
        // 2 sessions and 7 presences, all at the first, so 100 * 7 / (2 * 6) gives 58.3.
        EXPECT_EQ(t.cell(row1, 7), ZNTRIM(Number{100.0 * double(first.presences) / double(first.sessions * 6), 1}));
        EXPECT_EQ(t.cell(row1, 6), ZNTRIM(Number{double(first.presences) / double(first.sessions), 1}));
        EXPECT_EQ(t.cell(row2, 2), "—");
        EXPECT_EQ(t.cell(row2, 7), "—");
        EXPECT_EQ(t.cell(t.nRows - 1, 0), "Total");
        EXPECT_EQ(t.cell(t.nRows - 1, 4),
                  std::to_string(
                      count("SELECT count(*) FROM Attendance WHERE Session_Cod IN (" + sessionsOf(0, month) + ")")));
        EXPECT_EQ(t.cell(t.nRows - 1, 7), "—"); // the programme holds a class without a limit
    }
}

TEST_P(ParticipationReports, MembersPerClassCountsTheEnrolledAndTheWaitingOnTheDay) {
    // The days fall on different sides of the changes: before members 5 and 9 leave, after that
    // and after member 3's row of 15 November, and after member 2 joins class 3 on the 20th.
    for (const char* day : {"2026-11-05", "2026-11-16", "2026-12-15"}) {
        SCOPED_TRACE(day);
        const std::optional<ClassesOnDay> figures = membersPerClass(dateFromIso(day));
        ASSERT_TRUE(figures);
        ASSERT_EQ(figures->classes.size(), 3u);
        std::int64_t free = 0;
        for (const ClassPlaces& c : figures->classes) {
            SCOPED_TRACE(c.cls.className);
            // Counts enrolment rows and not distinct members, so member 3's overlapping rows in
            // class 3 each add one. The state is appended by the two checks below.
            const std::string of = "SELECT count(*) FROM Enrolment WHERE Class_Cod=" + std::to_string(c.cls.classCod) +
                                   " AND Since<='" + day + "' AND " + openOn(day) + " AND State=";
            EXPECT_EQ(c.enrolled, count(of + "1"));
            EXPECT_EQ(c.waiting, count(of + "2"));
            // The floor at zero matters on 15 December: class 3 then has 6 enrolments for 5
            // places. Without it, the -1 would cancel the one free place of class 1 and the check
            // after the table would fail.
            if (c.cls.capacity > 0)
                free += std::max<std::int64_t>(0, c.cls.capacity - c.enrolled);
        }
        const PrintTable t = printable(classPlacesTable(*figures));
        ASSERT_EQ(t.nRows, 3u + 2u + 1u);
        // Class 1 and class 3 are limited; CORAL holds class 2 without a limit, DANCA does not.
        for (std::size_t r = 0; r < t.nRows; ++r) {
            SCOPED_TRACE(t.cell(r, 0) + " " + t.cell(r, 1));
            const bool unlimited = t.cell(r, 1) == "QUI 09:00" ||
                                   (t.cell(r, 0) == "CORAL" && t.cell(r, 1) == "All classes") ||
                                   t.cell(r, 0) == "Total";
            // Compares two booleans, so it fails both when an unlimited row shows a number and
            // when a limited row shows the dash.
            EXPECT_EQ(t.cell(r, 2) == "—", unlimited);
            EXPECT_EQ(t.cell(r, 5) == "—", unlimited);
        }
        const std::int64_t enrolled = count("SELECT count(*) FROM Enrolment WHERE State=1 AND Since<='" +
                                            std::string(day) + "' AND " + openOn(day));
        EXPECT_EQ(t.cell(t.nRows - 1, 3), std::to_string(enrolled));
        EXPECT_GT(free, 0);
    }
}

TEST_P(ParticipationReports, WaitingListsKeepTheOrderMembersAskedIn) {
    const std::optional<WaitingLists> figures = waitingLists(today());
    ASSERT_TRUE(figures);
    for (std::int64_t cls = 1; cls <= 3; ++cls) {
        SCOPED_TRACE(cls);
        std::vector<std::int64_t> listed;
        for (const WaitingEntry& e : figures->entries)
            if (e.cls.classCod == cls) {
                listed.push_back(e.matricula);
                // Looks the date up by the entry's own enrolment key, which also proves that the
                // key belongs to an existing row.
                const std::optional<RowList> since =
                    SQL(other(), "SELECT Since FROM Enrolment WHERE Enrol_Cod=" + std::to_string(e.enrolment));
                ASSERT_TRUE(since && since->size() == 1);
                EXPECT_EQ(e.since, since->value(0, 0).date());
            }
        // Both sides are vectors, so the order is compared as well as the members. Enrol_Cod
        // stands for the order of asking because it rises with each insertion.
        EXPECT_EQ(listed,
                  keys("SELECT Matricula FROM Enrolment WHERE Class_Cod=" + std::to_string(cls) +
                       " AND State=2 AND Since<='2026-12-15' AND " + openOn("2026-12-15") + " ORDER BY Enrol_Cod"));
    }
    // Catches what the loop over classes 1 to 3 cannot see, such as an entry for some other class.
    EXPECT_EQ(figures->entries.size(), 4u);
    const PrintTable t = printable(waitingTable(*figures));
    ASSERT_EQ(t.nRows, 4u);
    // The order within a class counts from 1 again.
    std::map<std::string, int> last;
    // A class name not met before starts at 0 in the map and is raised before the comparison, so
    // class 1 must show 1 and 2, and classes 2 and 3 start again at 1.
    for (std::size_t r = 0; r < t.nRows; ++r)
        EXPECT_EQ(t.cell(r, 2), std::to_string(++last[t.cell(r, 1)]));
}

TEST_P(ParticipationReports, AMembersParticipationCountsTheSessionsWhileEnrolled) {
    // Member 3 enrolled twice in class 3, 2 in two classes, 5 ended in November, 23 a visitor only.
    for (std::int64_t member : {1, 2, 3, 5, 17, 23}) {
        SCOPED_TRACE(member);
        const std::optional<MemberParticipation> figures = memberParticipation(member);
        ASSERT_TRUE(figures);
        ASSERT_TRUE(figures->found);
        const std::optional<RowList> periods = SQL(other(), "SELECT Class_Cod,Since,Until FROM Enrolment WHERE State=1 "
                                                            "AND Matricula=" +
                                                                std::to_string(member));
        ASSERT_TRUE(periods);
        // A set, because several enrolments in the same class must come out as one line of
        // figures.
        std::set<std::int64_t> classes;
        for (std::size_t r = 0; r < periods->size(); ++r)
            classes.insert(countAt(*periods, r, 0));
        ASSERT_EQ(figures->classes.size(), classes.size());
        for (const MemberClassFigures& c : figures->classes) {
            SCOPED_TRACE(c.cls.classCod);
            const std::optional<RowList> held =
                SQL(other(), "SELECT Session_Cod,Session_Date FROM Class_Session WHERE Class_Cod=" +
                                 std::to_string(c.cls.classCod));
            ASSERT_TRUE(held);
            std::int64_t sessions = 0, presences = 0;
            for (std::size_t s = 0; s < held->size(); ++s) {
                const Date day = held->value(s, 1).date();
                // A session counts once however many of the member's periods cover it. Both ends
                // are inclusive: member 5, in class 2 until 10 November, has the session of the
                // 5th counted but not that of the 12th.
                bool enrolled = false;
                for (std::size_t r = 0; r < periods->size(); ++r) {
                    // An open Until is NULL or blank and so not a date; the empty Date stands for
                    // no end.
                    const Date until = periods->value(r, 2).isDate() ? periods->value(r, 2).date() : Date{};
                    enrolled = enrolled || (countAt(*periods, r, 0) == c.cls.classCod &&
                                            periods->value(r, 1).date() <= day && (until.isEmpty() || day <= until));
                }
                if (!enrolled)
                    continue;
                ++sessions;
                // Reached only for sessions within a period, so a presence outside one is not
                // counted. Member 5 was also present on 19 November, but the result stays at 1
                // presence in 1 session.
                presences += count("SELECT count(*) FROM Attendance WHERE Matricula=" + std::to_string(member) +
                                   " AND Session_Cod=" + std::to_string(countAt(*held, s, 0)));
            }
            EXPECT_EQ(c.sessions, sessions);
            EXPECT_EQ(c.presences, presences);
        }
    }
    // Member 3's class 3: the session before 20 October and those after 15 November, none between.
    const std::optional<MemberParticipation> twice = memberParticipation(3);
    ASSERT_TRUE(twice);
    const PrintTable t = printable(participationTable(*twice));
    EXPECT_EQ(t.cell(t.nRows - 1, 0), "Total");
    // An unknown number is not a failed query: the result has a value, with found false, and the
    // table says so in its subtitle.
    const std::optional<MemberParticipation> nobody = memberParticipation(999);
    ASSERT_TRUE(nobody);
    EXPECT_FALSE(nobody->found);
    EXPECT_EQ(printable(participationTable(*nobody)).aSubtitle.front(), "No member has the matriculation 999.");
}

TEST_P(ParticipationReports, AMonthByAgeBandAndSexCountsMembersPresentAndPresences) {
    for (int month : {11, 12}) {
        SCOPED_TRACE(month);
        const std::optional<MonthlyAgeBands> figures = attendanceByAgeBand(2026, month);
        ASSERT_TRUE(figures);
        // The references: each present member's presences, and their age on the month's last day
        // from the stored date's own digits.
        const std::optional<RowList> present =
            SQL(other(), "SELECT p.Matricula,count(*),m.Gender,m.Birth FROM Attendance p JOIN Associate m ON "
                         "m.Matricula=p.Matricula WHERE p.Session_Cod IN (" +
                             sessionsOf(0, month) + ") GROUP BY p.Matricula,m.Gender,m.Birth");
        ASSERT_TRUE(present);
        const int lastDay = month == 11 ? 30 : 31;
        // Keyed by band and gender column; the value holds the members present first and their
        // presences second.
        std::map<std::pair<std::size_t, std::size_t>, std::pair<std::int64_t, std::int64_t>> expected;
        for (std::size_t r = 0; r < present->size(); ++r) {
            const Value birth = present->value(r, 3);
            std::size_t band = kAgeBandNotGiven;
            if (birth.isDate() && !birth.date().isEmpty()) {
                const Date b = birth.date();
                // The comparison takes off one year when the birthday comes after the month's last
                // day. Member 8, born 1957-12-22, is 2026 - 1957 - 1 = 68 for November and 69 for
                // December.
                const int age = 2026 - b.year() - (b.month() > month || (b.month() == month && b.day() > lastDay));
                // Band 0 is under 60 and band 7 is 90 and over; between them each band spans five
                // years. Age 68 gives 1 + 8 / 5 = 2, the 65–69 band.
                band = age < 60 ? 0 : age >= 90 ? 7 : std::size_t(1 + (age - 60) / 5);
            }
            const double g = present->numberAt(r, 2);
            // Any code other than 1 or 2 goes to the third column, which is where member 6 with
            // Gender 3 is counted.
            const std::size_t gender = g == 1 ? 0 : g == 2 ? 1 : 2;
            // The query groups by member, so each row adds one member and all of that member's
            // presences in the month.
            expected[{band, gender}].first += 1;
            expected[{band, gender}].second += countAt(*present, r, 1);
        }
        ASSERT_EQ(figures->genders.size(), 3u);
        std::int64_t members = 0;
        for (std::size_t band = 0; band < kAgeBands; ++band)
            for (std::size_t g = 0; g < 3; ++g) {
                SCOPED_TRACE(ageBandNames()[band] + " " + figures->genders[g]);
                // Looking up a pair nobody falls into creates zeros, so empty cells are checked to
                // be 0 as well. Inside this loop present is a count and hides the row list of the
                // same name.
                const auto& [present, presences] = expected[std::pair{band, g}];
                EXPECT_EQ(figures->members[band][g], present);
                EXPECT_EQ(figures->presences[band][g], presences);
                members += figures->members[band][g];
            }
        // Shows that no member present is lost or placed in two cells.
        EXPECT_EQ(members, count("SELECT count(DISTINCT Matricula) FROM Attendance WHERE Session_Cod IN (" +
                                 sessionsOf(0, month) + ")"));
        // The municipal table: the programme's seven bands always, then the Total row.
        const PrintTable t = printable(ageBandAttendanceTable(*figures));
        std::vector<std::string> bands;
        for (std::size_t r = 0; r < t.nRows; ++r)
            bands.push_back(t.cell(r, 0));
        std::vector<std::string> shown{"Under 60", "60–64", "65–69", "70–74", "75–79", "80–84", "85–89", "90 and over"};
        if (!onServer()) // member 4, present without a birth date
            shown.push_back("Birth date not given");
        shown.push_back("Total");
        EXPECT_EQ(bands, shown);
        EXPECT_EQ(t.cell(t.nRows - 1, t.aColumns.size() - 1),
                  std::to_string(
                      count("SELECT count(*) FROM Attendance WHERE Session_Cod IN (" + sessionsOf(0, month) + ")")));
    }
}

TEST_P(ParticipationReports, MissingDataListsEachActiveMemberWithWhatIsMissing) {
    const std::optional<MissingDataList> figures = missingData(today());
    ASSERT_TRUE(figures);
    const std::string active = "SELECT Matricula FROM Associate WHERE Active=TRUE AND ";
    // PostgreSQL rejects a comparison of a date column with an empty string, so the server's
    // condition tests only for NULL.
    const std::string emptyBirth = onServer() ? "Birth IS NULL" : "(Birth IS NULL OR Birth='')";
    // Pairs each flag of a listed row with the SQL condition it must agree with. A phone is
    // missing only when both numbers are blank. A waiting or ended enrolment does not count as
    // one, so members 16 to 19, 5 and 9 are expected under enrolment.
    const struct {
        const char* what;
        std::string condition;
        bool MissingData::*flag;
    } cases[] = {
        {"birth", emptyBirth, &MissingData::birth},
        {"cpf", "(Cpf IS NULL OR trim(Cpf)='')", &MissingData::cpf},
        {"address", "(Res_Address IS NULL OR trim(Res_Address)='')", &MissingData::address},
        {"phone", "(Phone IS NULL OR trim(Phone)='') AND (Celular IS NULL OR trim(Celular)='')", &MissingData::phone},
        {"enrolment",
         "Matricula NOT IN (SELECT Matricula FROM Enrolment WHERE State=1 AND Since<='2026-12-15' AND " +
             openOn("2026-12-15") + ")",
         &MissingData::enrolment},
    };
    std::set<std::int64_t> anything;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::int64_t> listed;
        for (const MissingData& m : figures->rows)
            if (m.*c.flag)
                listed.insert(m.matricula);
        const std::vector<std::int64_t> reference = keys(active + c.condition);
        EXPECT_EQ(listed, std::set<std::int64_t>(reference.begin(), reference.end()));
        anything.insert(reference.begin(), reference.end());
    }
    // The sets above would hide a member listed twice or with no flag set; equal sizes mean one
    // row per member, however many things are missing.
    EXPECT_EQ(figures->rows.size(), anything.size());
    // Member 14 lacks a CPF, an address and a phone, so only the Active condition keeps them out.
    EXPECT_EQ(anything.count(14), 0u); // inactive
    // The birth date is the only thing member 4 lacks, and only on the file.
    EXPECT_EQ(anything.count(4), onServer() ? 0u : 1u);

    // Exported as the list is: a name a spreadsheet would take for a formula goes as text.
    const std::string path = (dir.path() / "missing.csv").string();
    ASSERT_EQ(exportFigures(missingDataTable(*figures), path, CsvOptions{';', false, false}), ExportResult::Done);
    // Opened as binary so that the line endings reach the checks as written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream csv;
    csv << in.rdbuf();
    // Taken from position 0, so nothing may come before the heading in the file.
    EXPECT_EQ(csv.str().substr(0, csv.str().find("\r\n")), "Matriculation;Full Name;Missing");
    // The apostrophe makes the name text to a spreadsheet; the field is quoted and its inner
    // quotes are doubled because the name itself contains quotes.
    EXPECT_NE(csv.str().find("\r\n26;\"'=HYPERLINK(\"\"x\"\")\";enrolment in a class\r\n"), std::string::npos)
        << csv.str();
    // Member 8 is i = 7, hence MEMBER 107, and has an open enrolment in class 2, so the CPF is the
    // only thing missing.
    EXPECT_NE(csv.str().find("\r\n8;MEMBER 107;CPF\r\n"), std::string::npos) << csv.str();
}

} // namespace
} // namespace reg
