// The data dictionary and its preparation: descriptor registration, normalisation, and the
// CREATE statements that make the database match the dictionary where it is missing.
#include "dictionary/DSQLite.h"

#include "dictionary/FieldTypes.h"

#include "core/Expr.h"
#include "core/Kit.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "sql/ServerTarget.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

namespace reg {

Value FieldDesc::member(int n) const {
    switch (n) {
    case 1:
        return cName;
    case 2:
        return cType;
    case 3:
        return nLen;
    case 4:
        return nDec;
    case 5:
        return lVirtual;
    case 6:
        return lNotNull;
    case 7:
        return lAutoInc;
    case 8:
        return lPrimaryKey;
    case 9:
        return lPassword;
    case 10:
        return lLower;
    case 11:
        return lUpper;
    case 12:
        return lHideInForm;
    case 13:
        return xDefault;
    case 14:
        return cLabel;
    case 15:
        return cPicture;
    case 16:
        return lNewRow;
    case 17:
        return lNewPage;
    case 18:
        return lReadOnly;
    case 19:
        return cControl;
    case 20:
        return aItems;
    case 21:
        return bValid;
    case 22:
        return xValue;
    case 23:
        return bOnInit;
    case 24:
        return cOnGotFocus;
    case 25:
        return cOnLostFocus;
    case 26:
        return cOnChangeText;
    case 27:
        return lDateBlank;
    case 28:
        return lInGrid;
    default:
        return {};
    }
}

DSQLite::DSQLite(const std::string& fileName, const std::string& folder) {
    if (!fileName.empty())
        cDB_FileName_ = fileName;
    if (!folder.empty())
        cDB_Path_ = folder;
}

void DSQLite::_Table(const std::string& cTable, const std::string& cTitle, std::vector<std::string> aPages,
                     std::vector<std::string> aPrimaryKey, std::vector<std::string> aUnique) {
    aTables.push_back(TableDesc{cTable, cTitle, std::move(aPages), {}, std::move(aPrimaryKey), std::move(aUnique), {}});
}

TableDesc* DSQLite::_GetTable(const std::string& cTable) {
    for (TableDesc& t : aTables)
        if (t.cTable == cTable)
            return &t;
    return nullptr;
}

void DSQLite::_Field(const std::string& cTable, FieldDesc field) {
    if (TableDesc* t = _GetTable(cTable))
        t->aFields.push_back(std::move(field));
}

void DSQLite::_Index(const std::string& cTable, const std::string& indexName, const std::vector<std::string>& columns,
                     bool unique) {
    TableDesc* t = _GetTable(cTable);
    if (!t)
        return;
    t->aIndexes.push_back(IndexDesc{indexName, columns, unique});
    t->aIndexSql.push_back(indexStatement(cTable, t->aIndexes.back(), Dialect::Sqlite));
}

std::string indexStatement(const std::string& cTable, const IndexDesc& index, Dialect dialect,
                           const std::vector<std::string>& key) {
    // SQLite keeps the names quoted as registered; the server's are left to fold to lower case,
    // as every statement of the program names them unquoted.
    const bool server = dialect == Dialect::Postgres;
    auto name = [server](const std::string& n) { return server ? sqlName(n, Dialect::Postgres) : "'" + n + "'"; };
    std::string s = "CREATE ";
    if (index.unique)
        s += "UNIQUE ";
    s += "INDEX IF NOT EXISTS " + name(index.name) + " " + "ON " + name(cTable) + " (";
    for (const std::string& c : index.columns)
        s += name(c) + " ASC,";
    s.pop_back();
    s += ")";
    // SQLite's index holds the row's key beside its columns, so that a list read by the index needs
    // no visit to the table; the server's holds it when told to (measured: a million names and keys
    // read in order in 0.13 s instead of 1.9 s).
    if (server && key.size() == 1 &&
        std::none_of(index.columns.begin(), index.columns.end(),
                     [&](const std::string& c) { return equalsIgnoreCase(c, key[0]); }))
        s += " INCLUDE (" + name(key[0]) + ")";
    s += ";";
    return s;
}

void DSQLite::_Index(const std::string& cTable, const std::string& indexName, const std::string& column, bool unique) {
    _Index(cTable, indexName, std::vector<std::string>{column}, unique);
}

void DSQLite::_ActiveFlag(const std::string& cTable, const std::string& field) {
    if (TableDesc* t = _GetTable(cTable))
        t->cActiveField = field;
}

void DSQLite::_DuplicateCheck(const std::string& cTable, DuplicateFields fields) {
    if (TableDesc* t = _GetTable(cTable))
        t->duplicates = std::move(fields);
}

void DSQLite::_RecordRules(const std::string& cTable, RecordRules rules) {
    if (TableDesc* t = _GetTable(cTable))
        t->rules = std::move(rules);
}

void DSQLite::_BelongsTo(const std::string& cTable, const std::string& field, const std::string& owner, bool removed) {
    if (TableDesc* t = _GetTable(cTable)) {
        t->cOwnerTable = owner;
        t->cOwnerField = field;
        t->lRemovedOnAnonymise = removed;
    }
}

void DSQLite::_ShownBy(const std::string& cTable, std::vector<std::string> fields) {
    if (TableDesc* t = _GetTable(cTable))
        t->aShownBy = std::move(fields);
}

void DSQLite::_RowsOnPage(const std::string& cTable, int page, const std::string& rows, const std::string& field,
                          std::vector<std::string> columns, const std::string& order,
                          std::function<std::string(const Value& owner)> summary) {
    if (TableDesc* t = _GetTable(cTable))
        t->aRowsOnPages.push_back({page, rows, field, std::move(columns), order, std::move(summary)});
}

const FieldDesc* keyFieldOf(const TableDesc& table) {
    for (const FieldDesc& f : table.aFields)
        if (f.lPrimaryKey)
            return &f;
    return nullptr;
}

std::string fieldValueText(const FieldDesc& f, const Value& v) {
    if (f.aItems.isList() && v.isNumber()) {
        const List& items = f.aItems.list();
        const long long n = static_cast<long long>(v.num());
        if (n >= 1 && static_cast<size_t>(n) <= items.size() && items[n - 1].isText())
            return dictionaryText(items[n - 1].text());
    }
    if (v.isLogical() && f.aItems.isList() && f.aItems.list().size() >= 2) {
        const Value& item = f.aItems.list()[v.logical() ? 0 : 1];
        if (item.isText())
            return dictionaryText(item.text());
    }
    if (v.isDate() && v.date().isEmpty())
        return "";
    return std::string(trimView(SQL2STRING(v)));
}

bool keepsPeople(const TableDesc& table) {
    for (const FieldDesc& f : table.aFields)
        if (f.eAnonymised != Anonymised::Kept)
            return true;
    return false;
}

namespace {

// The columns a table of the register has (a server's folded to lower case); empty
// when there is no such table, none when they cannot be read. Shows nothing.
std::optional<std::vector<std::string>> columnsOf(SqlConnection* db, const std::string& table) {
    std::string lower;
    for (char c : table)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const Dialect dialect = db->dialect();
    const std::string query = dialect == Dialect::Postgres
                                  ? "SELECT column_name::text FROM information_schema.columns WHERE table_schema = "
                                    "current_schema() AND table_name = " +
                                        C2SQL(Value{lower}, dialect)
                                  : "SELECT name FROM pragma_table_info(" + C2SQL(Value{table}, dialect) + ")";
    std::optional<SqlError> error;
    std::optional<RowList> rows = db->query(query, {}, error);
    if (!rows || error)
        return std::nullopt;
    std::vector<std::string> columns;
    for (size_t r = 0; r < rows->size(); ++r)
        columns.emplace_back(rows->textView(r, 0));
    return columns;
}

// What the register's existing tables lack of the dictionary's stored fields, in words ("the
// table Associate has no column Cpf, Email"); "" when every table there has them all (a table
// that is not there yet is made, so it lacks nothing).
std::string missingColumns(SqlConnection* db, const std::deque<TableDesc>& tables) {
    std::string missing;
    for (const TableDesc& t : tables) {
        const std::optional<std::vector<std::string>> has = columnsOf(db, t.cTable);
        if (!has || has->empty())
            continue;
        std::string lacks;
        for (const FieldDesc& f : t.aFields) {
            const auto named = [&](const std::string& c) { return equalsIgnoreCase(c, f.cName); };
            if (!f.lVirtual && std::none_of(has->begin(), has->end(), named))
                lacks += (lacks.empty() ? "" : ", ") + f.cName;
        }
        if (!lacks.empty())
            missing += (missing.empty() ? "" : ";\n") +
                       translatedWith(kMessageContext, REG_TR_NOOP("Messages", "the table %1 has no column %2"),
                                      {t.cTable, lacks});
    }
    return missing;
}

// Whether a server's register already has every table and index of the dictionary. The program may
// then run as a role that owns none of them (one that may only append to the audit trail): making
// what is there already would need the owner's rights. False when the server cannot be asked.
bool everythingMadeOnServer(SqlConnection* db, const std::deque<TableDesc>& tables) {
    for (const TableDesc& t : tables) {
        const std::optional<std::vector<std::string>> has = columnsOf(db, t.cTable);
        if (!has || has->empty())
            return false;
        for (const IndexDesc& index : t.aIndexes) {
            std::optional<SqlError> error;
            const std::optional<RowList> rows =
                db->query("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = " +
                              C2SQL(Value{sqlName(index.name, Dialect::Postgres)}, Dialect::Postgres),
                          {}, error);
            if (!rows || error || rows->empty() || countAt(*rows, 0, 0) == 0)
                return false;
        }
    }
    return true;
}

} // namespace

DSQLite& DSQLite::_Start() {
    for (TableDesc& t : aTables)
        TABLE_CHECK(t);

    const std::string file = cDB_Path_ + cDB_FileName_;
    std::error_code ec;
    if (cServer_) {
        if (!connectServer()) {
            kit().endProgram();
            return *this;
        }
    } else if (!std::filesystem::exists(file, ec)) {
        oDb_ = CONNECT2DB(file, true);
        if (!oDb_) {
            msgStop(REG_TR_NOOP("Messages", "Database could not be Created!"),
                    REG_TR_NOOP("Messages", "Unable to Proceed"));
            kit().endProgram();
            return *this;
        }
    } else {
        bool cancelled = false;
        oDb_ = CONNECT2DB(file, false, &cancelled);
        if (!oDb_) {
            if (!cancelled)
                msgStop(REG_TR_NOOP("Messages", "Database could not Connected!"),
                        REG_TR_NOOP("Messages", "Unable to Proceed"));
            kit().endProgram();
            return *this;
        }
    }

    // A file of another program, or of another version of this one, with tables of the same names
    // but other columns: told once, naming what is missing, and nothing is written to it.
    if (const std::string missing = missingColumns(oDb_.get(), aTables); !missing.empty()) {
        msgStop(!cServer_ ? translatedWith(kMessageContext,
                                           REG_TR_NOOP("Messages", "The register %1 is not a register of this program, "
                                                                   "or is from another version of it:\n%2.\nNothing "
                                                                   "was changed in it. The program will end."),
                                           {file, missing})
                          : translatedWith(kMessageContext,
                                           REG_TR_NOOP("Messages", "The register on the database server is not a "
                                                                   "register of this program, or is from another "
                                                                   "version of it:\n%1.\nNothing was changed in it. "
                                                                   "The program will end."),
                                           missing),
                REG_TR_NOOP("Messages", "Unable to Proceed"));
        oDb_.reset();
        kit().endProgram();
        return *this;
    }

    // A server's register with everything made already is left as it is, so that the workstations
    // may log in as a role that owns none of it (docs/workstations.md).
    if (cServer_ && everythingMadeOnServer(oDb_.get(), aTables)) {
        warnOfForeignObjects();
        return *this;
    }
    // The tables and indexes the file lacks are made in one transaction, all or none. Another
    // program's lock may be waited out (Retry); any other failure (a full disk) is told once, and
    // the program ends with nothing changed and no transaction left open.
    for (;;) {
        SqlConnection* db = oDb_.get();
        std::optional<SqlError> error = tryMiscSql(db, "begin transaction");
        for (size_t i = 0; !error && i < aTables.size(); ++i)
            error = TABLE_CREATE(db, aTables[i], &aTables);
        if (!error)
            error = tryMiscSql(db, "commit transaction");
        if (!error) {
            warnOfForeignObjects();
            return *this;
        }
        if (inTransaction(db))
            tryMiscSql(db, "rollback transaction");
        if (error->inUse && askRetryInUse())
            continue;
        if (!error->inUse)
            msgStop(
                !cServer_
                    ? translatedWith(kMessageContext,
                                     REG_TR_NOOP("Messages", "The register %1 could not be made ready for use: %2.\n"
                                                             "Nothing was changed in it. Make room on the disk (or ask "
                                                             "for help) and start the program again."),
                                     {file, error->message})
                    : translatedWith(kMessageContext,
                                     REG_TR_NOOP("Messages", "The register on the database server could not be made "
                                                             "ready for use: %1.\nNothing was changed in it. Make room "
                                                             "on the disk (or ask for help) and start the program "
                                                             "again."),
                                     error->message),
                REG_TR_NOOP("Messages", "Unable to Proceed"));
        oDb_.reset();
        kit().endProgram();
        return *this;
    }
}

void DSQLite::warnOfForeignObjects() const {
    if (cServer_ || !oDb_)
        return;
    const std::optional<std::vector<SchemaObject>> objects = schemaObjects(*oDb_);
    if (!objects)
        return; // a schema that cannot be read is told by the first statement that reads it
    const std::vector<std::string> foreign = foreignObjects(*objects);
    if (!foreign.empty())
        msgWarning(foreignObjectsMessage(foreign), REG_TR_NOOP("Messages", "Register"));
}

namespace {

// An object of the schema named for the message, its kind in the language shown; a kind SQLite may
// add later is named by its own word.
std::string foreignObjectName(const SchemaObject& o) {
    if (o.type == "table")
        return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "the table \"%1\""), o.name);
    if (o.type == "index")
        return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "the index \"%1\""), o.name);
    if (o.type == "view")
        return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "the view \"%1\""), o.name);
    if (o.type == "trigger")
        return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "the trigger \"%1\""), o.name);
    return "the " + o.type + " \"" + o.name + "\"";
}

} // namespace

std::vector<std::string> DSQLite::foreignObjects(const std::vector<SchemaObject>& objects) const {
    auto made = [this](const SchemaObject& o) {
        for (const TableDesc& t : aTables) {
            if (o.type == "table" && equalsIgnoreCase(o.name, t.cTable))
                return true;
            if (o.type == "index" && std::any_of(t.aIndexes.begin(), t.aIndexes.end(),
                                                 [&](const IndexDesc& i) { return equalsIgnoreCase(o.name, i.name); }))
                return true;
        }
        return false;
    };
    std::vector<std::string> foreign;
    for (const SchemaObject& o : objects)
        if (!made(o))
            foreign.push_back(foreignObjectName(o));
    return foreign;
}

std::string foreignObjectsMessage(const std::vector<std::string>& named) {
    assert(!named.empty() && "a message names at least one foreign object");
    std::string list;
    for (const std::string& n : named)
        list += (list.empty() ? "" : ", ") + n;
    return translatedWith(kMessageContext,
                          REG_TR_NOOP("Messages", "The register holds things this program did not make, and does not "
                                                  "run them: %1.\nThey may have come with the file from elsewhere. Ask "
                                                  "whoever looks after the office's computers to find out where they "
                                                  "came from."),
                          list);
}

bool DSQLite::connectServer() {
    const char* const title = REG_TR_NOOP("Messages", "Database Server");
    assert(cServer_);
    const ServerTarget& server = *cServer_;
    // Refused before any connection: such a keyword could quietly give a session of another kind
    // (options=-c search_path=… an empty register in another schema).
    if (!server.refusedKeywords.empty()) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The register's setting holds a connection option the program "
                                                       "does not accept: %1.\nTake it out of the setting; only the "
                                                       "server, port, database, user, service and secure-connection "
                                                       "options may be given."),
                               server.refusedKeywords),
                title);
        return false;
    }
    if (!server.readable) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The register's setting \"%1\" names no database server the "
                                                       "program can read (a postgresql:// address, \"key=value\" "
                                                       "settings or the name of a service)."),
                               server.text),
                title);
        return false;
    }
    // A password kept in the setting would sit in the clear in a file anyone at the desk can read.
    if (server.namesPassword) {
        msgStop(REG_TR_NOOP("Messages", "The register's setting holds a password. Take it out and keep it in the "
                                        "password file (~/.pgpass) or the service file instead, or leave it out to "
                                        "be asked for it."),
                title);
        return false;
    }
    oDb_ =
        connectToServer(server, title, REG_TR_NOOP("Messages", "Press Retry to try again; Cancel ends this program."));
    return oDb_ != nullptr;
}

DbConnection connectToServer(const ServerTarget& server, const std::string& title, const std::string& retryText) {
    assert(server.readable && !server.namesPassword);
    std::string password;
    for (;;) {
        ServerConnect c = connectPostgres(server, password);
        if (c.db)
            return std::move(c.db);
        if (c.needsPassword) {
            std::optional<std::string> typed = kit().askSecret(
                translatedWith(
                    kMessageContext,
                    REG_TR_NOOP("Messages", "The database server asks for the password of the database user (%1):"),
                    server.shown),
                kit().translate(kMessageContext, title));
            if (!typed)
                return {};
            password = std::move(*typed);
            continue;
        }
        if (retryText.empty()) {
            msgStop(c.message, title);
            return {};
        }
        if (!msgRetryCancel(c.message + "\n\n" + kit().translate(kMessageContext, retryText), title))
            return {};
        password.clear(); // a password refused is asked for again
    }
}

namespace {

// The rule of a field registered without a usable rule: a required field takes any value that
// is not empty, an optional one everything.
Callable plainRule(bool required) {
    if (required)
        return [](const List& args) { return Value{!args.empty() && !isEmpty(args[0])}; };
    return [](const List&) { return Value{true}; };
}

// Tells once, while the dictionary is prepared, that one of a field's texts does not compile. `what`
// is the whole sentence, with %1 for the field, %2 for the table and %3 for Lua's own words.
void reportInvalidText(const char* what, const FieldDesc& f, const TableDesc& table, const std::string& error) {
    msgStop(translatedWith(kMessageContext, what, {f.cName, table.cTable, error}),
            REG_TR_NOOP("Messages", "Data Dictionary"));
}

// The compiled action of an action text; empty for a blank text, and for one that does not
// compile, after it has been reported.
Callable compileAction(const std::string& text, const char* what, const FieldDesc& f, const TableDesc& table) {
    if (isBlankText(text))
        return {};
    std::string error;
    std::optional<Callable> action = exprCompileAction(text, error);
    if (!action) {
        reportInvalidText(what, f, table, error);
        return {};
    }
    return std::move(*action);
}

} // namespace

bool FieldDesc::isPrepared() const {
    return bValid.isCallable() && lReadOnly.isLogical() && lInGrid.isLogical() && !cLabel.empty();
}

void TABLE_CHECK(TableDesc& table) {
    for (FieldDesc& f : table.aFields) {
        if (f.cLabel.empty())
            f.cLabel = f.cName;
        f.lReadOnly = f.lReadOnly.isTrue();

        if (f.bValid.isText()) {
            std::string error;
            std::optional<Callable> rule = exprCompileRule(f.bValid.text(), error);
            if (!rule) {
                reportInvalidText(REG_TR_NOOP("Messages", "The validation rule of field %1 of table %2 is not a valid "
                                                          "expression:\n%3"),
                                  f, table, error);
                f.bValid = plainRule(f.lNotNull);
            } else if (f.lNotNull) {
                // The text's rule is consulted only for a value that is not empty.
                f.bValid = Callable{[textRule = std::move(*rule)](const List& args) {
                    if (args.empty() || isEmpty(args[0]))
                        return Value{false};
                    return textRule(args);
                }};
            } else {
                f.bValid = std::move(*rule);
            }
        } else if (!f.bValid.isCallable()) {
            f.bValid = plainRule(f.lNotNull);
        }

        f.bOnGotFocus = compileAction(
            f.cOnGotFocus,
            REG_TR_NOOP("Messages", "The entry action of field %1 of table %2 is not a valid expression:\n%3"), f,
            table);
        f.bOnLostFocus = compileAction(
            f.cOnLostFocus,
            REG_TR_NOOP("Messages", "The exit action of field %1 of table %2 is not a valid expression:\n%3"), f,
            table);
        f.bOnChangeText = compileAction(
            f.cOnChangeText,
            REG_TR_NOOP("Messages", "The change action of field %1 of table %2 is not a valid expression:\n%3"), f,
            table);

        if (!f.lInGrid.isLogical())
            f.lInGrid = false;
    }
}

namespace {

const char* sqlTypeWord(const std::string& cType) {
    return fieldTypeOf(cType).column;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
        if (!s.empty())
            s += ",";
        s += n;
    }
    return s;
}

} // namespace

namespace {

// The server's column: its type; texts compare byte by byte, as SQLite's do, so that lists sort and
// unique names clash alike on either.
std::string serverColumn(const FieldDesc& f) {
    const FieldType& type = fieldTypeOf(f.cType);
    std::string s = sqlName(f.cName, Dialect::Postgres) + " " + type.serverColumn;
    if (type.empty == FieldType::Empty::Text && std::string_view(type.serverColumn) != "bytea" &&
        std::string_view(type.serverColumn) != "time")
        s += " COLLATE \"C\"";
    if (f.lAutoInc)
        s += " generated by default as identity";
    if (f.lPrimaryKey)
        s += " primary key";
    if (f.lNotNull)
        s += " not null";
    return s;
}

// The reference of a column that holds another table's key, as the dialect writes it; "" for none.
std::string referenceClause(const FieldDesc& f, const std::deque<TableDesc>* tables, Dialect dialect) {
    if (f.cRefTable.empty() || !tables)
        return "";
    for (const TableDesc& t : *tables)
        if (t.cTable == f.cRefTable)
            for (const FieldDesc& key : t.aFields)
                if (key.lPrimaryKey)
                    return " references " + sqlName(t.cTable, dialect) + " (" + sqlName(key.cName, dialect) + ")";
    return "";
}

} // namespace

std::string createTableStatement(const TableDesc& table, Dialect dialect, std::vector<std::string>& keyColumns,
                                 const std::deque<TableDesc>* tables) {
    std::string s;
    keyColumns.clear();
    const bool server = dialect == Dialect::Postgres;
    for (const FieldDesc& f : table.aFields) {
        if (f.lVirtual)
            continue;
        if (server) {
            s += s.empty() ? "create table if not exists " + sqlName(table.cTable, dialect) + " (" : ", ";
            s += serverColumn(f) + referenceClause(f, tables, dialect);
            if (f.lPrimaryKey)
                keyColumns.push_back(f.cName);
            continue;
        }
        if (s.empty()) {
            s = "create table if not exists '";
            s += table.cTable;
            s += "' (";
        } else
            s += ", ";
        s += '\'';
        s += f.cName;
        s += "' ";
        s += sqlTypeWord(f.cType);
        if (f.nLen != 0) {
            s += "(" + std::to_string(f.nLen);
            if (f.nDec != 0)
                s += "," + std::to_string(f.nDec);
            s += ")";
        }
        if (f.lPrimaryKey) {
            s += " primary key";
            keyColumns.push_back(f.cName);
        }
        if (f.lAutoInc)
            s += " autoincrement";
        if (f.lNotNull)
            s += " not null";
        s += referenceClause(f, tables, dialect);
    }
    if (!table.aUnique.empty())
        s += ", UNIQUE (" + joinNames(table.aUnique) + ")";
    else if (!table.aPrimaryKey.empty())
        s += ", PRIMARY KEY (" + joinNames(table.aPrimaryKey) + ")";
    s += ");";
    return s;
}

bool storesAsText(const FieldDesc& field) {
    if (field.lVirtual)
        return false; // no column at all
    // SQLite's affinity rules on the declared type, in its order: "int" anywhere wins over text.
    const std::string_view type = sqlTypeWord(field.cType);
    if (type.find("int") != std::string_view::npos)
        return false;
    return type.find("char") != std::string_view::npos || type.find("clob") != std::string_view::npos ||
           type.find("text") != std::string_view::npos;
}

std::optional<SqlError> TABLE_CREATE(SqlConnection* db, TableDesc& table, const std::deque<TableDesc>* tables) {
    std::vector<std::string> keyColumns;
    const Dialect dialect = db ? db->dialect() : Dialect::Sqlite;
    std::string statement = createTableStatement(table, dialect, keyColumns, tables);
    if (table.aUnique.empty() && table.aPrimaryKey.empty())
        table.aPrimaryKey = keyColumns;
    std::vector<std::string> statements{statement};
    if (dialect == Dialect::Postgres)
        for (const IndexDesc& index : table.aIndexes)
            statements.push_back(indexStatement(table.cTable, index, Dialect::Postgres, table.aPrimaryKey));
    else
        statements.insert(statements.end(), table.aIndexSql.begin(), table.aIndexSql.end());
    for (const std::string& s : statements) {
        std::optional<SqlError> error = tryMiscSql(db, s);
        if (error && (error->inUse || error->fileRefuses))
            return error;
        if (error)
            msgStop(error->message + " Query : " + s);
    }
    return std::nullopt;
}

} // namespace reg
