#include "appdata/MoveRegister.h"

#include "appdata/Audit.h"
#include "appdata/Roles.h"
#include "appdata/Schema.h"
#include "core/Kit.h"
#include "dictionary/DSQLite.h"
#include "dictionary/FieldTypes.h"
#include "sql/Statements.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <optional>

namespace reg {

namespace {

// Rows read from the file and written to the server at a time: few round trips, little memory.
constexpr std::int64_t kBatchRows = 1000;

// The move's words are in the language the program speaks, translated here under this context (the
// screen and the terminal show them as they come); the server's own words, table and column names
// stay as they are inside them.
constexpr const char* kContext = "Server";

std::string words(const char* text, const std::vector<std::string>& arguments = {}) {
    return translatedWith(kContext, text, arguments);
}

std::optional<std::int64_t> countOn(SqlConnection* db, const std::string& query, std::string& why) {
    std::optional<SqlError> error;
    const std::optional<RowList> rows = db->query(query, {}, error);
    if (!rows || rows->empty()) {
        why = error ? error->message : words(REG_TR_NOOP("Server", "no answer"));
        return std::nullopt;
    }
    return countAt(*rows, 0, 0);
}

// The first value of the table that the server's column could not keep as the file stores it (a
// text in a number column, a date no calendar has, a flag other than 0 and 1), in words naming its
// record; "" when there is none. SQLite keeps any value in any column, and read into the program's
// types such a value would reach the server as another (0, no date, false): it is named instead, to
// be put right before the move.
std::string valueTheServerCannotKeep(SqlConnection* file, const TableDesc& t) {
    std::string key = "rowid";
    for (const FieldDesc& f : t.aFields)
        if (f.lPrimaryKey && !f.lVirtual)
            key = f.cName;
    for (const FieldDesc& f : t.aFields) {
        if (f.lVirtual)
            continue;
        const std::string& c = f.cName;
        std::string condition, what;
        switch (fieldTypeOf(f.cType).empty) {
        case FieldType::Empty::Number:
            condition = "typeof(" + c + ") = 'blob' OR (typeof(" + c + ") = 'text' AND trim(" + c + ") <> '')";
            what = words(REG_TR_NOOP("Server", "a number"));
            break;
        case FieldType::Empty::Date:
            // date() alone lets a 30th of February through; a round trip through the day number does not.
            condition = "typeof(" + c + ") IN ('integer','real','blob') OR (typeof(" + c + ") = 'text' AND " + c +
                        " <> '' AND date(julianday(substr(" + c + ",1,10))) IS NOT substr(" + c + ",1,10))";
            what = words(REG_TR_NOOP("Server", "a date"));
            break;
        case FieldType::Empty::Logical:
            condition = c + " IS NOT NULL AND " + c + " NOT IN (0,1)";
            what = words(REG_TR_NOOP("Server", "a yes or no"));
            break;
        case FieldType::Empty::Text:
            continue;
        }
        std::optional<SqlError> error;
        const std::optional<RowList> rows = file->query("SELECT " + key + ", CAST(" + c + " AS TEXT) FROM " + t.cTable +
                                                            " WHERE " + condition + " LIMIT 1;",
                                                        {}, error);
        if (!rows || rows->empty())
            continue;
        return words(REG_TR_NOOP("Server", "record %1 %2 of table %3 holds \"%4\" in %5, which is not %6 the "
                                           "database server can keep"),
                     {key, SQL2STRING(rows->value(0, 0)), t.cTable, std::string(rows->textView(0, 1)), c, what});
    }
    return "";
}

// Takes the result by value, so that a failure during the copy still carries the counts gathered;
// the earlier failures leave it out and return no tables.
MoveResult failed(std::string message, MoveResult result = {}) {
    result.ok = false;
    result.message = std::move(message);
    return result;
}

} // namespace

MoveResult moveRegister(SqlConnection* file, SqlConnection* server, const MoveProgress& progress) {
    MoveResult result;
    // The register's users and every associate go with it: the Administrator's command. The
    // command line's move, run before any login by whoever owns the file, has no session.
    if (!mayDo(Command::MoveRegister))
        return failed(notAllowedText());
    if (!file || !server || file->dialect() != Dialect::Sqlite || server->dialect() != Dialect::Postgres)
        return failed(
            words(REG_TR_NOOP("Server", "The move needs the register file and a connection to the database server.")));

    DSQLite dictionary;
    registerSchema(dictionary);
    for (TableDesc& t : dictionary.aTables)
        TABLE_CHECK(t);

    // What there is to copy, and whether the server's database is empty of it.
    std::int64_t total = 0;
    std::string why;
    for (const TableDesc& t : dictionary.aTables) {
        const std::optional<std::int64_t> n = countOn(file, "SELECT count(*) FROM " + t.cTable + ";", why);
        if (!n)
            return failed(
                words(REG_TR_NOOP("Server", "The register file could not be read (table %1): %2. Nothing was changed."),
                      {t.cTable, why}));
        result.tables.push_back({t.cTable, *n, 0});
        total += *n;
    }
    for (const TableDesc& t : dictionary.aTables)
        if (const std::string odd = valueTheServerCannotKeep(file, t); !odd.empty())
            return failed(words(REG_TR_NOOP("Server", "The register cannot be moved as it is: %1. Correct it in the "
                                                      "register and move it again. Nothing was changed."),
                                {odd}));
    // Literals and names in what the server runs are written for the server.
    const Dialect to = server->dialect();
    for (const TableDesc& t : dictionary.aTables) {
        const std::optional<std::int64_t> there = countOn(
            server,
            "SELECT CASE WHEN to_regclass(" + C2SQL(Value{sqlName(t.cTable, to)}, to) + ") IS NULL THEN 0 ELSE 1 END;",
            why);
        if (!there)
            return failed(
                words(REG_TR_NOOP("Server",
                                  "The database server could not be asked about its tables: %1. Nothing was changed."),
                      {why}));
        if (*there == 0)
            continue;
        const std::optional<std::int64_t> rows =
            countOn(server, "SELECT count(*) FROM " + sqlName(t.cTable, to) + ";", why);
        if (!rows)
            return failed(
                words(REG_TR_NOOP("Server", "The database server could not be read: %1. Nothing was changed."), {why}));
        if (*rows > 0)
            return failed(words(*rows == 1
                                    ? REG_TR_NOOP("Server", "The database on the server already holds a register "
                                                            "(%1 row in its table %2): a register is moved into "
                                                            "an empty database only. Nothing was changed.")
                                    : REG_TR_NOOP("Server", "The database on the server already holds a register "
                                                            "(%1 rows in its table %2): a register is moved into "
                                                            "an empty database only. Nothing was changed."),
                                {std::to_string(*rows), t.cTable}));
    }

    auto serverFails = [&](const SqlError& e) {
        server->execute("ROLLBACK;");
        return failed(words(REG_TR_NOOP("Server", "The register could not be copied to the database server: %1. "
                                                  "Nothing was kept on the server; the register file is as it was."),
                            {e.message}),
                      result);
    };
    if (std::optional<SqlError> e = server->execute("begin transaction"))
        return serverFails(*e);
    for (TableDesc& t : dictionary.aTables)
        if (std::optional<SqlError> e = TABLE_CREATE(server, t, &dictionary.aTables))
            return serverFails(*e);

    std::int64_t copied = 0;
    for (std::size_t ti = 0; ti < dictionary.aTables.size(); ++ti) {
        const TableDesc& t = dictionary.aTables[ti];
        std::string columns;
        for (const FieldDesc& f : t.aFields)
            if (!f.lVirtual)
                columns += (columns.empty() ? "" : ",") + f.cName;
        const std::size_t nColumns = static_cast<std::size_t>(std::count(columns.begin(), columns.end(), ',')) + 1;
        const std::string insert = "INSERT INTO " + sqlName(t.cTable, to) + " (" + columns + ") VALUES ";
        // In the file's own order, a batch at a time after the last row id read.
        std::int64_t after = std::numeric_limits<std::int64_t>::min();
        for (;;) {
            std::optional<SqlError> error;
            std::optional<RowList> rows =
                file->query("SELECT " + columns + ",rowid FROM " + t.cTable + " WHERE rowid > " +
                                std::to_string(after) + " ORDER BY rowid LIMIT " + std::to_string(kBatchRows) + ";",
                            {}, error);
            if (!rows) {
                server->execute("ROLLBACK;");
                return failed(words(REG_TR_NOOP("Server", "The register file could not be read (table %1): %2. "
                                                          "Nothing was kept on the server."),
                                    {t.cTable, error ? error->message : ""}),
                              result);
            }
            if (rows->empty())
                break;
            std::string statement = insert;
            for (std::size_t r = 0; r < rows->size(); ++r) {
                statement += r ? ",(" : "(";
                for (std::size_t c = 0; c < nColumns; ++c) {
                    if (c)
                        statement += ',';
                    statement += C2SQL(rows->value(r, c), to);
                }
                statement += ")";
            }
            if (std::optional<SqlError> e = server->execute(statement + ";"))
                return serverFails(*e);
            after = static_cast<std::int64_t>(rows->numberAt(rows->size() - 1, nColumns));
            copied += static_cast<std::int64_t>(rows->size());
            if (progress && total > 0)
                progress(static_cast<double>(copied) / static_cast<double>(total));
        }
        // New records go on from the highest key moved.
        for (const FieldDesc& f : t.aFields)
            if (f.lAutoInc && !f.lVirtual) {
                // The column's name as the server keeps it: folded to lower case, as it was made.
                std::string column = f.cName;
                std::transform(column.begin(), column.end(), column.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                const std::string table = C2SQL(Value{sqlName(t.cTable, to)}, to);
                if (std::optional<SqlError> e = server->execute(
                        "SELECT setval(pg_get_serial_sequence(" + table + "," + C2SQL(Value{column}, to) +
                        "), (SELECT coalesce(max(" + f.cName + "),0)+1 FROM " + sqlName(t.cTable, to) + "), false);"))
                    return serverFails(*e);
            }
        const std::optional<std::int64_t> n =
            countOn(server, "SELECT count(*) FROM " + sqlName(t.cTable, to) + ";", why);
        if (!n)
            return serverFails(SqlError{why});
        result.tables[ti].onServer = *n;
        if (*n != result.tables[ti].inFile) {
            server->execute("ROLLBACK;");
            return failed(words(REG_TR_NOOP("Server", "The rows of table %1 on the server (%2) are not those of the "
                                                      "file (%3). Nothing was kept on the server."),
                                {t.cTable, std::to_string(*n), std::to_string(result.tables[ti].inFile)}),
                          result);
        }
    }
    if (std::optional<SqlError> e = server->execute("commit transaction"))
        return serverFails(*e);
    result.ok = true;
    // In the register this workstation keeps using until its next start, which is the file.
    appendAudit(AuditAction::Move, "", "", moveSummary(result));
    return result;
}

std::string moveSummary(const MoveResult& result) {
    std::string s;
    for (const MovedTable& t : result.tables)
        s += words(REG_TR_NOOP("Server", "%1: %2 rows in the file, %3 on the server"),
                   {t.table, std::to_string(t.inFile), std::to_string(t.onServer)}) +
             "\n";
    return s;
}

} // namespace reg
