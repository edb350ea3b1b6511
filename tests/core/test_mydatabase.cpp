// The application schema and the record operations: the file the program creates, the
// statements it writes, and records going in and out of the shared buffer.
#include "appdata/Audit.h"
#include "appdata/MyDatabase.h"
#include "sql/Rot_SqLite.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <sstream>

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

// The file is opened in binary mode, so the text keeps each byte as it lies on disk and two
// readings can be compared for equality. A path that cannot be opened gives an empty string, not
// an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects the statements handed to SQLite while it lives.
struct Statements {
    // Recording starts as soon as the object exists. The observer holds a pointer to this very
    // object, so a test keeps it in place as a local variable and does not copy it: a copy would
    // record nothing of its own.
    Statements() {
        previous = setSqlObserver([this](const std::string& s) { seen.push_back(s); });
    }
    // Puts back whichever observer was there before, so the lambda with its pointer is gone before
    // the object is. Nested recorders work as long as they end in the reverse order of their
    // start, as scopes do.
    ~Statements() { setSqlObserver(previous); }
    // In the order SQLite received them, transaction statements included. Tests clear it between
    // steps to look at the statements of one step only.
    std::vector<std::string> seen;
    // What setSqlObserver returned when this recorder took its place, kept only for the
    // destructor.
    SqlObserver previous;
};

using Schema = AppDbTest;

// The whole list is compared, so a new table, index or column, or a change of order, must be
// entered here too. The order matters in itself: a table comes after the tables it references, as
// Enrolment does after Associate and Activity_Class, and all of them are created in one
// transaction.
TEST_F(Schema, AFirstStartCreatesTheFileWithExactlyTheSchemasStatements) {
    // The recorder has to be there before the first MYDATABASE(), since that call is what opens
    // the file and writes the schema.
    Statements st;
    ASSERT_NE(MYDATABASE(), nullptr);
    const std::vector<std::string> expected = {
        "begin transaction",
        "create table if not exists 'Associate' ('Matricula' integer primary key autoincrement not null, 'Name' "
        "char(40) not null, 'Gender' integer not null, 'Birth' date not null, 'BloodType' integer, 'RG' char(15) not "
        "null, 'Cpf' char(11) not null, 'Active' bool, 'Reg_Date' date not null, 'Res_Backyard' integer not null, "
        "'Res_Address' char(40) not null, 'Res_Number' char(10), 'Res_Complement' char(40), 'Res_District' char(30) "
        "not null, 'Res_City' char(30) not null, 'Res_UF' integer not null, 'Res_Cep' char(8) not null, 'Tel_DDD' "
        "char(2), 'Phone' char(10), 'Cel_DDD' char(2), 'Celular' char(10), 'Num_Voip' char(10), 'Op_Voip' char(30), "
        "'Email' char(40));",
        "CREATE UNIQUE INDEX IF NOT EXISTS 'Associate_Name' ON 'Associate' ('Name' ASC);",
        "CREATE INDEX IF NOT EXISTS 'Associate_Active_Name' ON 'Associate' ('Active' ASC,'Name' ASC);",
        "CREATE INDEX IF NOT EXISTS 'Associate_Cpf' ON 'Associate' ('Cpf' ASC);",
        "CREATE INDEX IF NOT EXISTS 'Associate_Birth' ON 'Associate' ('Birth' ASC);",
        "create table if not exists 'Activity_Table' ('Actv_Cod' integer primary key autoincrement not null, "
        "'Actv_Description' char(40) not null);",
        "CREATE UNIQUE INDEX IF NOT EXISTS 'Description' ON 'Activity_Table' ('Actv_Description' ASC);",
        "create table if not exists 'User' ('Login' char(10) primary key not null, 'Password' char(10) not null);",
        "create table if not exists 'User_Role' ('Login' char(10) primary key not null, 'Role' integer not null);",
        "create table if not exists 'Audit_Trail' ('Entry' integer primary key autoincrement not null, 'At' char(20) "
        "not null, 'Login' char(10), 'Workstation' char(64), 'Action' integer not null, 'Table_Name' char(30), "
        "'Record_Key' char(60), 'Details' text);",
        "CREATE INDEX IF NOT EXISTS 'Audit_Trail_Record' ON 'Audit_Trail' ('Table_Name' ASC,'Record_Key' ASC);",
        "CREATE INDEX IF NOT EXISTS 'Audit_Trail_At' ON 'Audit_Trail' ('At' ASC);",
        // What members take part in, each row naming the records it is about.
        "create table if not exists 'Activity_Class' ('Class_Cod' integer primary key autoincrement not null, "
        "'Actv_Cod' integer not null references Activity_Table (Actv_Cod), 'Class_Name' char(40) not null, "
        "'Week_Mon' bool, 'Week_Tue' bool, 'Week_Wed' bool, 'Week_Thu' bool, 'Week_Fri' bool, 'Week_Sat' bool, "
        "'Week_Sun' bool, 'Class_Time' char(5), 'Place' char(40), 'Instructor' char(40), 'Capacity' integer, "
        "'Start_Date' date not null, 'End_Date' date);",
        "CREATE UNIQUE INDEX IF NOT EXISTS 'Activity_Class_Name' ON 'Activity_Class' ('Actv_Cod' ASC,'Class_Name' "
        "ASC);",
        "create table if not exists 'Enrolment' ('Enrol_Cod' integer primary key autoincrement not null, 'Matricula' "
        "integer not null references Associate (Matricula), 'Class_Cod' integer not null references Activity_Class "
        "(Class_Cod), 'Since' date not null, 'Until' date, 'State' integer not null);",
        "CREATE INDEX IF NOT EXISTS 'Enrolment_Member' ON 'Enrolment' ('Matricula' ASC,'Class_Cod' ASC);",
        "CREATE INDEX IF NOT EXISTS 'Enrolment_Class' ON 'Enrolment' ('Class_Cod' ASC,'State' ASC,'Enrol_Cod' ASC);",
        "create table if not exists 'Class_Session' ('Session_Cod' integer primary key autoincrement not null, "
        "'Class_Cod' integer not null references Activity_Class (Class_Cod), 'Session_Date' date not null);",
        "CREATE UNIQUE INDEX IF NOT EXISTS 'Class_Session_Date' ON 'Class_Session' ('Class_Cod' ASC,'Session_Date' "
        "ASC);",
        "create table if not exists 'Attendance' ('Attend_Cod' integer primary key autoincrement not null, "
        "'Session_Cod' integer not null references Class_Session (Session_Cod), 'Matricula' integer not null "
        "references Associate (Matricula));",
        "CREATE UNIQUE INDEX IF NOT EXISTS 'Attendance_Session' ON 'Attendance' ('Session_Cod' ASC,'Matricula' ASC);",
        "CREATE INDEX IF NOT EXISTS 'Attendance_Member' ON 'Attendance' ('Matricula' ASC,'Session_Cod' ASC);",
        "commit transaction",
        // A register from before roles would give its users theirs: this one has none.
        "begin transaction",
        "SELECT * FROM User_Role;",
        "commit transaction",
        "begin transaction",
        "SELECT * FROM User;",
        "commit transaction",
    };
    // Comparing the whole vector also catches a statement too many, which a search for single
    // statements would miss.
    EXPECT_EQ(st.seen, expected);
    EXPECT_TRUE(std::filesystem::exists(dir.file("KAVET_Idosos.Sqlite")));

    // The file holds those objects and nothing else of ours.
    auto rows = query("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name");
    // The condition leaves out what SQLite adds by itself: the sqlite_sequence table that
    // autoincrement needs, and the automatic indexes behind the text keys of User and User_Role.
    // What stays is nine tables and thirteen indexes.
    ASSERT_TRUE(rows);
    std::vector<std::string> names;
    for (size_t r = 0; r < rows->size(); ++r)
        names.push_back(rows->value(r, 0).text());
    // Tables and indexes share one list, sorted by name, which is why an index may stand between
    // two tables.
    EXPECT_EQ(names, (std::vector<std::string>{"Activity_Class",     "Activity_Class_Name",   "Activity_Table",
                                               "Associate",          "Associate_Active_Name", "Associate_Birth",
                                               "Associate_Cpf",      "Associate_Name",        "Attendance",
                                               "Attendance_Member",  "Attendance_Session",    "Audit_Trail",
                                               "Audit_Trail_At",     "Audit_Trail_Record",    "Class_Session",
                                               "Class_Session_Date", "Description",           "Enrolment",
                                               "Enrolment_Class",    "Enrolment_Member",      "User",
                                               "User_Role"}));
    EXPECT_EQ(query("PRAGMA table_info('Associate')")->size(), 24u);
    EXPECT_EQ(query("PRAGMA table_info('User')")->size(), 2u);

    // Every table's key comes from its one key field.
    EXPECT_EQ(MYDB_GETTABLE("Associate")->aPrimaryKey, std::vector<std::string>{"Matricula"});
    EXPECT_EQ(MYDB_GETTABLE("Activity_Table")->aPrimaryKey, std::vector<std::string>{"Actv_Cod"});
    EXPECT_EQ(MYDB_GETTABLE("User")->aPrimaryKey, std::vector<std::string>{"Login"});
    EXPECT_TRUE(kit.shown.empty());
}

// Two different things are checked: a second call within one run does no SQL at all, and a new
// start on an existing file goes through the opening again without altering it.
TEST_F(Schema, LaterCallsReturnTheSameInstanceAndALaterStartChangesNothing) {
    DSQLite* first = MYDATABASE();
    ASSERT_NE(first, nullptr);
    {
        Statements st;
        // The same pointer and an empty record together show that the open instance is handed
        // back, without a look at the schema.
        EXPECT_EQ(MYDATABASE(), first);
        EXPECT_TRUE(st.seen.empty());
    }
    // Drops the instance, so that the next MYDATABASE() really opens the file again instead of
    // returning the one held.
    resetMyDatabaseForTests();
    // Read after the reset and not before it, so that anything written while closing is already
    // part of the bytes compared.
    const std::string before = fileBytes(dir.file("KAVET_Idosos.Sqlite"));
    ASSERT_NE(MYDATABASE(), nullptr);
    // Bytes are compared instead of rows because they also show a page rewritten with the same
    // content, which no query would reveal.
    EXPECT_EQ(fileBytes(dir.file("KAVET_Idosos.Sqlite")), before);
}

using Records = AppDbTest;

// The defaults matter beyond the form: an insert takes from the buffer whatever the caller did not
// set, so they end up in the file, as the city and the state do in the test of a whole associate
// below.
TEST_F(Records, StartPutsTheDefaultsInTheBuffer) {
    ASSERT_TRUE(MYDB_OPERATION("Start", "Associate"));
    struct Case {
        const char* field;
        Value value;
    } cases[] = {
        {"Matricula", 0},    {"Name", ""},
        {"Gender", 0},       {"Birth", Date{}},
        {"Age", ""},         {"BloodType", 1},
        {"Active", true},    {"Reg_Date", Date::fromYmd(2026, 12, 15)},
        {"Res_Backyard", 1}, {"Res_City", "VALMORA"},
        {"Res_UF", 20},      {"Res_Cep", "55550000"},
        {"RG", ""},          {"Cpf", ""},
        {"Email", ""},       {"Phone", ""},
    };
    // Each field is read through the call that also sets it; without a third argument it only
    // returns the value. Age is asked for as well, though it has no column: Start fills the
    // buffer-only fields too.
    for (const auto& c : cases)
        EXPECT_EQ(MYDB_FIELDVALUE("Associate", c.field), c.value) << c.field;
    // None counts as "Start".
    MYDB_FIELDVALUE("Associate", "Name", Value{"X"});
    // The name set just before would survive if the empty operation did nothing, so the empty text
    // read next proves the buffer was started again.
    ASSERT_TRUE(MYDB_OPERATION("", "Associate"));
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{""});
}

// The first half fixes the exact text for update, read, delete, count and select; the second does
// so for inserts. A change in how statements are built shows up here first, and the order of the
// transactions counts as much as their wording.
TEST_F(Records, StatementsAreWrittenToTheLetter) {
    ASSERT_NE(MYDATABASE(), nullptr);
    // The audit entry carries the time of the write. With the clock held at zero it is
    // '1970-01-01T00:00:00Z' on each run, and the expected text can be written out in full.
    setAuditClock([] { return std::time_t{0}; });
    char host[256] = {};
    // The array starts as zeros and the call may fill all but its last byte, so the name is
    // terminated even if it is cut short.
    gethostname(host, sizeof host - 1);
    Statements st;
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=1"));
    MYDB_FIELDVALUE("Activity_Table", "Actv_Cod", Value{3});
    // This goes straight to the file, past the buffer, which is why the key was set to 3 in the
    // buffer as well. Both now hold 3 and 'DANCE', so the update that follows changes nothing.
    exec("UPDATE Activity_Table SET Actv_Cod=3");
    // All that came before, the creation of the schema included, was preparation and is dropped
    // from the record.
    st.seen.clear();

    // An update reads the old record first, inside an immediate transaction. That takes SQLite's
    // write lock at the start, so no other writer can change the record between the reading and
    // the write. Old and new are equal here, hence no audit entry.
    ASSERT_TRUE(MYDB_OPERATION("Update", "Activity_Table", "Actv_Cod=3"));
    // A read asks for each column twice: as it is, and as an SQL literal. Text is given there
    // through its bytes in hexadecimal, so DANCE comes back as CAST(X'44414E4345' AS TEXT), which
    // holds no quote to escape whatever the text contains.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=3"));
    // The delete counts the classes that name the record in a transaction of its own, then opens
    // the writing one: old record, delete, audit entry. The entry's details come from the old
    // record, so it has to be read before the row goes.
    ASSERT_TRUE(MYDB_OPERATION("Delete", "Activity_Table", "Actv_Cod=3"));
    // The count is taken from the rows of a plain SELECT *, as the expected statements show, so it
    // reads the whole table.
    ASSERT_EQ(MYDB_COUNT("User"), 0u);
    // The empty third argument is the condition: the statement is written without WHERE and goes
    // on to ORDER BY.
    ASSERT_TRUE(MYDB_SELECT("Activity_Table", "Actv_Cod,Actv_Description", "", "Actv_Description"));
    // Each write is one transaction with the record as it was before and its entry in the audit trail
    // (the change here stores what the file already holds, so it has none).
    EXPECT_EQ(st.seen, (std::vector<std::string>{
                           "begin immediate transaction",
                           "SELECT Actv_Cod,Actv_Description FROM Activity_Table WHERE Actv_Cod=3;",
                           "UPDATE Activity_Table SET Actv_Cod=3,Actv_Description='DANCE' WHERE Actv_Cod=3;",
                           "commit transaction",
                           "begin transaction",
                           "SELECT Actv_Cod,Actv_Description,"
                           "CASE typeof(Actv_Cod) WHEN 'text' THEN 'CAST(X''' || hex(Actv_Cod) || ''' AS TEXT)' "
                           "ELSE quote(Actv_Cod) END,"
                           "CASE typeof(Actv_Description) WHEN 'text' THEN 'CAST(X''' || hex(Actv_Description) || "
                           "''' AS TEXT)' ELSE quote(Actv_Description) END FROM Activity_Table WHERE Actv_Cod=3;",
                           "commit transaction",
                           // Nothing may name the record that goes: its classes are counted first.
                           "begin transaction",
                           "SELECT (SELECT count(*) FROM Activity_Class WHERE Actv_Cod = Activity_Table.Actv_Cod) "
                           "FROM Activity_Table WHERE Actv_Cod=3;",
                           "commit transaction",
                           "begin immediate transaction",
                           "SELECT Actv_Cod,Actv_Description FROM Activity_Table WHERE Actv_Cod=3;",
                           "DELETE FROM Activity_Table WHERE Actv_Cod=3",
                           "INSERT INTO Audit_Trail (At, Login, Workstation, Action, Table_Name, Record_Key, Details) "
                           "VALUES ('1970-01-01T00:00:00Z',''," +
                               C2SQL(Value{std::string(host)}, Dialect::Sqlite) +
                               ",3,'Activity_Table','3','Activity Code: 3; Description of Activity: DANCE');",
                           "commit transaction",
                           "begin transaction",
                           "SELECT * FROM User;",
                           "commit transaction",
                           "begin transaction",
                           "SELECT Actv_Cod,Actv_Description FROM Activity_Table ORDER BY Actv_Description;",
                           "commit transaction",
                       }));

    st.seen.clear();
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
    // The key is left out of the INSERT, unlike in the update above, so that SQLite assigns it.
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
    MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
    MYDB_FIELDVALUE("User", "Password", Value{"x"});
    MYDB_FIELDVALUE("User", "Confirm_Password", Value{"x"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    // Stops the test before the fixed positions 0 to 3 are read from a record that is too short.
    ASSERT_GE(st.seen.size(), 4u);
    EXPECT_EQ(st.seen[0], "begin immediate transaction");
    EXPECT_EQ(st.seen[1], "INSERT INTO Activity_Table(Actv_Description) VALUES ('DANCE');");
    // Only the beginning is compared; the full text of an entry was already checked with the
    // delete.
    EXPECT_TRUE(st.seen[2].starts_with("INSERT INTO Audit_Trail")) << st.seen[2];
    EXPECT_EQ(st.seen[3], "commit transaction");
    // A user is written in one transaction with its role (the first user: an Administrator) and its
    // entry, whose details never hold the password.
    const auto user = std::find_if(st.seen.begin(), st.seen.end(), [](const std::string& s) {
        // The match ends right after the login because the password follows as a hash, not as the
        // "x" that was typed. Confirm_Password is not in the column list, being a field of the
        // buffer only.
        return s.starts_with("INSERT INTO User(Login,Password) VALUES ('ANA',");
    });
    ASSERT_NE(user, st.seen.end());
    // Five statements must be left from the INSERT on, since user[0] to user[4] are read below.
    ASSERT_GE(st.seen.end() - user, 5);
    // Any role still stored under this login goes first. Login is the key of User_Role, so a
    // leftover row would make the following INSERT fail.
    EXPECT_EQ(user[1], "DELETE FROM User_Role WHERE Login IN ('ANA');");
    EXPECT_EQ(user[2], "INSERT INTO User_Role (Login, Role) VALUES ('ANA',1);");
    // The comparison starts at the action, 1 for an insert where the delete above had 3, and so
    // skips the time and the workstation. The password appears only as "changed", and the role of
    // 1 is spelled out as Administrator.
    EXPECT_TRUE(user[3].ends_with("1,'User','ANA','User Name: ANA; Access Password: changed; Role: Administrator');"))
        << user[3];
    EXPECT_EQ(user[4], "commit transaction");
    setAuditClock(nullptr);

    // A query text that already ends in ";" gets no second one.
    st.seen.clear();
    ASSERT_TRUE(MYDB_EXECQUERY("SELECT 1;"));
    // Position 1, because position 0 is the "begin transaction" that is put around a query.
    EXPECT_EQ(st.seen[1], "SELECT 1;");
    EXPECT_TRUE(kit.shown.empty());
}

// One record goes through the whole cycle. At each step the buffer and the file are looked at
// separately, since a value can be right in one and wrong in the other.
TEST_F(Records, AnAssociateGoesInComesBackChangesAndGoes) {
    ASSERT_TRUE(MYDB_OPERATION("Start", "Associate"));
    // The apostrophe would end the SQL text early if it were not doubled in the statement, so this
    // name tests the quoting on the way in and the reading on the way out.
    MYDB_FIELDVALUE("Associate", "Name", Value{"O'NEIL"});
    MYDB_FIELDVALUE("Associate", "Gender", Value{2});
    MYDB_FIELDVALUE("Associate", "Birth", Value{Date::fromYmd(1950, 12, 14)});
    MYDB_FIELDVALUE("Associate", "RG", Value{"123"});
    MYDB_FIELDVALUE("Associate", "Cpf", Value{"456"});
    MYDB_FIELDVALUE("Associate", "Res_Backyard", Value{24});
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA DA PAZ"});
    MYDB_FIELDVALUE("Associate", "Res_District", Value{"CENTRO"});
    // City, state and postal code are required columns but were not set here: the insert gets them
    // from the defaults that Start left in the buffer.
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));

    auto stored = query("SELECT Matricula, Name, Res_UF, Res_Backyard, Active, Birth FROM Associate");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->value(0, 0), Value{1}); // assigned by SQLite
    EXPECT_EQ(stored->value(0, 1), Value{"O'NEIL"});
    // Never set by this test: 20 is the default from Start, and so is the true in Active below.
    EXPECT_EQ(stored->value(0, 2), Value{20});
    EXPECT_EQ(stored->value(0, 3), Value{24});
    EXPECT_EQ(stored->value(0, 4), Value{true});
    // Asks SQLite for the type it stored, since a number kept as text could look the same once
    // read.
    EXPECT_EQ(query("SELECT typeof(Res_UF), Birth FROM Associate")->value(0, 0), Value{"integer"});

    MYDB_OPERATION("Start", "Associate");
    // The Start just before emptied the buffer, so the values checked next can only have come from
    // the file.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{"O'NEIL"});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Birth"), Value{Date::fromYmd(1950, 12, 14)});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Res_Backyard"), Value{24});
    // The condition is built from the key's value in the buffer, not from the condition used for
    // the read. It therefore follows each change of the key there.
    EXPECT_EQ(MYDB_MOUNTWHERE("Associate"), "Matricula=1");

    // The key is written too, with the value in the buffer.
    MYDB_FIELDVALUE("Associate", "Matricula", Value{7});
    MYDB_FIELDVALUE("Associate", "Name", Value{"ANA"});
    // The condition is given by hand because the file still has key 1 while the buffer already has
    // 7. One built from the buffer would say Matricula=7 and find no row.
    ASSERT_TRUE(MYDB_OPERATION("Update", "Associate", "Matricula=1"));
    auto changed = query("SELECT Matricula, Name FROM Associate");
    ASSERT_EQ(changed->size(), 1u);
    EXPECT_EQ(changed->value(0, 0), Value{7});
    EXPECT_EQ(changed->value(0, 1), Value{"ANA"});

    // After the update, buffer and file agree on key 7 again, so the condition built from the
    // buffer finds the record.
    ASSERT_TRUE(MYDB_OPERATION("Delete", "Associate", MYDB_MOUNTWHERE("Associate")));
    EXPECT_EQ(MYDB_COUNT("Associate"), 0u);
    EXPECT_TRUE(kit.shown.empty());
}

// Four kinds of failure: a refused insert, a delete without a condition, an unknown table and a
// table gone from the file. In each the caller gets a result to test and the user a message.
TEST_F(Records, FailuresAreShownAndChangeNothing) {
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
    // The buffer still holds DANCE from the first insert, and the unique index on the description
    // refuses it a second time.
    EXPECT_FALSE(MYDB_OPERATION("Insert", "Activity_Table"));
    const std::string insert = "INSERT INTO Activity_Table(Actv_Description) VALUES ('DANCE');";
    // A failed write shows two messages in this order: the general one for the failed statement,
    // then the one naming the operation and the table.
    EXPECT_EQ(kit.shown,
              (std::vector<Shown>{
                  {MessageKind::Stop,
                   "The register could not do what was asked. Try again; if it happens again, ask whoever looks after "
                   "the office's computers, and show them the details of this message.",
                   ""},
                  {MessageKind::Stop, "Failed Recording Registry:\nTable Activity_Table", ""},
              }));
    ASSERT_EQ(kit.shown.size(), 2u);
    // The engine's words and the statement are kept in the details, apart from the text the user
    // reads. The first message has both, the second only the statement.
    EXPECT_EQ(kit.detailsOf(kit.shown[0]),
              "UNIQUE constraint failed: Activity_Table.Actv_Description Query : " + insert);
    EXPECT_EQ(kit.detailsOf(kit.shown[1]), insert);
    // The buffer keeps what was to be written.
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Description"), Value{"DANCE"});

    // Nothing to build a condition from: a table without key whose buffer is empty.
    kit.shown.clear();
    // Emptying each field and then naming a key that is not a field takes away whatever a
    // condition could be made from.
    for (FieldDesc& f : *MYDB_TABSTRUCT("Activity_Table"))
        f.xValue = Value{};
    MYDB_GETTABLE("Activity_Table")->aPrimaryKey = {"NoSuchKey"};
    // Without a condition a DELETE would empty the table, so the operation refuses to run. The
    // count of 1 below confirms that the row is still there.
    EXPECT_FALSE(MYDB_WHEREDELETE("Activity_Table"));
    EXPECT_EQ(kit.shown,
              (std::vector<Shown>{{MessageKind::Stop, "Failed Deleting Registration:\nTable Activity_Table", ""}}));
    EXPECT_EQ(kit.detailsOf(kit.shown.back()), "Lack WHERE clause");
    EXPECT_EQ(MYDB_COUNT("Activity_Table"), 1u);

    kit.shown.clear();
    // Table names are matched with their exact case, unlike field names, which are found in any
    // case.
    EXPECT_FALSE(MYDB_OPERATION("Start", "associate"));
    EXPECT_EQ(kit.shown, (std::vector<Shown>{{MessageKind::Information, "Tabela associate não Encontrada!", ""}}));

    kit.shown.clear();
    exec("DROP TABLE User");
    // A caller that treats the missing value as 0 would take a failed query for an empty table, so
    // it must be tested before use.
    EXPECT_EQ(MYDB_COUNT("User"), std::nullopt); // told apart from an empty table
    EXPECT_EQ(kit.shown.size(), 1u);
}

// The result tells whether a row was loaded. When it is false the buffer still holds the earlier
// record, so a caller must not take its fields for the one asked for.
TEST_F(Records, ReadLoadsTheFirstMatchingRowOrLeavesTheBufferAlone) {
    ASSERT_NE(MYDATABASE(), nullptr);
    // The keys follow the order of the values: BINGO is 1, ART is 2 and DANCE is 3.
    exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('BINGO'), ('ART'), ('DANCE')");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"UNTOUCHED"});
    // Finding no row is an answer and not a failure: false comes back and no message is shown, as
    // the last check of the test confirms.
    EXPECT_FALSE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=99"));
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Description"), Value{"UNTOUCHED"});

    // Both 2 and 3 match the condition; the row with the lower key, ART, is the one loaded, and
    // the other is passed over without a message.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod>1"));
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Description"), Value{"ART"});
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table"));
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Description"), Value{"BINGO"});
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Records, ReadLoadsColumnsByNameWhateverTheirOrderInTheFile) {
    // A file made by another layout of the table: columns reordered and one more.
    {
        // The table is made before the register is first opened. The schema's "create table if not
        // exists" then finds it and leaves its layout alone. The block closes this connection
        // before the register opens the file.
        DbConnection db = CONNECT2DB(dir.file("KAVET_Idosos.Sqlite"), true);
        ASSERT_TRUE(MISCSQL(db.get(), "CREATE TABLE 'Activity_Table' (Extra char(5), Actv_Description char(40), "
                                      "Actv_Cod integer primary key autoincrement not null);"
                                      "INSERT INTO Activity_Table VALUES ('zzz', 'CHESS', 5);"));
    }
    // Loaded by position, the key would get 'zzz' and the description 'CHESS' only by chance; by
    // name they get 5 and CHESS, and the extra column is ignored.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=5"));
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Cod"), Value{5});
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Description"), Value{"CHESS"});
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Records, AColumnTheFileLacksLoadsNothing) {
    // A file lacking the column from the start is refused when it is opened; here another
    // program takes the column away while the register is open.
    ASSERT_NE(MYDATABASE(), nullptr);
    {
        // A second connection to the same file, while the register keeps its own open, plays the
        // part of the other program.
        DbConnection db = CONNECT2DB(dir.file("KAVET_Idosos.Sqlite"), false);
        // The index has to go first: SQLite refuses to drop a column that an index still uses.
        ASSERT_TRUE(MISCSQL(db.get(), "INSERT INTO Activity_Table VALUES (5, 'DANCE'); DROP INDEX Description;"
                                      "ALTER TABLE Activity_Table DROP COLUMN Actv_Description;"));
    }
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"UNTOUCHED"});
    // The read names its columns, so the missing one makes the whole statement fail. Nothing is
    // loaded, not even the key, which is still in the file, and the buffer never holds half a
    // record.
    EXPECT_FALSE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=5"));
    EXPECT_EQ(MYDB_FIELDVALUE("Activity_Table", "Actv_Description"), Value{"UNTOUCHED"});
    ASSERT_EQ(kit.shown.size(), 1u);
    // Only the beginning is compared, up to where the long text of the statement starts.
    EXPECT_TRUE(kit.detailsOf(kit.shown[0]).starts_with("no such column: Actv_Description Query : "))
        << kit.shown[0].text;
}

TEST_F(Records, FieldLookupsIgnoreCaseAndValuesSwap) {
    // With two arguments the call gives a pointer to the field's description, null if there is no
    // such field.
    ASSERT_NE(MYDB_TABFIELD("Associate", "name"), nullptr);
    // Equal pointers, so both spellings reach the one description and not two copies of it.
    EXPECT_EQ(MYDB_TABFIELD("Associate", "NAME"), MYDB_TABFIELD("Associate", "Name"));
    // A third argument picks one attribute of the field by number: 14 gives the title, 3 the
    // length of 40, and 1 the name.
    EXPECT_EQ(MYDB_TABFIELD("Associate", "Name", 14), Value{"Full Name"});
    EXPECT_EQ(MYDB_TABFIELD("Associate", "Name", 3), Value{40});
    EXPECT_EQ(MYDB_TABFIELD("Associate", "Nome"), nullptr);
    // The same lookup on a structure already in hand instead of a table name. Asked for "login",
    // it returns the name as declared, "Login".
    EXPECT_EQ(MYDB_TABFIELD(*MYDB_TABSTRUCT("User"), "login", 1), Value{"Login"});

    MYDB_FIELDVALUE("Associate", "Name", Value{"OLD"});
    // Setting a value returns the one it replaces, so a caller can keep it and put it back later.
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "name", Value{"NEW"}), Value{"OLD"});
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Name"), Value{"NEW"});
    // An unknown field takes no value and gives back an empty one, so a misspelt name shows only
    // in the result.
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Nome", Value{"X"}), Value{});
}

// The rule is held by the unique index Associate_Name in the file, not by a search before the
// insert, so the refusal arrives as an SQLite error.
TEST_F(Records, ASecondAssociateOfTheSameNameIsRefused) {
    for (int i = 0; i < 2; ++i) {
        MYDB_OPERATION("Start", "Associate");
        MYDB_FIELDVALUE("Associate", "Name", Value{"MARIA"});
        // The result is not looked at here; the messages tell the two rounds apart. A refused
        // insert shows two, so two in all mean that the first round showed none.
        MYDB_OPERATION("Insert", "Associate");
    }
    ASSERT_EQ(kit.shown.size(), 2u);
    EXPECT_TRUE(kit.detailsOf(kit.shown[0])
                    .starts_with("UNIQUE constraint failed: Associate.Name Query : INSERT INTO Associate("));
    EXPECT_EQ(kit.shown[1].text, "Failed Recording Registry:\nTable Associate");
    EXPECT_TRUE(kit.detailsOf(kit.shown[1]).starts_with("INSERT INTO Associate("));
    // Only the first MARIA was stored.
    EXPECT_EQ(MYDB_COUNT("Associate"), 1u);
}

} // namespace
} // namespace reg
