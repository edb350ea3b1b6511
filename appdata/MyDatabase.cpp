// The application's dictionary and the record operations on it.
#include "appdata/MyDatabase.h"

#include "appdata/Audit.h"
#include "appdata/BackgroundCheck.h"
#include "appdata/Passwords.h"
#include "appdata/Roles.h"
#include "appdata/Schema.h"
#include "core/Kit.h"
#include "dictionary/FieldTypes.h"
#include "util/Rotinas.h"

#include <functional>
#include <map>
#include <memory>

namespace reg {

namespace {

std::unique_ptr<DSQLite> gDatabase;

// The record last read into a table's buffer, as it was in the file: the condition naming it
// (its key, as the buffer gives it), each stored field's value, and an SQL expression equal to
// exactly what the file held (texts by their bytes, so that neither a text read as Latin-1 nor a
// date with a time of day is compared as something else). An Update writes only the fields that
// differ from it, and only while the file still holds them as read.
struct ReadRecord {
    std::string condition;
    List values;
    std::vector<std::string> stored;
};
std::map<std::string, ReadRecord> gRead;

// A password field whose value is still the typed text (a file from before hashing): it is
// written again, as its hash, even when nothing else changed.
bool passwordInClear(const FieldDesc& f) {
    return f.lPassword && f.xValue.isText() && !isBlankText(f.xValue.text()) && !isPasswordHash(f.xValue.text());
}

// The key of the record last inserted by a record operation, and that of the audit entry appended
// after it (see lastInsertedRowid).
std::int64_t gRecordRowid = 0;
std::int64_t gEntryRowid = 0;

const char* const kChangedElsewhere = REG_TR_NOOP(
    "Messages", "This record was changed or removed by someone else since you opened it, so your changes were not "
                "saved.\nCancel, open the record again to see it as it is now, and make your changes there.");
const char* const kRemovedElsewhere = REG_TR_NOOP(
    "Messages", "This record was removed by someone else since you opened it: there was nothing left to delete.");

// A save that failed, naming the table; what the database said goes behind the details.
} // namespace

const char* const kNoLongerThere =
    REG_TR_NOOP("Messages", "This record is no longer in the register: someone else removed it.");

namespace {

std::string failedRecording(const std::string& table) {
    return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "Failed Recording Registry:\nTable %1"), table);
}

} // namespace

const char* const kAnonymousName = "Anonimizado";

const char* const kRegisterFileName = "KAVET_Idosos.Sqlite";

namespace {

RegisterTarget gTarget;

} // namespace

void setRegisterTarget(const RegisterTarget& target) {
    gTarget = target;
}

const RegisterTarget& registerTarget() {
    return gTarget;
}

bool registerOnServer() {
    return gTarget.kind == RegisterTarget::Server;
}

std::string registerFileName() {
    return gTarget.kind == RegisterTarget::File ? gTarget.fileName : kRegisterFileName;
}

namespace {
std::function<void(DSQLite&)> gTestTables;
} // namespace

void setTestTables(std::function<void(DSQLite&)> add) {
    gTestTables = std::move(add);
}

DSQLite* MYDATABASE() {
    if (gDatabase)
        return gDatabase.get();
    auto d = std::make_unique<DSQLite>(registerFileName());
    if (registerOnServer())
        d->cServer_ = gTarget.server;
    registerSchema(*d);
    if (gTestTables)
        gTestTables(*d);
    d->_Start();
    if (!d->oDb_)
        return nullptr; // the program has been told to end; no half-built dictionary is kept
    gDatabase = std::move(d);
    // A register from before roles: its users keep everything they could do.
    giveRolesToUsersFromBefore();
    return gDatabase.get();
}

bool registerOpen() {
    return gDatabase != nullptr;
}

void resetMyDatabaseForTests() {
    gDatabase.reset();
    gRead.clear();
    // A role is the register's: read again from the register opened next (a restore resumes it).
    endRoleSession();
}

Dialect registerDialect() {
    DSQLite* d = MYDATABASE();
    return d ? d->dialect() : Dialect::Sqlite;
}

// --- Lookups ---------------------------------------------------------------------------------

TableDesc* MYDB_GETTABLE(const std::string& table) {
    DSQLite* d = MYDATABASE();
    TableDesc* t = d ? d->_GetTable(table) : nullptr;
    if (!t)
        msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "Tabela %1 não Encontrada!"), table));
    return t;
}

FieldList* MYDB_TABSTRUCT(const std::string& table) {
    DSQLite* d = MYDATABASE();
    TableDesc* t = d ? d->_GetTable(table) : nullptr;
    return t ? &t->aFields : nullptr;
}

FieldDesc* MYDB_TABFIELD(FieldList& fields, const std::string& field) {
    for (FieldDesc& f : fields)
        if (equalsIgnoreCase(f.cName, field))
            return &f;
    return nullptr;
}

FieldDesc* MYDB_TABFIELD(const std::string& table, const std::string& field) {
    FieldList* fields = MYDB_TABSTRUCT(table);
    return fields ? MYDB_TABFIELD(*fields, field) : nullptr;
}

Value MYDB_TABFIELD(FieldList& fields, const std::string& field, int member) {
    FieldDesc* f = MYDB_TABFIELD(fields, field);
    return f ? f->member(member) : Value{};
}

Value MYDB_TABFIELD(const std::string& table, const std::string& field, int member) {
    FieldDesc* f = MYDB_TABFIELD(table, field);
    return f ? f->member(member) : Value{};
}

namespace {

Value exchangeValue(FieldDesc* f, const Value& newValue) {
    if (!f)
        return {};
    Value old = f->xValue;
    if (!newValue.isNone())
        f->xValue = newValue;
    return old;
}

} // namespace

Value MYDB_FIELDVALUE(FieldList& fields, const std::string& field, const Value& newValue) {
    return exchangeValue(MYDB_TABFIELD(fields, field), newValue);
}

Value MYDB_FIELDVALUE(const std::string& table, const std::string& field, const Value& newValue) {
    return exchangeValue(MYDB_TABFIELD(table, field), newValue);
}

// --- Statements ------------------------------------------------------------------------------

std::optional<RowList> MYDB_SELECT(const std::string& table, const std::string& columns, const std::string& condition,
                                   const std::string& ordering, const RowProgress& progress) {
    std::string q =
        "SELECT " + (columns.empty() ? std::string("*") : columns) + " FROM " + sqlName(table, registerDialect());
    if (!isBlankText(condition))
        q += " WHERE " + condition;
    if (!ordering.empty())
        q += " ORDER BY " + ordering;
    return MYDB_EXECQUERY(q, progress);
}

std::optional<RowList> MYDB_EXECQUERY(const std::string& query, const RowProgress& progress) {
    DSQLite* d = MYDATABASE();
    SqlConnection* db = d ? d->oDb_.get() : nullptr;
    std::string q = query;
    if (!q.ends_with(";"))
        q += ";";
    // Inside a transaction already open (a caller's own), the query simply joins it.
    const bool joins = !db || inTransaction(db);
    const bool own = !joins && MISCSQL(db, "begin transaction");
    if (!joins && !own && connectionLost(db))
        return std::nullopt; // told once; the query would only say it again
    std::optional<RowList> rows = SQL(db, q, progress);
    if (own)
        commitSql(db);
    return rows;
}

std::optional<size_t> MYDB_COUNT(const std::string& table) {
    std::optional<RowList> rows = MYDB_SELECT(table);
    if (!rows)
        return std::nullopt;
    return rows->size();
}

bool MYDB_WRITE(const std::string& table, const std::string& statement) {
    DSQLite* d = MYDATABASE();
    bool ok = MISCSQL(d ? d->oDb_.get() : nullptr, statement);
    // A damaged register is told by the save itself, in words of what to do (FormLogic).
    if (!ok && !connectionLost(d ? d->oDb_.get() : nullptr) && !registerDamaged())
        msgStop(failedRecording(table), "", statement);
    return ok;
}

std::string MYDB_MOUNTWHERE(const std::string& table) {
    DSQLite* d = MYDATABASE();
    TableDesc* t = d ? d->_GetTable(table) : nullptr;
    if (!t)
        return "";
    std::string where;
    for (const FieldDesc& f : t->aFields) {
        bool take = false;
        if (t->aPrimaryKey.empty())
            take = !f.lVirtual;
        else
            for (const std::string& k : t->aPrimaryKey)
                take = take || equalsIgnoreCase(k, f.cName);
        if (take) {
            if (!where.empty())
                where += " and ";
            where += f.cName + "=" + C2SQL(f.xValue, d->dialect());
        }
    }
    return where;
}

std::vector<std::string> uniqueColumnsOf(const std::string& table) {
    std::vector<std::string> columns;
    const Dialect dialect = registerDialect();
    const std::optional<RowList> rows = MYDB_EXECQUERY(
        dialect == Dialect::Postgres
            ? "SELECT a.attname::text FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = "
              "i.indkey[0] WHERE i.indrelid = to_regclass(" +
                  C2SQL(Value{sqlName(table, dialect)}, dialect) +
                  ") AND i.indisunique AND NOT i.indisprimary AND i.indnkeyatts = 1"
            : "SELECT min(ii.name) FROM pragma_index_list(" + C2SQL(table, dialect) +
                  ") AS il, pragma_index_info(il.name) AS ii " +
                  "WHERE il.\"unique\" = 1 AND il.origin <> 'pk' GROUP BY il.name HAVING count(*) = 1");
    if (rows)
        for (size_t r = 0; r < rows->size(); ++r)
            columns.push_back(SQL2STRING(rows->value(r, 0)));
    return columns;
}

std::string recordHolding(const std::string& table, const std::string& column, const Value& value,
                          const std::string& excluding) {
    TableDesc* t = MYDB_GETTABLE(table);
    if (!t)
        return "";
    const Dialect dialect = registerDialect();
    std::vector<std::string> keys = t->aPrimaryKey;
    if (keys.empty())
        keys = {sqlStorageOrder(dialect)};
    std::string select;
    for (const std::string& k : keys)
        select += (select.empty() ? "" : ", ") + k;
    std::string where = column + "=" + C2SQL(value, dialect);
    if (!excluding.empty())
        where += " AND NOT (" + excluding + ")";
    const std::optional<RowList> rows = MYDB_SELECT(table, select, where);
    if (!rows || rows->empty())
        return "";
    // The key by the caption the clerk knows it by on the screens, never by its column's name.
    std::string holder;
    for (size_t k = 0; k < keys.size(); ++k) {
        const FieldDesc* f = MYDB_TABFIELD(t->aFields, keys[k]);
        const std::string caption = f && !f->cLabel.empty() ? dictionaryText(f->cLabel) : keys[k];
        holder += (k ? ", " : "") + caption + " " + SQL2STRING(rows->value(0, k));
    }
    return holder;
}

bool MYDB_WHEREDELETE(const std::string& table, const std::string& condition) {
    // The trail is appended to, never taken from: no path of the program deletes an entry.
    if (table == kAuditTable) {
        tellNotAllowed();
        return false;
    }
    std::string where = isBlankText(condition) ? MYDB_MOUNTWHERE(table) : condition;
    bool ok = false;
    if (where.empty()) {
        where = "Lack WHERE clause";
    } else {
        DSQLite* d = MYDATABASE();
        SqlConnection* db = d ? d->oDb_.get() : nullptr;
        ok = MISCSQL(db, "DELETE FROM " + sqlName(table, d->dialect()) + " WHERE " + where);
        if (ok && changedRows(db) == 0) {
            msgStop(kRemovedElsewhere, REG_TR_NOOP("Messages", "Attention"));
            return false;
        }
    }
    if (!ok)
        msgStop(
            translatedWith(kMessageContext, REG_TR_NOOP("Messages", "Failed Deleting Registration:\nTable %1"), table),
            "", where);
    return ok;
}

namespace {

Value defaultOf(const FieldDesc& f) {
    if (f.xDefault.isCallable())
        return f.xDefault.call();
    if (!f.xDefault.isNone())
        return f.xDefault;
    return fieldTypeOf(f.cType).emptyValue();
}

// Loads the first row of the condition into the buffer, each column into the field of its own
// name, so a file whose columns differ in order or number from the dictionary still loads
// every field right. A column the file lacks is an SQL error, and nothing is loaded.
bool readRecord(TableDesc& t, const std::string& condition) {
    const Dialect dialect = registerDialect();
    std::string columns, asStored;
    std::vector<FieldDesc*> stored;
    for (FieldDesc& f : t.aFields) {
        if (f.lVirtual)
            continue;
        if (!columns.empty())
            columns += ",";
        columns += f.cName;
        asStored += ',';
        asStored += sqlStoredLiteral(f.cName, dialect);
        stored.push_back(&f);
    }
    gRead.erase(t.cTable);
    std::optional<RowList> rows = MYDB_SELECT(t.cTable, columns + asStored, condition);
    if (!rows || rows->empty())
        return false;
    ReadRecord read;
    for (size_t c = 0; c < stored.size(); ++c) {
        stored[c]->xValue = rows->value(0, c);
        read.values.push_back(stored[c]->xValue);
        read.stored.emplace_back(rows->textView(0, stored.size() + c));
    }
    read.condition = MYDB_MOUNTWHERE(t.cTable);
    gRead[t.cTable] = std::move(read);
    return true;
}

// The literal a field is written with. A password goes in as its hash, unless it already is one
// (a record read back and written again); `ok` turns false when it cannot be hashed.
std::string storedLiteral(const FieldDesc& f, Dialect dialect, bool& ok) {
    if (!f.lPassword || !f.xValue.isText() || isBlankText(f.xValue.text()) || isPasswordHash(f.xValue.text()))
        return C2SQL(f.xValue, dialect);
    const std::string hash = hashPassword(f.xValue.text());
    ok = ok && !hash.empty();
    return C2SQL(Value{hash}, dialect);
}

} // namespace

namespace {

// A password that cannot be hashed is not stored at all, rather than stored as typed.
bool writeHashed(const std::string& table, const std::string& statement, bool hashed) {
    if (hashed)
        return MYDB_WRITE(table, statement);
    msgStop(failedRecording(table), "", statement);
    return false;
}

bool updateRecord(const std::string& table, const TableDesc& t, const std::string& condition) {
    // On the record last read, only what changed is written, and only while the file still
    // holds it as read (in the same statement): a change saved meanwhile by another program
    // is never overwritten, and a field nobody touched is never rewritten.
    auto read = gRead.find(table);
    const ReadRecord* was = read != gRead.end() && read->second.condition == condition ? &read->second : nullptr;
    const Dialect dialect = registerDialect();
    bool hashed = true;
    std::string assignments, unchanged;
    size_t k = 0;
    for (const FieldDesc& f : t.aFields) {
        if (f.lVirtual)
            continue;
        const size_t i = k++;
        // A password still stored as typed (an older file) is written, as its hash.
        if (was && i < was->values.size() && f.xValue == was->values[i] && !passwordInClear(f))
            continue;
        assignments += f.cName + "=" + storedLiteral(f, dialect, hashed) + ",";
        if (was && i < was->stored.size())
            unchanged += " AND " + sqlSameAs(f.cName, was->stored[i], dialect);
    }
    if (assignments.empty())
        return true;
    assignments.pop_back();
    const std::string where = unchanged.empty() ? condition : "(" + condition + ")" + unchanged;
    if (!writeHashed(table, "UPDATE " + sqlName(table, dialect) + " SET " + assignments + " WHERE " + where + ";",
                     hashed))
        return false;
    if (changedRows(MYDATABASE()->oDb_.get()) == 0) {
        msgStop(kChangedElsewhere, REG_TR_NOOP("Messages", "Attention"));
        return false;
    }
    gRead.erase(table); // what the file now holds is no longer what was read
    return true;
}

// Whether the register's table numbers its records itself, as the dictionary's key says it does.
// A table rebuilt without its key (by a newer program, or another one) still takes an insert, but
// the record gets no key: it could never be found or changed again, so it must not be stored. On
// the SQLite file the key must be the table's row id; on a server its column must take its value
// from a sequence (a default or an identity). When the server cannot be asked, the insert itself
// tells what is wrong.
bool numbersKey(const TableDesc& t) {
    DSQLite* d = MYDATABASE();
    if (!d || !d->oDb_)
        return true;
    SqlConnection* db = d->oDb_.get();
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return s;
    };
    for (const FieldDesc& f : t.aFields) {
        if (!f.lPrimaryKey || !f.lAutoInc)
            continue;
        if (db->dialect() == Dialect::Sqlite) {
            if (!isRowidAlias(db, t.cTable, f.cName))
                return false;
            continue;
        }
        std::optional<SqlError> error;
        const std::optional<RowList> rows = db->query(
            "SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = " +
                C2SQL(Value{lower(t.cTable)}, Dialect::Postgres) +
                " AND column_name = " + C2SQL(Value{lower(f.cName)}, Dialect::Postgres) +
                " AND (column_default LIKE 'nextval(%' OR is_identity = 'YES')",
            {}, error);
        if (rows && !error && rows->size() == 1 && countAt(*rows, 0, 0) == 0)
            return false;
    }
    return true;
}

bool insertRecord(const std::string& table, const TableDesc& t) {
    if (!numbersKey(t)) {
        msgStop(translatedWith(
                    kMessageContext,
                    registerDialect() == Dialect::Sqlite
                        ? REG_TR_NOOP("Messages",
                                      "The record was not saved: the table %1 in the register file has no key to "
                                      "number its records with, so the record could not be found again. The file is "
                                      "not a register of this program, or is from another version of it.")
                        : REG_TR_NOOP("Messages",
                                      "The record was not saved: the table %1 in the register's database has no key "
                                      "to number its records with, so the record could not be found again. The "
                                      "database is not a register of this program, or is from another version of it."),
                    table),
                REG_TR_NOOP("Messages", "Attention"));
        return false;
    }
    const Dialect dialect = registerDialect();
    bool hashed = true;
    std::string columns = "(", values = "(";
    for (const FieldDesc& f : t.aFields) {
        if (f.lVirtual || (f.lPrimaryKey && f.lAutoInc))
            continue;
        columns += f.cName + ",";
        values += storedLiteral(f, dialect, hashed) + ",";
    }
    columns.back() = ')';
    values.back() = ')';
    return writeHashed(table, "INSERT INTO " + sqlName(table, dialect) + columns + " VALUES " + values + ";", hashed);
}

} // namespace

namespace {

const char* const kUsers = "User";

// Runs the work as one transaction of the register's connection: all of it is stored, or none. Inside
// a transaction the caller has open already, the work is a savepoint of it, so that a failure takes
// back this work alone and the caller's own commit decides the rest. False, after the rollback, when
// the work fails or its commit does (both told where they happen).
bool inOneTransaction(const std::string& table, const std::function<bool()>& work) {
    DSQLite* d = MYDATABASE();
    SqlConnection* db = d ? d->oDb_.get() : nullptr;
    if (!db)
        return work();
    const bool joins = inTransaction(db);
    // On the file the write lock is taken at the start, waiting for another program's as any write
    // does: a transaction that has read first could not wait for it (SQLite refuses at once, to
    // keep two readers from waiting for each other).
    const char* const begin = db->dialect() == Dialect::Sqlite ? "begin immediate transaction" : "begin transaction";
    // A transaction that cannot start or end is a save that failed, told as a statement's failure is.
    const auto failed = [&](const char* statement) {
        if (!connectionLost(db) && !registerDamaged())
            msgStop(failedRecording(table), "", statement);
        return false;
    };
    if (!MISCSQL(db, joins ? "savepoint record_operation" : begin))
        return failed(begin);
    if (!work()) {
        if (inTransaction(db))
            tryMiscSql(db, joins ? "rollback to savepoint record_operation; release savepoint record_operation"
                                 : "rollback transaction");
        return false;
    }
    if (joins)
        return MISCSQL(db, "release savepoint record_operation") || failed("release savepoint record_operation");
    return commitSql(db) || failed("commit transaction");
}

std::string textIn(const FieldList& fields, const char* name) {
    for (const FieldDesc& f : fields)
        if (f.cName == name)
            return f.xValue.isText() ? f.xValue.text() : std::string();
    return "";
}

Role roleIn(const FieldList& fields) {
    for (const FieldDesc& f : fields)
        if (f.cName == "Role" && f.xValue.isNumber())
            return roleOfNumber(static_cast<long long>(f.xValue.num()));
    return Role::Reader;
}

// The user a record operation's condition names, as stored; none when no row answers it (or the
// query failed, after its message).
std::optional<std::string> userNamedBy(const std::string& condition) {
    const std::optional<RowList> rows = MYDB_SELECT(kUsers, "Login", condition);
    if (!rows || rows->empty())
        return std::nullopt;
    return SQL2STRING(rows->value(0, 0));
}

// The number of users who are Administrators; none after a failed query.
std::optional<std::int64_t> administrators() {
    const Dialect dialect = registerDialect();
    const std::optional<RowList> rows =
        MYDB_EXECQUERY("SELECT count(*) FROM " + sqlName(kRoleTable, dialect) +
                       " WHERE Role = " + std::to_string(static_cast<int>(Role::Administrator)) +
                       " AND Login IN (SELECT Login FROM " + sqlName(kUsers, dialect) + ")");
    if (!rows || rows->empty())
        return std::nullopt;
    return countAt(*rows, 0, 0);
}

// Whether taking `login` out of the Administrators (a change of role, a deletion) leaves none: a
// register without one could never have its users managed again. True, after a stop message, when
// it would (or cannot be told).
bool lastAdministratorWouldGo(const std::string& login) {
    if (storedRoleOf(login) != Role::Administrator)
        return false;
    const std::optional<std::int64_t> n = administrators();
    if (n && *n > 1)
        return false;
    if (n)
        msgStop(REG_TR_NOOP("Messages", "The register must keep at least one administrator."),
                REG_TR_NOOP("Messages", "Attention"));
    return true;
}

// A user's save or deletion with its role: the User row (as for any table) and the user's row of
// User_Role, in one transaction. The first user of an empty register is an Administrator whatever
// the form says; the last Administrator keeps the role.
bool writeUser(Operation operation, TableDesc& t, const std::string& condition) {
    const Dialect dialect = registerDialect();
    const std::string roles = sqlName(kRoleTable, dialect);
    std::optional<std::string> was;
    if (operation != Operation::Insert) {
        was = userNamedBy(isBlankText(condition) ? MYDB_MOUNTWHERE(kUsers) : condition);
        if (!was) {
            msgStop(operation == Operation::Update ? kChangedElsewhere : kRemovedElsewhere,
                    REG_TR_NOOP("Messages", "Attention"));
            return false;
        }
    }
    Role role = roleIn(t.aFields);
    if (operation == Operation::Insert) {
        const std::optional<size_t> users = MYDB_COUNT(kUsers);
        if (!users)
            return false;
        if (*users == 0) {
            role = Role::Administrator;
            MYDB_FIELDVALUE(t.aFields, "Role", Value{static_cast<int>(role)}); // as stored, for its entry
        }
    } else if ((operation == Operation::Delete || role != Role::Administrator) && lastAdministratorWouldGo(*was)) {
        return false;
    }
    const bool stored = operation == Operation::Insert   ? insertRecord(kUsers, t)
                        : operation == Operation::Update ? updateRecord(kUsers, t, condition)
                                                         : MYDB_WHEREDELETE(kUsers, condition);
    if (!stored)
        return false;
    std::string others = was ? C2SQL(Value{*was}, dialect) : std::string();
    const std::string login = textIn(t.aFields, "Login");
    if (operation != Operation::Delete)
        others += (others.empty() ? "" : ",") + C2SQL(Value{login}, dialect);
    if (!MYDB_WRITE(kRoleTable, "DELETE FROM " + roles + " WHERE Login IN (" + others + ");"))
        return false;
    if (operation == Operation::Delete)
        return true;
    return MYDB_WRITE(kRoleTable, "INSERT INTO " + roles + " (Login, Role) VALUES (" + C2SQL(Value{login}, dialect) +
                                      "," + std::to_string(static_cast<int>(role)) + ");");
}

// Whether the operation is the session's user changing their own password (a password from before
// the rule is replaced at the login), which every role may do: the record the condition names is
// the user's own, under the same name and with the same role.
bool ownPasswordChange(Operation operation, const std::string& table, const TableDesc& t,
                       const std::string& condition) {
    const std::string user = sessionUser();
    if (operation != Operation::Update || table != kUsers || user.empty() || textIn(t.aFields, "Login") != user)
        return false;
    const std::optional<std::string> named = userNamedBy(isBlankText(condition) ? MYDB_MOUNTWHERE(kUsers) : condition);
    return named && *named == user && roleIn(t.aFields) == storedRoleOf(user);
}

// Whether an Update of the record last read would write nothing (every stored field as read, no
// password still in clear): it then runs no statement at all, not even its transaction's. A user's
// role is not in what was read, so a user's save always runs.
bool changesNothing(const std::string& table, const TableDesc& t, const std::string& condition) {
    const auto read = gRead.find(table);
    if (table == kUsers || read == gRead.end() || read->second.condition != condition)
        return false;
    size_t k = 0;
    for (const FieldDesc& f : t.aFields) {
        if (f.lVirtual)
            continue;
        const size_t i = k++;
        if (i >= read->second.values.size() || !(f.xValue == read->second.values[i]) || passwordInClear(f))
            return false;
    }
    return true;
}

// The stored fields' values of the record the condition names, as the register holds them now, in
// the order of the table's stored fields; none when no row answers it (or the query failed).
std::optional<List> storedValues(const TableDesc& t, const std::string& condition) {
    std::string columns;
    for (const FieldDesc& f : t.aFields)
        if (!f.lVirtual)
            columns += (columns.empty() ? "" : ",") + f.cName;
    const std::optional<RowList> rows = MYDB_SELECT(t.cTable, columns, condition);
    if (!rows || rows->empty())
        return std::nullopt;
    List values;
    for (size_t c = 0; c < rows->columnCount(); ++c)
        values.push_back(rows->value(0, c));
    return values;
}

// A record's insert, change or deletion with its entry in the audit trail, in one transaction: the
// change is never stored without its entry, nor the entry without the change. A change that writes
// nothing gets no entry.
bool writeAudited(Operation operation, const std::string& table, TableDesc& t, const std::string& condition) {
    const bool users = table == kUsers;
    const std::vector<std::string> alsoVirtual = users ? std::vector<std::string>{"Role"} : std::vector<std::string>{};
    return inOneTransaction(table, [&] {
        std::optional<List> before;
        List roleBefore;
        if (operation != Operation::Insert) {
            before = storedValues(t, isBlankText(condition) ? MYDB_MOUNTWHERE(table) : condition);
            if (users && before && !before->empty())
                roleBefore.push_back(Value{static_cast<int>(storedRoleOf(SQL2STRING(before->front())))});
        }
        const bool stored = users                            ? writeUser(operation, t, condition)
                            : operation == Operation::Insert ? insertRecord(table, t)
                            : operation == Operation::Update ? updateRecord(table, t, condition)
                                                             : MYDB_WHEREDELETE(table, condition);
        if (!stored)
            return false;
        switch (operation) {
        case Operation::Insert: {
            const bool numbered = !t.aPrimaryKey.empty() && MYDB_TABFIELD(t.aFields, t.aPrimaryKey.front()) &&
                                  MYDB_TABFIELD(t.aFields, t.aPrimaryKey.front())->lAutoInc;
            SqlConnection* db = MYDATABASE()->oDb_.get();
            const std::int64_t record = db->lastInsertId();
            if (!appendAudit(AuditAction::Insert, table, numbered ? std::to_string(record) : auditKey(t),
                             insertDetails(t, alsoVirtual)))
                return false;
            gRecordRowid = record;
            gEntryRowid = db->lastInsertId();
            return true;
        }
        case Operation::Update: {
            const std::string details = before ? changeDetails(t, *before, alsoVirtual, roleBefore) : "";
            return details.empty() || appendAudit(AuditAction::Change, table, auditKey(t), details);
        }
        default:
            return appendAudit(AuditAction::Delete, table, auditKey(t), before ? deleteDetails(t, *before) : "");
        }
    });
}

// A write under the table's own rule (RecordRules::beforeWrite), when it has one: the rule decides
// inside the write's transaction, so that what it counted is still so when the record is stored (on
// the file no other program writes in between), and what it says is told after the transaction, so
// that no message holds the register while it is on the screen.
bool writeRuled(Operation operation, const std::string& table, TableDesc& t, const std::string& condition) {
    if (operation == Operation::Delete || !t.rules.beforeWrite)
        return writeAudited(operation, table, t, condition);
    RecordRules::WriteRuling ruling;
    const bool stored = inOneTransaction(table, [&] {
        ruling = t.rules.beforeWrite(operation == Operation::Update, t.aFields);
        return !ruling.refused && writeAudited(operation, table, t, condition);
    });
    if (ruling.refused && !ruling.refusal.empty())
        msgStop(ruling.refusal, REG_TR_NOOP("Messages", "Attention"));
    else if (stored && !ruling.note.empty())
        msgInfo(ruling.note, REG_TR_NOOP("Messages", "Attention"));
    return stored;
}

// The value anonymising gives a field; the record's key makes the neutral name.
Value anonymousValue(const FieldDesc& f, const std::string& key) {
    switch (f.eAnonymised) {
    case Anonymised::Kept:
        break;
    case Anonymised::Emptied:
        return fieldTypeOf(f.cType).emptyValue();
    case Anonymised::Defaulted:
        return defaultOf(f);
    case Anonymised::YearOnly:
        if (f.xValue.isDate() && !f.xValue.date().isEmpty())
            return Value{Date::fromYmd(f.xValue.date().year(), 1, 1)};
        break;
    case Anonymised::NeutralName:
        return Value{std::string(kAnonymousName) + " " + key};
    }
    return f.xValue;
}

// A record anonymised, in one transaction with everything that goes with it: its personal fields
// replaced (only while the register still holds them as read, as any change), the personal values
// taken out of its entries in the trail, the rows about it that go with it removed, and the entry
// that says so (naming the fields replaced, not their values).
bool anonymiseAudited(const std::string& table, TableDesc& t, const std::string& condition) {
    return inOneTransaction(table, [&] {
        if (!readRecord(t, isBlankText(condition) ? MYDB_MOUNTWHERE(table) : condition)) {
            msgStop(kNoLongerThere, REG_TR_NOOP("Messages", "Attention"));
            return false;
        }
        const List before = gRead[table].values;
        const std::string key = auditKey(t);
        for (FieldDesc& f : t.aFields)
            if (!f.lVirtual)
                f.xValue = anonymousValue(f, key);
        if (!updateRecord(table, t, MYDB_MOUNTWHERE(table)) || !forgetAuditValues(table, key))
            return false;
        const FieldDesc* keyField = t.aPrimaryKey.empty() ? nullptr : MYDB_TABFIELD(t.aFields, t.aPrimaryKey.front());
        const Dialect dialect = registerDialect();
        for (const TableDesc& other : MYDATABASE()->aTables) {
            if (!keyField || other.cOwnerTable != table || !other.lRemovedOnAnonymise)
                continue;
            // Their entries forget their values as the record's do: they were about the person too.
            const std::string about = other.cOwnerField + " = " + C2SQL(keyField->xValue, dialect);
            std::string keys;
            for (const std::string& k : other.aPrimaryKey)
                keys += (keys.empty() ? "" : ", ") + k;
            const std::optional<RowList> rows = MYDB_SELECT(other.cTable, keys, about);
            if (!rows)
                return false;
            for (size_t r = 0; r < rows->size(); ++r) {
                std::string rowKey;
                for (size_t c = 0; c < rows->columnCount(); ++c)
                    rowKey += (c ? ", " : "") + std::string(trimView(SQL2STRING(rows->value(r, c))));
                if (!forgetAuditValues(other.cTable, rowKey))
                    return false;
            }
            if (!MYDB_WRITE(other.cTable, "DELETE FROM " + sqlName(other.cTable, dialect) + " WHERE " + about + ";"))
                return false;
        }
        return appendAudit(AuditAction::Anonymise, table, key, anonymisedDetails(t, before));
    });
}

} // namespace

std::string namingRecordsOf(const std::string& table, const std::string& condition) {
    DSQLite* d = MYDATABASE();
    TableDesc* t = MYDB_GETTABLE(table);
    if (!d || !t)
        return "";
    const FieldDesc* key = nullptr;
    for (const FieldDesc& f : t->aFields)
        if (f.lPrimaryKey)
            key = &f;
    if (!key)
        return "";
    // One statement counts them all, and none is run for a table nothing names.
    const Dialect dialect = registerDialect();
    const std::string self = sqlName(table, dialect);
    std::string counts;
    std::vector<const TableDesc*> naming;
    for (const TableDesc& other : d->aTables)
        for (const FieldDesc& f : other.aFields)
            if (f.cRefTable == table) {
                counts += std::string(counts.empty() ? "" : ", ") + "(SELECT count(*) FROM " +
                          sqlName(other.cTable, dialect) + " WHERE " + f.cName + " = " + self + "." + key->cName + ")";
                naming.push_back(&other);
            }
    if (naming.empty())
        return "";
    const std::optional<RowList> n = MYDB_EXECQUERY("SELECT " + counts + " FROM " + self + " WHERE " +
                                                    (isBlankText(condition) ? MYDB_MOUNTWHERE(table) : condition));
    if (!n || n->empty())
        return "";
    std::string named;
    for (size_t c = 0; c < naming.size(); ++c)
        if (const std::int64_t count = countAt(*n, 0, c); count > 0)
            named += (named.empty() ? "" : "; ") +
                     dictionaryText(naming[c]->cTitle.empty() ? naming[c]->cTable : naming[c]->cTitle) + ": " +
                     std::to_string(count);
    return named;
}

bool refusedWhileNamed(const std::string& table, const std::string& condition) {
    const std::string named = namingRecordsOf(table, condition);
    if (named.empty())
        return false;
    const TableDesc* t = MYDB_GETTABLE(table);
    msgStop(translatedWith(kMessageContext,
                           t && keepsPeople(*t)
                               ? REG_TR_NOOP("Messages", "This person cannot be deleted: other records still refer to "
                                                         "them (%1).\nMake the record inactive instead, or have an "
                                                         "administrator anonymise it, which keeps the programme's "
                                                         "numbers.")
                               : REG_TR_NOOP("Messages", "This record cannot be deleted: other records still refer to "
                                                         "it (%1).\nEnd or delete those first."),
                           named),
            REG_TR_NOOP("Messages", "Attention"));
    return true;
}

bool writeInOneTransaction(const std::string& table, const std::string& statements) {
    return inOneTransaction(table, [&] { return MYDB_WRITE(table, statements); });
}

bool workInOneTransaction(const std::string& table, const std::function<bool()>& work) {
    return inOneTransaction(table, work);
}

std::int64_t lastInsertedRowid() {
    DSQLite* d = MYDATABASE();
    const std::int64_t id = d && d->oDb_ ? d->oDb_->lastInsertId() : 0;
    // The entry an insert appends to the audit trail comes after the record, and is not what a
    // caller asks for: the record's key is.
    return id != 0 && id == gEntryRowid ? gRecordRowid : id;
}

bool recordOperation(Operation operation, const std::string& table, const std::string& condition) {
    TableDesc* t = MYDB_GETTABLE(table);
    if (!t)
        return false;
    switch (operation) {
    case Operation::Start:
        for (FieldDesc& f : t->aFields)
            f.xValue = defaultOf(f);
        return true;
    case Operation::Read:
        if (!readRecord(*t, condition))
            return false;
        if (table == kUsers)
            MYDB_FIELDVALUE(t->aFields, "Role", Value{static_cast<int>(storedRoleOf(textIn(t->aFields, "Login")))});
        return true;
    case Operation::Insert:
    case Operation::Update:
    case Operation::Delete:
        // Below every screen: a command the session's role lacks is refused here too.
        if (!mayWriteRecord(operation, table) && !ownPasswordChange(operation, table, *t, condition)) {
            tellNotAllowed();
            return false;
        }
        if (operation == Operation::Update && changesNothing(table, *t, condition))
            return true;
        // Nothing is ever left naming a record that is gone (the register refuses it too).
        if (operation == Operation::Delete && refusedWhileNamed(table, condition))
            return false;
        return writeRuled(operation, table, *t, condition);
    case Operation::Anonymise:
        if (!keepsPeople(*t))
            return true; // nothing of it is personal: there is nothing to replace
        if (!mayWriteRecord(operation, table)) {
            tellNotAllowed();
            return false;
        }
        return anonymiseAudited(table, *t, condition);
    case Operation::Refresh:
    case Operation::Search:
    case Operation::Other:
        break;
    }
    return true;
}

bool MYDB_OPERATION(const std::string& operation, const std::string& table, const std::string& condition) {
    return recordOperation(operation.empty() ? Operation::Start : operationOf(operation), table, condition);
}

} // namespace reg
