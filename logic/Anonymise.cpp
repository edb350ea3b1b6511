// The clerk's side of anonymisation: the question, the record operation, the word on the backups.
#include "logic/Anonymise.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "util/Rotinas.h"

namespace reg {

namespace {

// Falls back to the column's name when the field has no label, so an unlabelled field still shows
// up in the question.
std::string caption(const FieldDesc& f) {
    return dictionaryText(f.cLabel.empty() ? f.cName : f.cLabel);
}

// The separator goes in only once something has been written, so {"A", "B"} gives "A, B" and an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

std::string backupsStillHoldText(bool onServer, const Stamp& now) {
    if (onServer)
        return kit().translate(
            kMessageContext,
            REG_TR_NOOP("Messages", "Backups of the server's database made before now still hold the old values until "
                                    "they are removed: ask who looks after the server how long it keeps them. Copies "
                                    "saved elsewhere keep them until they are destroyed."));
    // The date promised to the clerk is worked out from the keep rule, counting from `now`; the
    // stamp's text is cut to its first ten characters below.
    const Stamp until = keptAtMostUntil(now);
    return translatedWith(kMessageContext,
                          REG_TR_NOOP("Messages", "The register's backups made before now still hold the old values. "
                                                  "The backup rule removes the last of them by %1, as long as the "
                                                  "program goes on making its daily backups. Copies saved elsewhere "
                                                  "(on a pen drive) keep them until they are destroyed."),
                          stampText(until).substr(0, 10));
}

// The order matters: Read fills the field values that the question quotes, the question is asked
// while the record is still untouched, and only a Yes reaches the operation that changes it.
bool anonymiseAsked(const std::string& table, const std::string& condition) {
    TableDesc* t = MYDB_GETTABLE(table);
    if (!t || !recordOperation(Operation::Read, table, condition))
        return false;
    std::string name;
    std::vector<std::string> replaced, kept;
    for (const FieldDesc& f : t->aFields) {
        // Tested before the skip below, so the name is found even in a field that neither list
        // shows. With several such fields the last one wins.
        if (f.eAnonymised == Anonymised::NeutralName)
            name = std::string(trimView(SQL2STRING(f.xValue)));
        // Virtual fields and the primary key are named in neither list.
        if (f.lVirtual || f.lPrimaryKey)
            continue;
        // A field cut to its year counts as replaced, with a note. Of the others only those marked
        // Kept go to `kept`; any other marking is announced as replaced.
        if (f.eAnonymised == Anonymised::YearOnly)
            replaced.push_back(
                translatedWith(kMessageContext, REG_TR_NOOP("Messages", "%1 (its year kept)"), caption(f)));
        else
            (f.eAnonymised == Anonymised::Kept ? kept : replaced).push_back(caption(f));
    }
    const char* const title = REG_TR_NOOP("Messages", "Anonymise");
    if (!msgNoYes(translatedWith(kMessageContext,
                                 REG_TR_NOOP("Messages", "Anonymise the record of %1?\n\nReplaced by neutral values, "
                                                         "never to be brought back: %2.\n\nKept for the programme's "
                                                         "numbers: %3."),
                                 {name, joined(replaced), joined(kept)}),
                  title))
        return false;
    if (!recordOperation(Operation::Anonymise, table, condition))
        return false;
    // Read again from the same fields after the operation, since `name` still holds the old value.
    std::string now;
    for (const FieldDesc& f : t->aFields)
        if (f.eAnonymised == Anonymised::NeutralName)
            now = std::string(trimView(SQL2STRING(f.xValue)));
    msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The record is now \"%1\".\n\n%2"),
                           {now, backupsStillHoldText(registerOnServer(), stampOf(backupNow()))}),
            title);
    return true;
}

} // namespace reg
