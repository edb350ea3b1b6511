// The program's data: the one data dictionary (its database file and the tables Associate,
// Activity_Table and User) and the record operations through which every screen reaches it.
// Statements are texts assembled from dictionary names and SQL literals; every failure is shown
// where it happens and reported to the caller only by the result.
#pragma once

#include "appdata/Operation.h"
#include "dictionary/DSQLite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// The message of a record gone from the register when it was to be read again.
extern const char* const kNoLongerThere;

// The register's file name, in the current folder.
extern const char* const kRegisterFileName;
// The name an anonymised person is given, followed by the record's key ("Anonimizado 1234"): it is
// stored, and so the same whatever the program's language.
extern const char* const kAnonymousName;

// Where the register is kept, for the dictionary's first call (by default the file
// KAVET_Idosos.Sqlite in the current folder).
void setRegisterTarget(const RegisterTarget& target);
const RegisterTarget& registerTarget();
// The SQLite file the target names (the default file for a server's target).
std::string registerFileName();
// Whether the target names a database server.
bool registerOnServer();

// The dictionary. The first call registers the schema and prepares the register the target names
// (by default the database file KAVET_Idosos.Sqlite in the current folder); later calls return the
// same instance. Nullptr when the register could be neither opened nor created (the program has
// then been told to end).
DSQLite* MYDATABASE();
// Whether the register is open (MYDATABASE has opened it and holds it), without opening it.
bool registerOpen();
// Tables a test adds to every dictionary built from then on (after the register's own, before it is
// started), to try what works for any table the register may gain; empty for none.
void setTestTables(std::function<void(DSQLite&)> add);
// Drops the held dictionary, so that a test can start again in another folder; the role session
// ends with it (appdata/Roles).
void resetMyDatabaseForTests();
// The dialect of the register's connection, which runs every statement and condition the record
// operations are given: their literals and names are written for it.
Dialect registerDialect();

using FieldList = std::vector<FieldDesc>;

// The table of exactly that name; nullptr after "Tabela <name> não Encontrada!".
TableDesc* MYDB_GETTABLE(const std::string& table);
// The live field list of a registered table (nullptr for any other name, without a message).
FieldList* MYDB_TABSTRUCT(const std::string& table);
// The first field whose name equals `field` ignoring letter case, in a table or a field list;
// nullptr when there is none.
FieldDesc* MYDB_TABFIELD(const std::string& table, const std::string& field);
FieldDesc* MYDB_TABFIELD(FieldList& fields, const std::string& field);
// The member of number 1 to 28 of that field; none when no field matches.
Value MYDB_TABFIELD(const std::string& table, const std::string& field, int member);
Value MYDB_TABFIELD(FieldList& fields, const std::string& field, int member);
// The field's value before the call; stores `newValue` when it is not none. None when no
// field matches.
Value MYDB_FIELDVALUE(const std::string& table, const std::string& field, const Value& newValue = {});
Value MYDB_FIELDVALUE(FieldList& fields, const std::string& field, const Value& newValue = {});

// SELECT columns ("" for *) FROM table [WHERE condition] [ORDER BY ordering], through
// MYDB_EXECQUERY. None after an SQL error.
std::optional<RowList> MYDB_SELECT(const std::string& table, const std::string& columns = "",
                                   const std::string& condition = "", const std::string& ordering = "",
                                   const RowProgress& progress = {});
// Runs a query inside its own transaction; a closing ";" is added when missing. `progress` is
// handed to SQL.
std::optional<RowList> MYDB_EXECQUERY(const std::string& query, const RowProgress& progress = {});
// The number of rows of the table; none when the query failed (after its message), so that a
// caller can tell a failure from an empty table.
std::optional<size_t> MYDB_COUNT(const std::string& table);
// Runs a statement; on failure also shows "Failed Recording Registry:" with table and statement.
bool MYDB_WRITE(const std::string& table, const std::string& statement);
// Runs statements as MYDB_WRITE does, as one transaction (a savepoint of the caller's transaction
// when one is open): all of them are stored, or none.
bool writeInOneTransaction(const std::string& table, const std::string& statements);
// Runs the caller's work (its writes, and the one entry of the audit trail that records them) as one
// transaction, as writeInOneTransaction runs statements: all of it is stored, or none. The caller has
// checked the role first. False, after the rollback, when the work gives false or the commit fails
// (told where it happens).
bool workInOneTransaction(const std::string& table, const std::function<bool()>& work);
// Deletes the rows of the condition (the buffer's record when it is blank); false, after
// "Failed Deleting Registration:", when it fails or no condition can be built, and false after a
// message saying the record was removed by someone else when it removed no row.
bool MYDB_WHEREDELETE(const std::string& table, const std::string& condition = "");
// The condition identifying the record in the table's buffer: its key fields (every stored
// field when the table has no key), each as name=literal, joined by " and "; "" when none.
std::string MYDB_MOUNTWHERE(const std::string& table);
// The columns of the table that each make up a unique index or constraint of the file on their
// own (the table's own key excluded); empty after an SQL error.
std::vector<std::string> uniqueColumnsOf(const std::string& table);
// The record that already holds `value` in `column`, other than the rows of `excluding` (a
// condition; "" excludes nothing), named by its key's caption: "Matriculation 12". "" when there is none, or
// when the query failed (after its message).
std::string recordHolding(const std::string& table, const std::string& column, const Value& value,
                          const std::string& excluding);
// The record operations: "Start" (defaults into the buffer; none counts as "Start"), "Read"
// (the first row of the condition into the buffer), "Insert", "Update" (the buffer written
// back to the row of the condition), "Delete". Any other word does nothing and gives true.
// An Update of the record last read writes only the fields that differ from what was read, and
// only if the file still holds those as read; one that changes no row fails with a message that
// the record was changed or removed by someone else (nothing to write is no failure). A Delete
// that removes no row fails likewise. A condition of blanks counts as none.
// "Anonymise" (for a table that keeps people: see keepsPeople; any other table has nothing to
// replace, and it gives true) replaces the personal fields of the condition's record by neutral
// values (FieldDesc::eAnonymised), takes their values out of the record's entries in the audit trail,
// removes the rows about it that go with it (TableDesc::lRemovedOnAnonymise), and appends its own
// entry, all in one transaction; it needs the right to delete, and fails with a message when the
// record is gone.
bool MYDB_OPERATION(const std::string& operation, const std::string& table, const std::string& condition = "");
// The records of other tables that still name the condition's record by its key (the fields whose
// FieldDesc::cRefTable is the table), counted by table in the program's language: "Enrolments: 3;
// Attendance: 120". "" when none does (or the record is not there).
std::string namingRecordsOf(const std::string& table, const std::string& condition);
// Tells, and gives true, when such records name it: a deletion is then refused. A person is offered
// what keeps the numbers instead (inactive, anonymised).
bool refusedWhileNamed(const std::string& table, const std::string& condition);
// The key SQLite gave the row last inserted through the program's connection (0 for none).
std::int64_t lastInsertedRowid();
// The same, for an operation already read from its word (Refresh, Search and Other do nothing).
bool recordOperation(Operation operation, const std::string& table, const std::string& condition = "");

} // namespace reg
