// The document of everything held on a person: sections of caption and value lines, as a record
// sheet prints them, one after another.
#include "logic/HeldOnPerson.h"

#include "appdata/Audit.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "logic/RecordNames.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace reg {

namespace {

// Translation context of the words printed on the document; the trail's own wording uses "Audit"
// and the message title "Messages" instead.
const char* const kContext = "Printing";

// A heading carries its text in `caption` with `value` left empty, and takes no part in measuring
// the column widths.
struct Line {
    std::string caption, value;
    bool heading = false;
};

std::string caption(const FieldDesc& f) {
    return dictionaryText(f.cLabel.empty() ? f.cName : f.cLabel);
}

std::string shownValue(const FieldDesc& f, const Value& v) {
    return printedText(v, f.cPicture, f.aItems, f.cType == "D");
}

// The stored fields' columns of a table, and the fields in that order.
std::vector<const FieldDesc*> storedFields(const TableDesc& t, std::string& columns) {
    // The pointers and the column list grow together, so place c in the result is also column c of
    // a row selected with `columns`. The pointers lead into `t.aFields`, so the table description
    // must stay in place while they are used.
    std::vector<const FieldDesc*> out;
    for (const FieldDesc& f : t.aFields)
        if (!f.lVirtual) {
            columns += (columns.empty() ? "" : ", ") + f.cName;
            out.push_back(&f);
        }
    return out;
}

// An entry's moment, kept in UTC ("2026-12-15T08:15:02Z"), as the clerk reads a date and time here.
std::string localMoment(const std::string& at) {
    // All six numbers must be read, or the text is given back as it stands: "2026-12-15" alone
    // yields three and is printed unchanged. The closing "Z" is not read.
    std::tm utc{};
    if (std::sscanf(at.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec) != 6)
        return at;
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11. timegm then
    // takes the fields as UTC, where mktime would take them as local time and shift the moment.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return stampText(stampOf(timegm(&utc)));
}

std::string actionName(const Value& action) {
    // Action numbers start at 1, so action 1 is names[0]. A value that is no number counts as 0
    // and, like a number past the list, is printed as its stored text.
    const std::vector<const char*> names = auditActionNames();
    const long long n = action.isNumber() ? static_cast<long long>(action.num()) : 0;
    return n >= 1 && static_cast<size_t>(n) <= names.size() ? dictionaryText(names[static_cast<size_t>(n - 1)])
                                                            : std::string(trimView(SQL2STRING(action)));
}

} // namespace

// The order matters: the role is checked and the record read before anything enters the trail, the
// entry is appended before the document is built, and the history is read last, so that it
// includes that entry. A failed read at any stage gives no document rather than one with a section
// missing.
std::optional<PrintTable> everythingHeld(const std::string& table, const std::string& condition) {
    if (!allowedOrTold(Command::ListOut))
        return std::nullopt;
    TableDesc* t = MYDB_GETTABLE(table);
    if (!t)
        return std::nullopt;
    std::string columns;
    const std::vector<const FieldDesc*> fields = storedFields(*t, columns);
    const std::optional<RowList> record = MYDB_SELECT(table, columns, condition);
    if (!record)
        return std::nullopt;
    // No rows means the record is gone, which is told here; a read that failed has already
    // returned above.
    if (record->empty()) {
        msgStop(kNoLongerThere, REG_TR_NOOP("Messages", "Attention"));
        return std::nullopt;
    }
    // A key of several fields is joined in field order, 7 and 3 giving "7, 3". The same text goes
    // to the trail entry and to the history's condition, so both must keep using this one form.
    std::string key, name, keyCaption;
    for (size_t c = 0; c < fields.size(); ++c) {
        const std::string text(trimView(SQL2STRING(record->value(0, c))));
        if (fields[c]->lPrimaryKey) {
            key += (key.empty() ? "" : ", ") + text;
            keyCaption += (keyCaption.empty() ? "" : ", ") + caption(*fields[c]);
        }
        if (fields[c]->eAnonymised == Anonymised::NeutralName)
            name = text;
    }
    // Taken once, before the entry is appended, and used again in the sign-off.
    const std::string produced = stampText(stampOf(auditNow()));
    static const char* const kMade = REG_TR_NOOP("Audit", "everything held on this person");
    if (!appendAudit(AuditAction::Export, table, key, kit().translate("Audit", kMade)))
        return std::nullopt;

    // Shared because the document's `cell` and `heading` functions read these lines after this
    // function has returned.
    auto lines = std::make_shared<std::vector<Line>>();
    // The record, page by page as its form shows it; the key and any field the form hides too.
    int page = 1;
    lines->push_back({dictionaryText(formPageTitle(*t, page)), "", true});
    for (size_t c = 0; c < fields.size(); ++c) {
        const FieldDesc& f = *fields[c];
        // The first page's heading is already in place, so a page mark on the first stored field
        // must not add another. With marks on fields 0 and 4, page 1 opens before field 0 and page
        // 2 before field 4.
        if (f.lNewPage && c > 0)
            lines->push_back({dictionaryText(formPageTitle(*t, ++page)), "", true});
        // A password is skipped only here, not in the select, so c still matches the record's
        // columns.
        if (!f.lPassword)
            lines->push_back({caption(f), shownValue(f, record->value(0, c))});
    }
    // The rows of every table about the record, each row one block of its fields.
    for (const TableDesc& other : MYDATABASE()->aTables) {
        // Rows are matched to the person by the first stored column alone, so that column has to
        // be a primary key field.
        if (other.cOwnerTable != table || !fields.front()->lPrimaryKey)
            continue;
        std::string otherColumns;
        const std::vector<const FieldDesc*> otherFields = storedFields(other, otherColumns);
        const std::optional<RowList> rows = MYDB_SELECT(
            other.cTable, otherColumns, other.cOwnerField + " = " + C2SQL(record->value(0, 0), registerDialect()));
        if (!rows)
            return std::nullopt;
        const std::string title = dictionaryText(other.cTitle.empty() ? other.cTable : other.cTitle);
        // A table without rows is still named, so the reader can tell "nothing held" from "not
        // looked up".
        if (rows->empty()) {
            lines->push_back({title, "", true});
            lines->push_back({kit().translate(kContext, REG_TR_NOOP("Printing", "(none)")), ""});
        }
        // The row's own number is the register's, not the person's: left out with the owner's key.
        std::vector<size_t> shown;
        // Holds places in `otherFields`, not a shortened copy, so they still serve as column
        // numbers in `rows`.
        for (size_t c = 0; c < otherFields.size(); ++c)
            if (const FieldDesc& f = *otherFields[c];
                !f.lPassword && other.cOwnerField != f.cName && !(f.lPrimaryKey && f.lAutoInc))
                shown.push_back(c);
        // A field naming another record reads as that record's name (a class, a session).
        std::vector<std::map<std::string, std::string>> names(otherFields.size());
        for (size_t c : shown) {
            if (otherFields[c]->cRefTable.empty())
                continue;
            // The keys of all rows are gathered first, so each referring column costs one lookup
            // instead of one per row.
            List keys;
            for (size_t r = 0; r < rows->size(); ++r)
                keys.push_back(rows->value(r, c));
            const std::optional<std::vector<NamedRecord>> named = namedRecords(otherFields[c]->cRefTable, keys);
            if (!named)
                return std::nullopt;
            // Filed under the key's text; `cell` below must convert its value the same way to find
            // it.
            for (const NamedRecord& n : *named)
                names[c][SQL2STRING(n.key)] = n.text;
        }
        const auto cell = [&](size_t r, size_t c) {
            const Value v = rows->value(r, c);
            const auto name = names[c].find(SQL2STRING(v));
            // Without a name, because the field refers to no table or no record was found for the
            // key, the stored value is shown.
            return name != names[c].end() ? name->second : shownValue(*otherFields[c], v);
        };
        for (size_t r = 0; r < rows->size(); ++r) {
            // Rows are counted from 1: the second of three reads "<title> (2 of 3)".
            const std::string which = translatedWith(kContext, REG_TR_NOOP("Printing", "%1 (%2 of %3)"),
                                                     {title, std::to_string(r + 1), std::to_string(rows->size())});
            // A row of one field is one line (a presence: its session); a longer row, a block.
            if (shown.size() == 1) {
                lines->push_back({which, cell(r, shown.front())});
                continue;
            }
            lines->push_back({which, "", true});
            for (size_t c : shown)
                lines->push_back({caption(*otherFields[c]), cell(r, c)});
        }
    }
    // The record's history: who did what to it, when and where, oldest first.
    const std::optional<RowList> entries =
        MYDB_SELECT(kAuditTable, "At, Login, Workstation, Action, Details", historyCondition(table, key), "Entry");
    if (!entries)
        return std::nullopt;
    lines->push_back({kit().translate(kContext, REG_TR_NOOP("Printing", "History in the audit trail")), "", true});
    // The column numbers below follow the select list: 0 At, 1 Login, 2 Workstation, 3 Action, 4
    // Details.
    for (size_t r = 0; r < entries->size(); ++r) {
        const std::string details(trimView(SQL2STRING(entries->value(r, 4))));
        lines->push_back({translatedWith(kContext, REG_TR_NOOP("Printing", "%1, %2 at %3"),
                                         {localMoment(SQL2STRING(entries->value(r, 0))),
                                          std::string(trimView(SQL2STRING(entries->value(r, 1)))),
                                          std::string(trimView(SQL2STRING(entries->value(r, 2))))}),
                          actionName(entries->value(r, 3)) + (details.empty() ? "" : ": " + details)});
    }
    const std::string signedOff =
        translatedWith(kContext, REG_TR_NOOP("Printing", "Produced on %1 by %2."), {produced, _CURRENTUSER_});
    // Added as a heading so that this long sentence does not widen the caption column.
    lines->push_back({signedOff, "", true});

    PrintTable doc;
    doc.cTitle = kit().translate(kContext, REG_TR_NOOP("Printing", "Everything held on this person"));
    // With caption "Code" and key "12" this gives "Code 12"; a known name goes in front, followed
    // by " - ".
    const std::string whose = keyCaption + " " + key;
    doc.aSubtitle = {name.empty() ? whose : name + " - " + whose, signedOff};
    // Ten units a character, plus 20 of margin for captions, and never below these starting
    // widths: a 12-character caption asks for 140, while a 15-character value asks for 150 and
    // leaves the column at 200.
    int captionWidth = 10, valueWidth = 200;
    for (const Line& l : *lines) {
        if (l.heading)
            continue;
        captionWidth = std::max(captionWidth, 10 * charCount(l.caption) + 20);
        valueWidth = std::max(valueWidth, 10 * charCount(l.value));
    }
    doc.aColumns = {{kit().translate(kContext, REG_TR_NOOP("Printing", "Field")), captionWidth, false},
                    {kit().translate(kContext, REG_TR_NOOP("Printing", "Value")), valueWidth, false}};
    doc.nRows = lines->size();
    // The captured pointer is a copy, which keeps the lines alive as long as the document holds
    // the function.
    doc.cell = [lines](std::size_t row, std::size_t col) {
        return col == 0 ? (*lines)[row].caption : (*lines)[row].value;
    };
    doc.heading = [lines](std::size_t row) { return (*lines)[row].heading; };
    return doc;
}

} // namespace reg
