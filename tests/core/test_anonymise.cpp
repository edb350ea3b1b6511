// A person's record anonymised, and everything held on a person, on the SQLite file and on a
// PostgreSQL database, read back with a connection of its own: the personal fields replaced and the
// programme's numbers kept; the personal values gone from the record's entries in the audit trail
// but who did what and when kept; the rows about the person that go with them removed and the others
// kept; a process killed half-way leaving the record and its trail as they were; the document of
// everything held listing every field, every row about the person and their history, signed off,
// and itself an entry; and the day by which the backups let the old values go.
#include "appdata/Audit.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "appdata/UserRules.h"
#include "core/ProgramValues.h"
#include "logic/Anonymise.h"
#include "logic/HeldOnPerson.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/EitherRegister.h"
#include "support/Faults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <string>
#include <vector>

namespace reg {
namespace {

// Two tables about an associate, as a register may gain them: one whose rows go with the person
// (a photo) and one the programme's numbers keep (a presence).
void addTablesAboutAssociates(DSQLite& d) {
    d._Table("Test_Photo", "Photos", {"Photo"});
    d._Field("Test_Photo", {.cName = "Photo_Id", .cType = "I", .lAutoInc = true, .lPrimaryKey = true});
    d._Field("Test_Photo", {.cName = "Matricula", .cType = "I", .cLabel = "Member"});
    d._Field("Test_Photo", {.cName = "Taken", .cType = "C", .nLen = 20, .cLabel = "Taken on"});
    d._BelongsTo("Test_Photo", "Matricula", "Associate", true);
    d._Table("Test_Presence", "Test_Presence", {"Presence"});
    d._Field("Test_Presence", {.cName = "Presence_Id", .cType = "I", .lAutoInc = true, .lPrimaryKey = true});
    d._Field("Test_Presence", {.cName = "Matricula", .cType = "I", .cLabel = "Member"});
    d._Field("Test_Presence", {.cName = "Session", .cType = "C", .nLen = 20, .cLabel = "Session"});
    d._BelongsTo("Test_Presence", "Matricula", "Associate", false);
}

class Anonymise : public test::EitherRegister {
protected:
    void SetUp() override {
        setAuditClock([] { return std::time_t{1797322502}; }); // 2026-12-15T08:15:02Z
        setTestTables(addTablesAboutAssociates);
        EitherRegister::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const auto& [login, role] :
             {std::pair{"ADMIN", Role::Administrator}, {"CLERK", Role::Clerk}, {"READER", Role::Reader}}) {
            MYDB_OPERATION("Start", "User");
            MYDB_FIELDVALUE("User", "Login", Value{login});
            MYDB_FIELDVALUE("User", "Password", Value{"Segredo-Forte-1"});
            MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(role)});
            ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
        }
        becomeCurrentUser("ADMIN");
        // Maria, with every kind of personal field filled and a change after her insert; Joao beside her.
        test::fillAssociate("MARIA DA SILVA");
        for (const auto& [field, value] : {std::pair{"Birth", Value{Date::fromYmd(1950, 6, 15)}},
                                           {"BloodType", Value{3}},
                                           {"Res_Number", Value{"12"}},
                                           {"Tel_DDD", Value{"21"}},
                                           {"Celular", Value{"987654321"}},
                                           {"Email", Value{"maria@exemplo.br"}},
                                           {"Gender", Value{2}}})
            MYDB_FIELDVALUE("Associate", field, value);
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
        ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        MYDB_FIELDVALUE("Associate", "Phone", Value{"32221100"});
        ASSERT_TRUE(MYDB_OPERATION("Update", "Associate", "Matricula=1"));
        ASSERT_TRUE(test::insertAssociate("JOAO PEREIRA"));
        for (const auto& [table, field, value] :
             {std::tuple{"Test_Photo", "Taken", "2026-03-01"}, {"Test_Presence", "Session", "CORAL 2026-11-03"}}) {
            MYDB_OPERATION("Start", table);
            MYDB_FIELDVALUE(table, "Matricula", Value{1});
            MYDB_FIELDVALUE(table, field, Value{value});
            ASSERT_TRUE(MYDB_OPERATION("Insert", table));
        }
        kit.shown.clear();
    }
    void TearDown() override {
        setTestTables({});
        setAuditClock(nullptr);
        EitherRegister::TearDown();
    }

    std::string lastShown() const { return kit.shown.empty() ? "" : kit.shown.back().text; }
    std::string t(const char* name) const { return sqlName(name, GetParam()); }
    // One row's columns, as the other connection reads them, joined by "|".
    std::string row(const std::string& columns, const char* table, const std::string& where) {
        const std::optional<RowList> rows = SQL(other(), "SELECT " + columns + " FROM " + t(table) + " WHERE " + where);
        if (!rows || rows->empty())
            return "(none)";
        std::string out;
        for (size_t c = 0; c < rows->columnCount(); ++c)
            out += (c ? "|" : "") + std::string(trimView(SQL2STRING(rows->value(0, c))));
        return out;
    }
    // Every entry of the trail, "Login|Action|Table|Key|Details", oldest first.
    std::vector<std::string> trail() {
        other_.reset(); // what has been committed, on a connection of its own
        const std::optional<RowList> rows = SQL(other(), "SELECT Login, Action, Table_Name, Record_Key, Details FROM " +
                                                             t("Audit_Trail") + " ORDER BY Entry");
        std::vector<std::string> out;
        for (size_t r = 0; rows && r < rows->size(); ++r) {
            std::string line;
            for (size_t c = 0; c < rows->columnCount(); ++c)
                line += (c ? "|" : "") + std::string(trimView(SQL2STRING(rows->value(r, c))));
            out.push_back(line);
        }
        return out;
    }
    std::string maria() {
        return row("Name, Gender, Birth, BloodType, RG, Cpf, Active, Reg_Date, Res_Address, Res_Number, "
                   "Res_District, Res_City, Res_UF, Res_Cep, Tel_DDD, Phone, Celular, Email",
                   "Associate", "Matricula = 1");
    }
    int rowsOf(const char* table) {
        const std::optional<RowList> rows = SQL(other(), std::string("SELECT count(*) FROM ") + t(table));
        return rows && !rows->empty() ? static_cast<int>(countAt(*rows, 0, 0)) : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Registers, Anonymise, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         test::registerName);

TEST_P(Anonymise, ThePersonalFieldsAreReplacedTheNumbersKeptAndTheTrailForgetsTheValues) {
    const std::string joao = row("*", "Associate", "Matricula = 2");
    const std::vector<std::string> before = trail();
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
    ASSERT_TRUE(MYDB_OPERATION("Anonymise", "Associate", "Matricula=1")) << lastShown();
    EXPECT_TRUE(kit.shown.empty()) << lastShown();

    other_.reset();
    // Gender, registration date, active, city and state stay; the birth keeps its year.
    EXPECT_EQ(maria(), "Anonimizado 1|2|01/01/1950|1|||.T.|15/12/2026||||VALMORA|20|||||");
    EXPECT_EQ(row("*", "Associate", "Matricula = 2"), joao);
    // The photo goes with her; her attendance stays for the programme's numbers.
    EXPECT_EQ(rowsOf("Test_Photo"), 0);
    EXPECT_EQ(row("Matricula, Session", "Test_Presence", "Matricula = 1"), "1|CORAL 2026-11-03");

    const std::vector<std::string> after = trail();
    ASSERT_EQ(after.size(), before.size() + 1);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i]);
        // Her photo's entries are about her too; her attendance's name only her number.
        const bool hers = before[i].find("|Associate|1|") != std::string::npos ||
                          before[i].find("|Test_Photo|1|") != std::string::npos;
        const bool valued = hers && (before[i].rfind("ADMIN|1|", 0) == 0 || before[i].rfind("ADMIN|2|", 0) == 0);
        // Who, what and which record stay; her insert's and change's values do not.
        EXPECT_EQ(after[i], valued ? before[i].substr(0, before[i].rfind('|') + 1) : before[i]);
    }
    EXPECT_EQ(after.back(), "ADMIN|15|Associate|1|Full Name; Birth; Blood Type; Identity; CPF; Address; Number; "
                            "District; Cep; DDD Phone; Nº Telefone; No. Celular; Email");
    for (const std::string& e : after)
        for (const char* value : {"MARIA", "987654321", "32221100", "maria@exemplo.br", "2026-03-01"})
            EXPECT_EQ(e.find(value), std::string::npos) << e;
    EXPECT_NE(after[before.size() - 3].find("JOAO PEREIRA"), std::string::npos) << "Joao's entry keeps his values";
}

TEST_P(Anonymise, OnlyAnAdministratorMayAndAGoneRecordIsTold) {
    const std::string was = maria();
    const size_t entries = trail().size();
    for (const char* login : {"CLERK", "READER"}) {
        SCOPED_TRACE(login);
        becomeCurrentUser(login);
        kit.shown.clear();
        EXPECT_FALSE(MYDB_OPERATION("Anonymise", "Associate", "Matricula=1"));
        EXPECT_EQ(lastShown(), "Your profile does not allow this. Ask an administrator.");
    }
    becomeCurrentUser("ADMIN");
    kit.shown.clear();
    EXPECT_FALSE(MYDB_OPERATION("Anonymise", "Associate", "Matricula=99"));
    EXPECT_EQ(lastShown(), "This record is no longer in the register: someone else removed it.");
    other_.reset();
    EXPECT_EQ(maria(), was);
    EXPECT_EQ(trail().size(), entries);
    EXPECT_EQ(rowsOf("Test_Photo"), 1);
    // A table that keeps no one has nothing to replace.
    EXPECT_TRUE(MYDB_OPERATION("Anonymise", "Activity_Table", "Actv_Cod=1"));
    EXPECT_EQ(trail().size(), entries);
}

// A process killed at a chosen statement of the anonymisation: the record, the rows about it and its
// trail are all as they were; let through, all of it is done.
TEST_P(Anonymise, AKilledProcessLeavesTheRecordAndItsTrailAsTheyWere) {
    const std::string was = maria();
    const std::vector<std::string> trailWas = trail();
    other_.reset();
    resetMyDatabaseForTests(); // no connection may cross the fork
    for (const char* killAt :
         {"UPDATE Audit_Trail", "DELETE FROM Test_Photo", "INSERT INTO Audit_Trail", "commit transaction"}) {
        SCOPED_TRACE(killAt);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Names are matched blind to case: the server's statements spell them in small letters.
            const auto lower = [](std::string s) {
                for (char& c : s)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return s;
            };
            setSqlObserver([at = lower(killAt), lower](const std::string& s) {
                if (lower(s).find(at) != std::string::npos)
                    raise(SIGKILL);
            });
            becomeCurrentUser("ADMIN");
            _exit(MYDB_OPERATION("Anonymise", "Associate", "Matricula=1") ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the process was not killed at that statement";
        other_.reset();
        if (!onServer()) {
            EXPECT_EQ(test::integrityOf(dir.file(kRegisterFileName)), "ok");
        }
        EXPECT_EQ(maria(), was);
        EXPECT_EQ(rowsOf("Test_Photo"), 1);
        EXPECT_EQ(trail(), trailWas);
    }
}

TEST_P(Anonymise, EverythingHeldListsEveryFieldEveryRowAboutThePersonAndTheirHistory) {
    // Maria takes part in a class: her enrolment and her presence, each named as a person reads it.
    for (const auto& [table, values] :
         {std::pair<const char*, std::vector<std::pair<const char*, Value>>>{"Activity_Table",
                                                                             {{"Actv_Description", Value{"CORAL"}}}},
          {"Activity_Class", {{"Actv_Cod", Value{1}}, {"Class_Name", Value{"TER 14:00"}}}},
          {"Enrolment", {{"Matricula", Value{1}}, {"Class_Cod", Value{1}}}},
          {"Class_Session", {{"Class_Cod", Value{1}}}},
          {"Attendance", {{"Session_Cod", Value{1}}, {"Matricula", Value{1}}}}}) {
        MYDB_OPERATION("Start", table);
        for (const auto& [field, value] : values)
            MYDB_FIELDVALUE(table, field, value);
        ASSERT_TRUE(MYDB_OPERATION("Insert", table)) << table << ": " << lastShown();
    }
    becomeCurrentUser("CLERK");
    const size_t entries = trail().size();
    const std::optional<PrintTable> doc = everythingHeld("Associate", "Matricula=1");
    ASSERT_TRUE(doc) << lastShown();
    std::vector<std::string> lines;
    for (size_t r = 0; r < doc->nRows; ++r)
        lines.push_back((doc->heading(r) ? "# " : "") + doc->cell(r, 0) +
                        (doc->heading(r) ? "" : " = " + doc->cell(r, 1)));
    const std::string host = [] {
        char name[256] = {};
        gethostname(name, sizeof name - 1);
        return std::string(name);
    }();
    const std::string at = stampText(stampOf(1797322502)) + ", ADMIN at " + host;
    const std::vector<std::string> expected = {
        "# Registration",
        "Matriculation = 1",
        "Full Name = MARIA DA SILVA",
        "Gender = Female",
        "Birth = 15/06/1950",
        "Blood Type = A-", // health data too: it is hers
        "Identity = 123",
        "CPF = 529.982.247-25",
        "Active = Yes",
        "Registration Date = 15/12/2026",
        "# Address",
        "Backyard = Street",
        "Address = RUA DA PAZ",
        "Number = 12",
        "Complement = ",
        "District = CENTRO",
        "City = VALMORA",
        "UF = RJ-Rio de Janeiro",
        "Cep = 55550-000",
        "# Phone",
        "DDD Phone = 21",
        "Nº Telefone = 32221100",
        "DDD Celular = ",
        "No. Celular = 987654321",
        "Nº Voip = ",
        "Operadora Voip = ",
        "Email = maria@exemplo.br",
        "# Enrolments (1 of 1)",
        "Class = CORAL - TER 14:00",
        "Since = 15/12/2026",
        "Until = ",
        "State = Enrolled",
        "Attendance (1 of 1) = CORAL - TER 14:00 - 15/12/2026",
        "Photos (1 of 1) = 2026-03-01",
        "Test_Presence (1 of 1) = CORAL 2026-11-03",
        "# History in the audit trail",
        at + " = Insert: Full Name: MARIA DA SILVA; Gender: Female; Birth: 15/06/1950; Blood Type: A-; Identity: 123; "
             "CPF: 52998224725; Active: Yes; Registration Date: 15/12/2026; Backyard: Street; Address: RUA DA PAZ; "
             "Number: 12; District: CENTRO; City: VALMORA; UF: RJ-Rio de Janeiro; Cep: 55550000; DDD Phone: 21; "
             "No. Celular: 987654321; Email: maria@exemplo.br",
        at + " = Change: Nº Telefone:  → 32221100",
        stampText(stampOf(1797322502)) + ", CLERK at " + host + " = Export: everything held on this person",
        "# Produced on " + stampText(stampOf(1797322502)) + " by CLERK."};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(doc->cTitle, "Everything held on this person");
    EXPECT_EQ(doc->aSubtitle,
              (std::vector<std::string>{"MARIA DA SILVA - Matriculation 1", expected.back().substr(2)}));
    EXPECT_EQ(trail().size(), entries + 1);
    EXPECT_EQ(trail().back(), "CLERK|9|Associate|1|everything held on this person");

    // A Reader may not take it off the screen: refused, and nothing is accounted.
    becomeCurrentUser("READER");
    kit.shown.clear();
    EXPECT_FALSE(everythingHeld("Associate", "Matricula=1"));
    EXPECT_EQ(lastShown(), "Your profile does not allow this. Ask an administrator.");
    EXPECT_EQ(trail().size(), entries + 1);
}

TEST_P(Anonymise, EverythingHeldAfterAnonymisingHoldsNoneOfTheOldValues) {
    ASSERT_TRUE(MYDB_OPERATION("Anonymise", "Associate", "Matricula=1"));
    const std::optional<PrintTable> doc = everythingHeld("Associate", "Matricula=1");
    ASSERT_TRUE(doc);
    for (size_t r = 0; r < doc->nRows; ++r)
        for (const char* value : {"MARIA", "987654321", "32221100", "maria@exemplo.br", "RUA DA PAZ", "2026-03-01"}) {
            EXPECT_EQ(doc->cell(r, 0).find(value), std::string::npos) << doc->cell(r, 0);
            EXPECT_EQ(doc->cell(r, 1).find(value), std::string::npos) << doc->cell(r, 1);
        }
    EXPECT_EQ(doc->aSubtitle.front(), "Anonimizado 1 - Matriculation 1");
}

// The day the backups have let the old values go follows the keep rule: the last backup of a month,
// made before the anonymisation, is kept on the last day of the eleventh month after, and let go on the
// day the message names, whatever came between.
TEST(AnonymiseBackups, TheDayTheMessageNamesIsTheDayTheKeepRuleLetsTheLastBackupGo) {
    const Stamp made{2027, 1, 31, 18, 0, 0};
    std::vector<BackupFile> backups{{"made.Sqlite", made, 1}};
    Stamp day{2027, 2, 1, 9, 0, 0};
    const auto next = [](Stamp s) {
        const Date d = Date::fromYmd(s.year, s.month, s.day).plusDays(1);
        return Stamp{d.year(), d.month(), d.day(), 9, 0, 0};
    };
    const Stamp until = keptAtMostUntil(made);
    EXPECT_EQ(until, (Stamp{2028, 1, 1}));
    const auto beyond = [&](const Stamp& now) {
        for (const BackupFile& b : backupsBeyondKeeping(backups, now))
            if (b.path == "made.Sqlite")
                return true;
        return false;
    };
    for (; Stamp{day.year, day.month, day.day} < until; day = next(day)) {
        backups.push_back({"daily.Sqlite", day, 1});
        ASSERT_FALSE(beyond(day)) << day.day << "/" << day.month << "/" << day.year;
    }
    backups.push_back({"daily.Sqlite", day, 1});
    EXPECT_TRUE(beyond(day));
    EXPECT_NE(backupsStillHoldText(false, made).find("by 01/01/2028,"), std::string::npos)
        << backupsStillHoldText(false, made);
}

} // namespace
} // namespace reg
