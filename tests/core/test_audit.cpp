// The audit trail, on the SQLite file and on a PostgreSQL database: the entry each action leaves and
// its fields; the trail refused to every change by the record operations; a process killed in the
// middle of a save, and a full disk, never leaving a change without its entry nor an entry without
// its change (read back with a connection of its own); a restore keeping today's trail; and, on the
// server, the program's role given only SELECT and INSERT on the trail, whose UPDATE and DELETE the
// server itself refuses.
#include "appdata/Audit.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "appdata/Settings.h"
#include "appdata/UserRules.h"
#include "core/ProgramValues.h"
#include "logic/BrowseLogic.h"
#include "logic/ListExport.h"
#include "logic/LoginLogic.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "util/Rotinas.h"

#include "support/EitherRegister.h"
#include "support/Faults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace reg {
namespace {

// Drives the program's own record operations, logins, export, settings and restore, then compares
// the rows they leave in Audit_Trail with expected text. The fixture fixes the audit clock, so
// whole lines can be compared, and reads the trail back through other(), a connection apart from
// the program's, so that it sees what was stored and not what the program holds in memory. Most
// tests run on both registers; those about the file or about server roles skip the other one. The
// tests that kill the writer or restore the file drop other_ beforehand and let the next count()
// or entries() open it again.
const char* const kEntryColumns = "At, Login, Workstation, Action, Table_Name, Record_Key, Details";

std::string hostName() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the last byte stays zero and a host name cut at
    // 255 bytes still ends properly.
    gethostname(name, sizeof name - 1);
    return name;
}

class Audit : public test::EitherRegister {
protected:
    void SetUp() override {
        // Set before the base class opens the register, so an entry written during set-up would
        // carry the same time.
        setAuditClock([] { return std::time_t{1797322502}; }); // 2026-12-15T08:15:02Z
        EitherRegister::SetUp();
    }
    void TearDown() override {
        // The clock belongs to the process and not to the fixture; left fixed, it would reach the
        // tests that run after this one.
        setAuditClock(nullptr);
        EitherRegister::TearDown();
    }

    // The two registers spell table names differently, so queries meant for both take the name
    // from here; tests tied to one register write it directly.
    std::string table(const char* name) const { return sqlName(name, GetParam()); }

    // Gives -1 when the query fails or brings no row, so an unreadable table can't pass for one
    // with 0 rows where a test expects none.
    std::int64_t count(const std::string& from, const std::string& where = "") {
        std::optional<RowList> rows =
            SQL(other(), "SELECT count(*) FROM " + from + (where.empty() ? "" : " WHERE " + where));
        return rows && !rows->empty() ? countAt(*rows, 0, 0) : -1;
    }
    // The entries after the first `skip`, each as "At|Login|Workstation|Action|Table|Key|Details".
    std::vector<std::string> entries(size_t skip = 0) {
        std::vector<std::string> out;
        // Sorting by Entry gives the order of writing, which the skip count and the comparisons by
        // position rely on.
        std::optional<RowList> rows =
            SQL(other(), std::string("SELECT ") + kEntryColumns + " FROM " + table("Audit_Trail") + " ORDER BY Entry");
        // A trail that can't be read becomes one line that matches no expected entry, instead of
        // looking like an empty trail.
        if (!rows)
            return {"(unreadable)"};
        for (size_t r = skip; r < rows->size(); ++r) {
            std::string line;
            // Columns are joined by bars even when empty, so their positions stay visible: an
            // entry with no table and no key reads "14|||idle-lock-minutes: 10 → 0".
            for (size_t c = 0; c < rows->columnCount(); ++c)
                line += (c ? "|" : "") + std::string(trimView(SQL2STRING(rows->value(r, c))));
            out.push_back(line);
        }
        return out;
    }
    // A failed count of -1 turns into the largest size_t here; entries() then skips every row and
    // the check for one added entry fails.
    size_t entryCount() { return static_cast<size_t>(count(table("Audit_Trail"))); }

    // Goes through the same field values and Insert as the program, so the password is handed over
    // as typed and the trail gets its entry. Start comes first, so that nothing of an earlier user
    // is carried over.
    static bool addUser(const std::string& login, const std::string& password, Role role) {
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{login});
        MYDB_FIELDVALUE("User", "Password", Value{password});
        MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(role)});
        return MYDB_OPERATION("Insert", "User");
    }
    std::string entry(const std::string& rest) const { return "2026-12-15T08:15:02Z|" + rest; }
};

INSTANTIATE_TEST_SUITE_P(Registers, Audit, ::testing::Values(Dialect::Sqlite, Dialect::Postgres), test::registerName);

TEST_P(Audit, EachActionLeavesItsEntryWithItsFields) {
    const std::string host = hostName();
    ASSERT_TRUE(addUser("ADMIN", "Segredo-Forte-1", Role::Administrator));
    becomeCurrentUser("ADMIN");
    const std::string settings = dir.file("audit.settings");
    // Writes the defaults first, so the last case has an old value to differ from.
    ASSERT_EQ(writeSettings(settings, ProgramSettings{}), "");
    // Taken after the administrator and the first settings file, so whatever those steps left in
    // the trail is not counted among the cases' entries.
    const size_t before = entryCount();

    // One action after another, each with the entry it must leave.
    struct Case {
        const char* name;
        // Returns whether the action went as the case means it to, which is not the same as
        // success: the failed login returns true when nobody is logged in. The cases build on one
        // another and must keep their order, since the change needs the associate inserted before
        // it and the deletion shows the changed name and telephone.
        std::function<bool()> act;
        std::string expected; // after the time
    } cases[] = {
        {"insert an associate", [] { return test::insertAssociate("MARIA DA SILVA"); },
         "ADMIN|" + host +
             "|1|Associate|1|Full Name: MARIA DA SILVA; Gender: Male; Birth: 02/01/1950; Blood Type: Uninformed; "
             "Identity: 123; CPF: 52998224725; Active: Yes; Registration Date: 15/12/2026; Backyard: Street; "
             "Address: RUA DA PAZ; District: CENTRO; City: VALMORA; UF: RJ-Rio de Janeiro; Cep: 55550000"},
        {"change an associate",
         [] {
             // The record is read before its fields are set, so the entry can give old and new
             // values. Only the two fields that differ appear; the telephone was empty, hence the
             // two spaces before its arrow.
             MYDB_OPERATION("Read", "Associate", "Matricula=1");
             MYDB_FIELDVALUE("Associate", "Name", Value{"MARIA SOUZA"});
             MYDB_FIELDVALUE("Associate", "Phone", Value{"32221100"});
             return MYDB_OPERATION("Update", "Associate", "Matricula=1");
         },
         "ADMIN|" + host + "|2|Associate|1|Full Name: MARIA DA SILVA → MARIA SOUZA; Nº Telefone:  → 32221100"},
        {"a new user's password is never written", [] { return addUser("ANA", "Senha-Da-Ana-9", Role::Clerk); },
         "ADMIN|" + host + "|1|User|ANA|User Name: ANA; Access Password: changed; Role: Clerk"},
        {"a user's new password and role",
         [] {
             // The role is written with both names, old and new, while the password leaves only
             // the word "changed".
             MYDB_OPERATION("Read", "User", "Login='ANA'");
             MYDB_FIELDVALUE("User", "Password", Value{"Outra-Senha-77"});
             MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(Role::Reader)});
             return MYDB_OPERATION("Update", "User", "Login='ANA'");
         },
         "ADMIN|" + host + "|2|User|ANA|Access Password: changed; Role: Clerk → Reader"},
        {"delete an associate",
         [] {
             // A deletion's entry holds the record as it was at the end, key and telephone
             // included, as nothing else in the register keeps it afterwards.
             MYDB_OPERATION("Read", "Associate", "Matricula=1");
             return MYDB_OPERATION("Delete", "Associate", "Matricula=1");
         },
         "ADMIN|" + host +
             "|3|Associate|1|Matriculation: 1; Full Name: MARIA SOUZA; Gender: Male; Birth: 02/01/1950; Blood Type: "
             "Uninformed; Identity: 123; CPF: 52998224725; Active: Yes; Registration Date: 15/12/2026; Backyard: "
             "Street; Address: RUA DA PAZ; District: CENTRO; City: VALMORA; UF: RJ-Rio de Janeiro; Cep: 55550000; "
             "Nº Telefone: 32221100"},
        {"a failed login names what was typed",
         [this] {
             // ADMIN is still the current user from the earlier cases. Clearing the name makes the
             // empty result below, and the empty Login column of the entry, mean that this attempt
             // let nobody in.
             _CURRENTUSER_.clear();
             kit.setControlValue("frm_Login", "Txt_Login", Value{"ana"});
             kit.setControlValue("frm_Login", "Txt_Pswd", Value{"errada-123"});
             CONFIRM_LOGIN();
             return _CURRENTUSER_.empty();
         },
         "|" + host + "|5|User|ana|"},
        {"a login",
         [this] {
             // Besides testing the login, this makes ADMIN the current user again, which the
             // entries of the following cases expect.
             kit.setControlValue("frm_Login", "Txt_Login", Value{"ADMIN"});
             kit.setControlValue("frm_Login", "Txt_Pswd", Value{"Segredo-Forte-1"});
             CONFIRM_LOGIN();
             return _CURRENTUSER_ == "ADMIN";
         },
         "ADMIN|" + host + "|4|User|ADMIN|"},
        {"an unlock",
         [this] {
             // The return value says nothing about the unlock; the case rests on the entry with
             // action 8 that must follow.
             kit.setControlValue("Frm_Block", "Txt_Pswd", Value{"Segredo-Forte-1"});
             UNBLOCK();
             return true;
         },
         "ADMIN|" + host + "|8|User|ADMIN|"},
        {"an export",
         [this] {
             // No activity was inserted in this test, so the list is empty and the details read "0
             // rows to" and the path. An export of nothing still leaves its entry.
             BrowseState s;
             if (!openBrowse(s, "Activity_Table", {}, "", "Actv_Description", {}, {}, {}, 1920, 1080))
                 return false;
             s._ARETURN_SQL = queryRows(s);
             return exportList(s, dir.file("list.csv"), {}) == ExportResult::Done;
         },
         "ADMIN|" + host + "|9|Activity_Table||0 rows to " + dir.file("list.csv")},
        {"a change of settings",
         [settings] {
             // Starts from the defaults, as the file written at the top did, so one setting alone
             // differs and the details hold one change.
             ProgramSettings s;
             s.idleLockMinutes = 0;
             return writeSettings(settings, s).empty();
         },
         "ADMIN|" + host + "|14|||idle-lock-minutes: 10 → 0"},
    };
    // Moves on by what each case added, so entries(seen) returns only the rows of the case just
    // run.
    size_t seen = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.shown.clear();
        ASSERT_TRUE(c.act());
        const std::vector<std::string> added = entries(seen);
        // Exactly one entry is wanted, so a missing one and a doubled one both fail. The test
        // stops here, since the later cases rest on what this one did.
        ASSERT_EQ(added.size(), 1u) << (added.empty() ? "" : added.back());
        EXPECT_EQ(added[0], entry(c.expected));
        seen += added.size();
    }
    // No password, typed or hashed, is anywhere in the trail.
    for (const std::string& e : entries())
        for (const char* secret : {"Segredo-Forte-1", "Senha-Da-Ana-9", "Outra-Senha-77", "errada-123", "$argon2"})
            EXPECT_EQ(e.find(secret), std::string::npos) << e;
}

TEST_P(Audit, TheTrailIsNeverChangedNorDeletedThroughTheRecordOperations) {
    ASSERT_TRUE(addUser("ADMIN", "Segredo-Forte-1", Role::Administrator));
    becomeCurrentUser("ADMIN");
    ASSERT_TRUE(test::insertAssociate("MARIA"));
    const std::vector<std::string> before = entries();
    // One entry for the user and one for the associate; Entry=1, used below, is the user's.
    ASSERT_EQ(before.size(), 2u);
    for (const char* operation : {"Insert", "Update", "Delete"}) {
        SCOPED_TRACE(operation);
        kit.shown.clear();
        // Reading the trail is allowed, and the refusals that follow are met by an administrator,
        // so no lesser role explains them.
        ASSERT_TRUE(MYDB_OPERATION("Read", "Audit_Trail", "Entry=1"));
        MYDB_FIELDVALUE("Audit_Trail", "Details", Value{"rewritten"});
        EXPECT_FALSE(MYDB_OPERATION(operation, "Audit_Trail", "Entry=1"));
        // The list of messages is emptied in each round, so one message here means that this
        // operation was refused once and said so.
        ASSERT_EQ(kit.shown.size(), 1u);
        EXPECT_EQ(kit.shown[0].text, "Your profile does not allow this. Ask an administrator.");
    }
    // Deleting by condition is a separate way into the table, so it is tried on its own.
    EXPECT_FALSE(MYDB_WHEREDELETE("Audit_Trail", "Entry=1"));
    // Compares every column of every entry, which also shows that the refused attempts added none.
    EXPECT_EQ(entries(), before);
}

// A writer process killed at a chosen statement of a save: what it had written in the save's
// transaction is gone, change and entry alike; a save let through has both.
TEST_P(Audit, AKilledProcessNeverLeavesAChangeWithoutItsEntryNorAnEntryWithoutItsChange) {
    ASSERT_TRUE(test::insertAssociate("MARIA"));
    const std::int64_t entriesBefore = count(table("Audit_Trail"));
    other_.reset();
    resetMyDatabaseForTests(); // no connection may cross the fork
    struct Case {
        const char* name;
        const char* killAt; // the statement the writer dies before; "" for none
        bool stored;
    } cases[] = {
        {"killed before the entry is written",
         "INSERT INTO "
         "Audit_Trail",
         false},
        {"killed before the commit", "commit transaction", false},
        {"not killed", "", true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "MARIA " + std::to_string(++round);
        // The save runs in a child process, so it can be killed outright while the test lives on
        // to look at what is left.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string killAt = c.killAt;
            // SIGKILL can't be caught, so no destructor and no rollback of the program runs. What
            // becomes of the open transaction is left to the database alone, as after a power cut
            // or a crash.
            setSqlObserver([killAt](const std::string& s) {
                if (!killAt.empty() && s.find(killAt) != std::string::npos)
                    raise(SIGKILL);
            });
            // An assertion in the child would not reach the parent's results, so success travels
            // in the exit code: 0 if both the read and the save worked, 1 if not.
            bool ok = MYDB_OPERATION("Read", "Associate", "Matricula=1");
            MYDB_FIELDVALUE("Associate", "Name", Value{name});
            ok = ok && MYDB_OPERATION("Update", "Associate", "Matricula=1");
            // Leaves at once, without running the exit handlers or the destructors of the fixture
            // copied by the fork.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by signal proves that the chosen statement was reached. Had the text matched
        // nothing, the writer would have exited normally and the case would have tested no
        // interruption.
        if (*c.killAt) {
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        other_.reset(); // read afresh, after the writer's end
        if (!onServer()) {
            EXPECT_EQ(test::integrityOf(dir.file(kRegisterFileName)), "ok");
        }
        // Each round saves its own name, "MARIA 1" to "MARIA 3", so these two counts can't pick up
        // the result of another round.
        EXPECT_EQ(count(table("Associate"), "Name = '" + name + "'"), c.stored ? 1 : 0);
        // The pattern has nothing after the name, so the details must end with the new value; the
        // name is the only field changed.
        EXPECT_EQ(count(table("Audit_Trail"), "Action = 2 AND Details LIKE '%→ " + name + "'"), c.stored ? 1 : 0);
    }
    // Of the three rounds only the one let through may add an entry.
    EXPECT_EQ(count(table("Audit_Trail")), entriesBefore + 1);
}

// On a full disk the save fails whole: every associate in the file has its entry, and every entry
// its associate.
TEST_P(Audit, AFullDiskNeverLeavesAChangeWithoutItsEntryNorAnEntryWithoutItsChange) {
    if (onServer())
        GTEST_SKIP() << "the server's disk is not this process's to fill";
    // By default the signal for exceeding the file size limit ends the process. Ignored, it lets
    // the write fail with an error, which the save then has to handle.
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_TRUE(test::insertAssociate("FIRST"));
    const std::string path = dir.file(kRegisterFileName);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be put back without privileges. It
    // leaves 48 KiB beyond the present size, and it holds for every file the process writes, not
    // just the register.
    small.rlim_cur = std::filesystem::file_size(path) + 48 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Starts at 1 for "FIRST" and grows after each success, so on leaving the loop it equals the
    // associates stored. If "NOME 7" fails, it is 7: "FIRST" and "NOME 1" to "NOME 6".
    int stored = 1;
    for (; stored < 5000; ++stored)
        if (!test::insertAssociate("NOME " + std::to_string(stored)))
            break;
    // Put back before any assertion can end the test, so the limit doesn't stay on the process.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_LT(stored, 5000) << "the space never ran out";
    // Closes the connection that met the failed write, before the file is checked.
    resetMyDatabaseForTests();
    EXPECT_EQ(test::integrityOf(path), "ok");
    EXPECT_EQ(count("Associate"), stored);
    EXPECT_EQ(count("Audit_Trail", "Action = 1 AND Table_Name = 'Associate'"), stored);
    // Equal totals could still hide an associate without an entry beside an entry without an
    // associate, so the keys are matched too. The key is a number in one table and text in the
    // other, hence the cast.
    EXPECT_EQ(count("Associate", "CAST(Matricula AS TEXT) NOT IN (SELECT Record_Key FROM Audit_Trail WHERE "
                                 "Action = 1 AND Table_Name = 'Associate')"),
              0);
}

TEST_P(Audit, ARestoreKeepsTodaysTrailAndAddsItsOwnEntry) {
    if (onServer())
        GTEST_SKIP() << "a restore is the file's";
    ASSERT_TRUE(addUser("ADMIN", "Segredo-Forte-1", Role::Administrator));
    becomeCurrentUser("ADMIN");
    ASSERT_TRUE(test::insertAssociate("ANTES"));
    const SafetyOutcome backup = backupRegister();
    ASSERT_TRUE(backup.ok()) << backup.problem;
    // Inserted after the backup, so it must vanish from the register while its entry stays in the
    // trail.
    ASSERT_TRUE(test::insertAssociate("DEPOIS"));
    const std::vector<std::string> today = entries();
    // The test's own connection is closed before the register's file is restored underneath it.
    other_.reset();
    const SafetyOutcome restored = restoreRegister(backup.file);
    ASSERT_TRUE(restored.ok()) << restored.problem;
    EXPECT_EQ(count("Associate", "Name = 'DEPOIS'"), 0); // the register is the backup's
    const std::vector<std::string> after = entries();
    // Also guards the next line, whose range would run past the end if the restored trail were
    // shorter. More than one new entry is accepted, as long as the last is the restore's.
    ASSERT_GE(after.size(), today.size() + 1);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<long>(today.size())), today);
    EXPECT_EQ(after.back(), entry("ADMIN|" + hostName() + "|12|||" + backup.file.string()));
    EXPECT_EQ(sessionRole(), Role::Administrator); // the session goes on
}

// The program's role on a server, given what docs/workstations.md gives it on the trail: it reads
// and appends, and the server refuses it every UPDATE and DELETE of an entry.
TEST_P(Audit, OnAServerTheProgramsRoleMayOnlyAppendToTheTrail) {
    if (!onServer())
        GTEST_SKIP() << "roles of a database server";
    ASSERT_TRUE(test::insertAssociate("MARIA"));
    // PostgreSQL roles belong to the whole server and not to one database, so the process number
    // keeps test runs side by side from sharing one.
    const std::string role = "reg_app_" + std::to_string(getpid());
    // The order matters: the role comes before its grants and the function before its trigger. The
    // grant on the details column follows the REVOKE, because revoking UPDATE on a table takes
    // away the column grants as well. Together they leave one change open to the role: the column
    // grant shuts out the other columns, and the trigger turns down new details that are not
    // empty.
    for (const std::string& grant :
         {"DROP ROLE IF EXISTS " + role, "CREATE ROLE " + role + " LOGIN", "GRANT USAGE ON SCHEMA public TO " + role,
          "GRANT SELECT, INSERT, UPDATE, DELETE ON associate, activity_table, \"user\", user_role TO " + role,
          "GRANT SELECT, INSERT ON audit_trail TO " + role,
          "REVOKE UPDATE, DELETE, TRUNCATE ON audit_trail FROM " + role,
          "GRANT UPDATE (details) ON audit_trail TO " + role,
          std::string("CREATE FUNCTION audit_trail_only_forgets() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                      "BEGIN\n"
                      "    IF NEW.details <> '' THEN\n"
                      "        RAISE EXCEPTION 'an entry of the audit trail may only lose its details';\n"
                      "    END IF;\n"
                      "    RETURN NEW;\n"
                      "END $$"),
          std::string("CREATE TRIGGER audit_trail_only_forgets BEFORE UPDATE ON audit_trail\n"
                      "    FOR EACH ROW EXECUTE FUNCTION audit_trail_only_forgets()"),
          "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO " + role})
        ASSERT_TRUE(MISCSQL(other(), grant)) << grant;
    // Exactly what docs/workstations.md gives the workstations' role.
    std::ifstream docs(std::string(REG_SOURCE_DIR) + "/docs/workstations.md");
    // If the guide can't be opened the text is empty, and each search below fails.
    const std::string guide((std::istreambuf_iterator<char>(docs)), std::istreambuf_iterator<char>());
    // The lines are looked for letter by letter, indentation included, so rewording or reindenting
    // them in the guide has to be matched here.
    for (const char* line :
         {"GRANT UPDATE (details) ON audit_trail TO register_desk;", "        IF NEW.details <> '' THEN",
          "            RAISE EXCEPTION 'an entry of the audit trail may only lose its details';",
          "    CREATE TRIGGER audit_trail_only_forgets BEFORE UPDATE ON audit_trail",
          "        FOR EACH ROW EXECUTE FUNCTION audit_trail_only_forgets();"})
        EXPECT_NE(guide.find(line), std::string::npos) << line;

    // The program started as that role works as before, and every save still has its entry.
    resetMyDatabaseForTests();
    // From here the program's own connection logs in as the restricted role, while other() keeps
    // the target's usual user and can still read everything.
    setRegisterTarget(parseRegisterTarget(server_->target() + " user=" + role));
    ASSERT_NE(MYDATABASE(), nullptr);
    kit.shown.clear();
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
    MYDB_FIELDVALUE("Associate", "Name", Value{"MARIA SOUZA"});
    ASSERT_TRUE(MYDB_OPERATION("Update", "Associate", "Matricula=1")) << kit.shown.back().text;
    // The insertion made before the change of role and the update just saved.
    EXPECT_EQ(count("audit_trail"), 2);

    // Around the program, on its own connection as that role: the server refuses.
    const ServerConnect app = connectPostgres(parseServerTarget(server_->target() + " user=" + role));
    ASSERT_TRUE(app.db);
    // The first statement touches only the granted column, so it gets as far as the trigger. The
    // second empties the details, which the trigger would accept, but also names login, and the
    // server refuses it for want of permission.
    const struct {
        const char* statement;
        const char* refusal;
    } refused[] = {
        {"UPDATE audit_trail SET details = 'rewritten'", "may only lose its details"},
        {"UPDATE audit_trail SET login = 'NOBODY', details = ''", "permission denied"},
        {"DELETE FROM audit_trail", "permission denied"},
        {"TRUNCATE audit_trail", "permission denied"},
    };
    for (const auto& [statement, refusal] : refused) {
        // execute() returns an error or nothing, so a value here is the refusal wanted, and the
        // empty result of the INSERT below means that it went through.
        const std::optional<SqlError> error = app.db->execute(statement);
        ASSERT_TRUE(error) << statement;
        EXPECT_NE(error->message.find(refusal), std::string::npos) << error->message;
    }
    EXPECT_FALSE(app.db->execute(std::string("INSERT INTO audit_trail (") + kEntryColumns +
                                 ") VALUES ('x', 'x', 'x', 1, 'x', 'x', 'appended')"));
    // The two entries of the program and the one appended by hand.
    EXPECT_EQ(count("audit_trail"), 3);
    EXPECT_EQ(count("audit_trail", "details = 'rewritten'"), 0);

    // The program's anonymisation, as that role: the record's entries lose their values, and stay.
    ASSERT_TRUE(MYDB_OPERATION("Anonymise", "Associate", "Matricula=1")) << kit.shown.back().text;
    // Emptying the old entries removes none, and the anonymisation adds its own, which makes four.
    EXPECT_EQ(count("audit_trail"), 4);
    EXPECT_EQ(count("audit_trail", "details LIKE '%MARIA%'"), 0);
    // The insertion and the update of record 1. The entry appended by hand also has action 1, but
    // its key is 'x', so it is not counted.
    EXPECT_EQ(count("audit_trail", "record_key = '1' AND action IN (1, 2) AND details = ''"), 2);
}

} // namespace
} // namespace reg
