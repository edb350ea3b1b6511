// The browse and its record form: the form's answer as a typed result (what it did, and the key
// of the record it did it to), and what the browse does with that answer: follow the change in
// the list in place or load the list again, which row to select then, or open another record.
// The words SAVEDATA and DELETERECORD give are read into the answer once, where the form closes;
// the browse decides on the answer alone, and its window only tells its views.
#pragma once

#include "core/Value.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace reg {

enum class FormResult {
    Cancelled,   // nothing stored: closed without saving, or the form told of its own failure
    Inserted,    // the record was stored as a new one
    Updated,     // the record was stored over itself
    Deleted,     // the record was deleted
    OpenExisting // the user chose to open a record already registered instead of inserting one
};

struct FormOutcome {
    FormResult result = FormResult::Cancelled;
    // Inserted and Updated: the key of the record as stored; OpenExisting: the key of the record
    // to open. None otherwise, and whenever the table has not exactly one key column.
    std::optional<Value> key{};
};

// The answer of a form over `table` whose save or deletion gave `word` (SAVEDATA's and
// DELETERECORD's results: the operation word, kOpenExisting, or "" for nothing stored), read
// with the key from the table's record buffer as the form left it: after an insert into a table
// whose key SQLite numbers itself, the key the row was given; otherwise the buffer's key field.
// A word of any other operation is a programming error.
FormOutcome formOutcome(const std::string& table, std::string_view word);

// What the browse does once its form has answered.
struct FormFollowUp {
    enum class Step {
        Nothing,      // the list, its selection and the focus stay as they were
        OpenExisting, // the record of `openKey` is shown in the list and opened as Update opens it
        Followed,     // the list has followed the change in place
        Reload        // the list is to be loaded again
    };
    Step step = Step::Nothing;
    std::optional<Value> openKey{};
    // After Followed or Reload: whether the row selected when the form opened stays selected by
    // its number (cut to the rows there are then), or else the first row is selected.
    bool keepsRow = false;
    std::size_t row = 0; // the row selected when the form opened, from 1; 0 for none

    // The row to select (from 1) once the list holds `rowCount` rows; 0 for none.
    std::size_t rowToSelect(std::size_t rowCount) const;
};

// Tries to follow a change in the list in place (followChange, told to the list's views): the
// key of the record to take out and of the record to put in (none for none), and the row (from
// 0) where the old one was last seen. False when the list cannot follow, left as it was.
using ChangeFollower =
    std::function<bool(const std::optional<Value>& oldKey, const std::optional<Value>& newKey, std::size_t oldRow)>;

// Decides what the browse does with its form's answer. `openedKey` is the key of the record the
// form was opened on (the selected row's, for Update and Delete; none for Insert, and when the
// list has not one key column); `selectedRow` the row selected then (from 1; 0 for none). A
// change is followed in place, through `follow`, when both keys it needs are known (the old one
// unless the record was inserted, the new one unless it was deleted); when they are not, or
// `follow` cannot follow it, the list is to be loaded again. After an update the same row number
// stays selected; after an insert or a deletion the first row is. Nothing is done after a
// cancelled form, nor after "open existing" without a key.
FormFollowUp followUpForm(const FormOutcome& outcome, const std::optional<Value>& openedKey, std::size_t selectedRow,
                          const ChangeFollower& follow);

} // namespace reg
