// The form's answer read from its word and the record buffer, and the browse's decision on it.
#include "logic/BrowseForm.h"

#include "appdata/MyDatabase.h"
#include "logic/FormLogic.h"

#include <algorithm>
#include <cassert>

namespace reg {

namespace {

// The key of the record the buffer holds, as the table will have it; none when the table has not
// exactly one key column.
std::optional<Value> bufferKey(const std::string& table, FormResult result) {
    DSQLite* d = MYDATABASE();
    const TableDesc* t = d ? d->_GetTable(table) : nullptr;
    if (!t || t->aPrimaryKey.size() != 1)
        return std::nullopt;
    const FieldDesc* f = MYDB_TABFIELD(table, t->aPrimaryKey[0]);
    if (!f)
        return std::nullopt;
    // A key SQLite numbers itself is not in the buffer after an insert.
    if (result == FormResult::Inserted && f->lAutoInc)
        return Value{integerNumber(lastInsertedRowid())};
    return f->xValue;
}

} // namespace

FormOutcome formOutcome(const std::string& table, std::string_view word) {
    FormOutcome outcome;
    if (word.empty())
        return outcome;
    if (word == kOpenExisting) {
        outcome.result = FormResult::OpenExisting;
    } else {
        switch (operationOf(word)) {
        case Operation::Insert:
            outcome.result = FormResult::Inserted;
            break;
        case Operation::Update:
            outcome.result = FormResult::Updated;
            break;
        case Operation::Delete:
            // The record is gone: nothing of it is left to find in the list by.
            outcome.result = FormResult::Deleted;
            return outcome;
        default:
            assert(!"a form answers with its own operation word, kOpenExisting or nothing");
            return outcome;
        }
    }
    outcome.key = bufferKey(table, outcome.result);
    return outcome;
}

std::size_t FormFollowUp::rowToSelect(std::size_t rowCount) const {
    if (keepsRow)
        return std::min(row, rowCount);
    return rowCount > 0 ? 1 : 0;
}

FormFollowUp followUpForm(const FormOutcome& outcome, const std::optional<Value>& openedKey, std::size_t selectedRow,
                          const ChangeFollower& follow) {
    FormFollowUp next;
    switch (outcome.result) {
    case FormResult::Cancelled:
        return next;
    case FormResult::OpenExisting:
        if (outcome.key) {
            next.step = FormFollowUp::Step::OpenExisting;
            next.openKey = outcome.key;
        }
        return next;
    case FormResult::Inserted:
    case FormResult::Updated:
    case FormResult::Deleted:
        break;
    }
    const bool inserted = outcome.result == FormResult::Inserted;
    const bool deleted = outcome.result == FormResult::Deleted;
    const std::optional<Value> oldKey = inserted ? std::nullopt : openedKey;
    const std::optional<Value> newKey = deleted ? std::nullopt : outcome.key;
    const bool followed = (oldKey || inserted) && (newKey || deleted) &&
                          follow(oldKey, newKey, std::max<std::size_t>(selectedRow, 1) - 1);
    next.step = followed ? FormFollowUp::Step::Followed : FormFollowUp::Step::Reload;
    next.keepsRow = outcome.result == FormResult::Updated;
    next.row = selectedRow;
    return next;
}

} // namespace reg
