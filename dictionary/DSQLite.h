// The data dictionary: one object describing every table of the program (names, titles, tab
// pages, fields with their storage and presentation attributes, keys, index statements), and
// turning that description into a working database. The field descriptors' `xValue` members
// are also the record buffer of each table, shared by every screen. Record operations, screens
// and formatting live elsewhere; they read and change the descriptors handed out here.
#pragma once

#include "core/Value.h"
#include "sql/ServerTarget.h"
#include "sql/SqliteFile.h"
#include "sql/Statements.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reg {

// A field descriptor: 28 members in a fixed order, which is also the order of registration
// (designated initialisers follow it), then the compiled actions. A number member of 0 and a text
// member of "" stand for none. `lReadOnly` and `lInGrid` may hold any value until the dictionary
// is prepared, then a logical; `bValid` may be a rule text or a callable until then, then always a
// callable. A form calls the rule with the value typed and, second, the field's value as stored
// (the record read, or a new record's default); a rule text sees the first as `value`.
// What anonymising a record does to a field (see the record operation "Anonymise"): personal data
// is replaced by a neutral value, and what the programme's numbers are made of is kept.
enum class Anonymised {
    Kept,        // not personal, or a statistic (gender, registration date)
    Emptied,     // a document or a contact: the type's empty value
    Defaulted,   // a choice (the blood type): its value for a new record
    YearOnly,    // a birth date: the 1st of January of its year, so that the age band stays
    NeutralName, // the person's name: "Anonimizado" and the record's key
};

struct FieldDesc {
    std::string cName{};         // 1  column name, and the name of the field's form control
    std::string cType{};         // 2  type letter
    int nLen = 0;                // 3  length in characters or digits
    int nDec = 0;                // 4  decimals
    bool lVirtual = false;       // 5  no column: lives only in the record form
    bool lNotNull = false;       // 6
    bool lAutoInc = false;       // 7
    bool lPrimaryKey = false;    // 8
    bool lPassword = false;      // 9
    bool lLower = false;         // 10
    bool lUpper = false;         // 11
    bool lHideInForm = false;    // 12
    Value xDefault{};            // 13 value, or callable evaluated when a new record starts
    std::string cLabel{};        // 14 caption; "" becomes cName when prepared
    std::string cPicture{};      // 15 input and display picture
    bool lNewRow = false;        // 16
    bool lNewPage = false;       // 17
    Value lReadOnly{};           // 18
    std::string cControl{};      // 19 control kind; "" derives it from cType
    Value aItems{};              // 20 list of texts, a text, or none
    Value bValid{};              // 21 rule text or callable
    Value xValue{};              // 22 the record buffer
    Value bOnInit{};             // 23 callable run once when the form has been built
    std::string cOnGotFocus{};   // 24 expression texts of the form control
    std::string cOnLostFocus{};  // 25
    std::string cOnChangeText{}; // 26
    bool lDateBlank = false;     // 27
    Value lInGrid{};             // 28
    // Not one of the numbered members: personal data of a special kind (health, under the data
    // protection law), left out of prints and exports unless the user asks for it.
    bool lSensitive = false;
    // What anonymising the record does to the field (only a table that keeps people has any but Kept).
    Anonymised eAnonymised = Anonymised::Kept;
    // The table whose record the field holds the key of (its one key column), "" for none: the
    // register refuses a value no record of that table has, and a deletion of a record still named.
    std::string cRefTable{};

    // The three action texts, compiled when the dictionary is prepared, so that a form runs them
    // without compiling again; each empty while its text is blank or does not compile.
    Callable bOnGotFocus{};
    Callable bOnLostFocus{};
    Callable bOnChangeText{};

    // The member of number n (1 to 28) as a value; none for any other number.
    Value member(int n) const;

    // The invariants of a prepared field (TABLE_CHECK has run on its table): `bValid` a callable,
    // `lReadOnly` and `lInGrid` logicals, `cLabel` not empty. Screens and record operations rely
    // on them and assert them.
    bool isPrepared() const;
};

// The fields a table that keeps people is checked by before a new record is written (see
// logic/Duplicates); all empty for a table without the check.
struct DuplicateFields {
    std::string cKey{};
    std::string cName{};
    std::string cBirth{};
    std::string cCpf{};
};

// A table's own rules around the record form's save and delete, run by the form's logic (see
// logic/FormLogic's SAVEDATA and DELETERECORD) with the table's buffer; each empty for a table
// without such a rule.
struct RecordRules {
    // What a save does once its record has been stored, given the buffer as stored.
    using AfterStore = std::function<void(const std::vector<FieldDesc>&)>;
    // Runs first on a save that writes ("Insert", or "Update" when `update`), before the form is
    // checked, with the buffer as read; it may change the form's controls through the kit. What it
    // gives, when not empty, runs once the record has been stored.
    std::function<AfterStore(bool update, const std::vector<FieldDesc>& fields)> beforeSave{};
    // Runs before a deletion is asked for: true, after its own message, refuses it.
    std::function<bool(const std::vector<FieldDesc>& fields)> refusesDelete{};
    // What the table's write rule decided, its texts in the user's language.
    struct WriteRuling {
        bool refused = false;  // the write does not go on
        std::string refusal{}; // why, when refused ("" when the rule has told it already)
        std::string note{};    // told once the record is stored ("" for none)
    };
    // Runs in the record operations on every "Insert" and "Update" of the table (a form's save goes
    // through them too), after the role's check, inside the write's transaction and just before the
    // record is written, with the buffer to be written, which it may change (a value the rule decides
    // rather than the clerk). Its texts are told once the transaction is over, never while the
    // register is held: the refusal as a stop message, the note as an information.
    std::function<WriteRuling(bool update, std::vector<FieldDesc>& fields)> beforeWrite{};
};

// An index as registered: its name, its columns in order, and whether it is unique.
struct IndexDesc {
    std::string name;
    std::vector<std::string> columns;
    bool unique = false;
};

struct TableDesc {
    std::string cTable{};
    std::string cTitle{};
    std::vector<std::string> aPages{};
    std::vector<FieldDesc> aFields{};
    std::vector<std::string> aPrimaryKey{};
    std::vector<std::string> aUnique{};
    std::vector<std::string> aIndexSql{}; // as SQLite's statements
    std::vector<IndexDesc> aIndexes{};
    std::string cActiveField{}; // the logical field a browse's "Active only" filters by; "" for none
    DuplicateFields duplicates{};
    RecordRules rules{};
    // For a table whose rows are about a record of another table (a member's enrolments, say): that
    // table, and the field holding the record's key. Both "" for a table of its own.
    std::string cOwnerTable{};
    std::string cOwnerField{};
    // Whether the rows go with their record when it is anonymised (a photo), or stay, as the
    // programme's numbers need them (attendance).
    bool lRemovedOnAnonymise = false;
    // The fields that name one of its records for a person, in order ("CORAL - TER 14:00"): a field
    // holding another table's key names it by that record's own fields. None: its key.
    std::vector<std::string> aShownBy{};
    // The rows of other tables about a record, each listed on a page of its form.
    struct RowsOnPage {
        int nPage = 0;                     // from 1
        std::string cTable{};              // the table whose rows are listed
        std::string cField{};              // its field holding this table's key
        std::vector<std::string> aColumns; // its fields shown, in order
        std::string cOrder{};              // its ordering ("" for its key's)
        // A line about the record's rows as a whole ("12 of 20 places"), shown with their count.
        std::function<std::string(const Value& owner)> summary{};
    };
    std::vector<RowsOnPage> aRowsOnPages{};
};

// Whether the table keeps people: one of its fields is replaced when a record is anonymised.
bool keepsPeople(const TableDesc& table);

// The table's first key field; nullptr for a table without one.
const FieldDesc* keyFieldOf(const TableDesc& table);

// A field's value as a person reads it: a choice by its item's text and a logical by its Yes/No
// item, in the program's language; an empty date as nothing; anything else as stored, trimmed.
std::string fieldValueText(const FieldDesc& f, const Value& v);

class DSQLite {
public:
    // `_Database`: the file name and folder prefix, each kept only when not empty. The file
    // opened is the plain concatenation folder + file name.
    explicit DSQLite(const std::string& fileName = "", const std::string& folder = "");

    // Appends a table descriptor; a second table of the same name is never found by lookups.
    void _Table(const std::string& cTable, const std::string& cTitle = "", std::vector<std::string> aPages = {},
                std::vector<std::string> aPrimaryKey = {}, std::vector<std::string> aUnique = {});
    // The first table of exactly that name (letter case counts), or nullptr.
    TableDesc* _GetTable(const std::string& cTable);
    // Appends a field to the named table; nothing when no such table is registered.
    void _Field(const std::string& cTable, FieldDesc field);
    // Appends an index statement to the named table; nothing when no such table is registered.
    void _Index(const std::string& cTable, const std::string& indexName, const std::vector<std::string>& columns,
                bool unique);
    void _Index(const std::string& cTable, const std::string& indexName, const std::string& column, bool unique);
    // Names the logical field that tells a record in use from one no longer in use: the table's
    // browse then offers to list the records in use only.
    void _ActiveFlag(const std::string& cTable, const std::string& field);
    // Names the fields by which a new record is checked against the people already registered.
    void _DuplicateCheck(const std::string& cTable, DuplicateFields fields);
    // Gives the table rules of its own for the record form's save and delete.
    void _RecordRules(const std::string& cTable, RecordRules rules);
    // Says that each row of a table is about a record of `owner`, whose key `field` holds: the rows
    // show in everything held on that record, and go with it when it is anonymised if `removed`.
    void _BelongsTo(const std::string& cTable, const std::string& field, const std::string& owner, bool removed);
    // Names the fields by which a person reads one of the table's records (TableDesc::aShownBy).
    void _ShownBy(const std::string& cTable, std::vector<std::string> fields);
    // Lists on page `page` of the table's form the rows of `rows` whose `field` holds the record's key.
    void _RowsOnPage(const std::string& cTable, int page, const std::string& rows, const std::string& field,
                     std::vector<std::string> columns, const std::string& order = "",
                     std::function<std::string(const Value& owner)> summary = {});

    // Prepares every descriptor, opens or creates the file and creates what is missing in it;
    // then names in one warning what the file holds that the dictionary does not make
    // (foreignObjects), none of which runs.
    // When the file can be neither opened nor created it says so and ends the program through
    // the kit; `oDb_` then stays none.
    DSQLite& _Start();

    // The objects of a register file's schema that these tables do not make, each as the user
    // reads it (the trigger "copy_names"), in the schema's order: tables and indexes of other
    // names, and every trigger and view (the program makes none). Names compare as SQLite's do,
    // without regard to letter case.
    std::vector<std::string> foreignObjects(const std::vector<SchemaObject>& objects) const;

    DbConnection oDb_;
    // The dialect of the statements `oDb_` runs (SQLite's while none is open).
    Dialect dialect() const { return oDb_ ? oDb_->dialect() : Dialect::Sqlite; }
    // The database server's target; none for the file. One not readable, or holding a password, is
    // refused when the register is opened.
    std::optional<ServerTarget> cServer_;
    std::string cDB_FileName_;
    std::string cDB_Path_;
    std::deque<TableDesc> aTables; // a deque, so descriptors handed out stay where they are

private:
    // Connects to the server of `cServer_`, asking for a password when the server wants one and
    // libpq's own places give none, and offering Retry when it cannot be reached or refuses the
    // login; false when the user gives up (after the message saying why).
    bool connectServer();
    // Names the file's foreign objects (foreignObjects) in a warning; nothing on a server.
    void warnOfForeignObjects() const;
};

// The message that names a register's foreign objects (as foreignObjects gives them, at least
// one) for the user, at start and in the register's check.
std::string foreignObjectsMessage(const std::vector<std::string>& named);

// Connects to a database server (a readable target without a password), asking for the
// password, typed unseen, when the server wants one that libpq's own places do not give. When the
// server cannot be reached or refuses the login its words are shown: with Retry and `retryText`
// under them (a password refused is then asked for again), or alone when `retryText` is "". None
// when the user gives up, or after the message without Retry.
DbConnection connectToServer(const ServerTarget& server, const std::string& title, const std::string& retryText);

// Normalises one table's field descriptors: captions, read-only and grid flags, every rule
// turned into a callable (a rule text that does not compile is reported, naming table and
// field, and the field keeps only the not-empty test of a required field), and every action text
// compiled (one that does not compile is reported the same way, once, and the field has no such
// action).
void TABLE_CHECK(TableDesc& table);

// Issues the CREATE TABLE statement of the table and its index statements; fills `aPrimaryKey`
// from the field flags when neither a key nor a unique list was registered. A statement SQLite
// finds wrong (a column the file lacks) is shown as MISCSQL shows it, and the rest go on; when the
// file is locked by another program or refuses the write (a full disk), it stops there and gives
// the error unshown, so that the caller tells the user once.
// `tables` are the dictionary's, for the references of columns that hold another table's key
// (FieldDesc::cRefTable); without them no reference is made.
std::optional<SqlError> TABLE_CREATE(SqlConnection* db, TableDesc& table,
                                     const std::deque<TableDesc>* tables = nullptr);

// The CREATE INDEX statement of an index of the table, for the dialect; on a server the index also
// holds the table's one key column `key`, as SQLite's indexes hold the row's key.
std::string indexStatement(const std::string& cTable, const IndexDesc& index, Dialect dialect,
                           const std::vector<std::string>& key = {});

// The CREATE TABLE statement of a table, for the dialect, and the key column names gathered from
// its fields; with the dictionary's `tables`, each column's reference to the table whose key it holds.
std::string createTableStatement(const TableDesc& table, Dialect dialect, std::vector<std::string>& keyColumns,
                                 const std::deque<TableDesc>* tables = nullptr);

// True when the field's column, as its CREATE TABLE statement declares it, keeps every value it is
// given as text (SQLite's text affinity: a number written to it is stored as its digits), so
// that its values sort as texts do, byte by byte. False for the other affinities, where numbers
// are stored as numbers and sort before every text.
bool storesAsText(const FieldDesc& field);

} // namespace reg
