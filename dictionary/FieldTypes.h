// The field type letters of the dictionary, in one table: for each letter, the column type word
// of the file, the empty value a new record starts with, and the form control it gets when the
// field names none. Every layer reads a type letter through this table.
#pragma once

#include "core/Value.h"

#include <string_view>

namespace reg {

// The form's control kinds. A kind enters as the dictionary's letter (a field's `cControl`, or
// its type's) and is read here; inside the program only the enum is compared. As kinds, "H" is
// a display-only label, "T" a text box, "M" a wide text box, "N" a numeric box, "D" a date box,
// "L" a check box, "C" a combo box; "B" and "S" are known to the width rules but get no control.
enum class ControlKind { None, Label, Text, Memo, Number, Date, Check, Combo, WidthB, WidthS, Unknown };

// The kind an exact kind letter names: None for "", Unknown for any letter not listed above.
ControlKind controlKindOf(std::string_view letter);

struct FieldType {
    char letter;         // '\0' for a letter the dictionary does not know
    const char* column;  // the column's type word in CREATE TABLE; "" for none
    ControlKind control; // the control kind a field of this type gets when it names none
    enum class Empty { Text, Number, Logical, Date } empty; // the value of a new record's field
    // The column's type on a database server. No length goes with it: SQLite keeps a value of any
    // length in any column, and registers rely on it (a password's hash in a column of 10), while
    // the forms limit what is typed. A character column becomes varchar: the server's char(n) pads
    // a text with blanks, and a name would come back other than it was typed.
    const char* serverColumn;

    // The empty value itself: "", 0, false or the empty date.
    Value emptyValue() const;
};

// The row of the first letter of `cType`; a blank or unknown type gives the row of no letter
// (no column word, no control kind, the empty text).
const FieldType& fieldTypeOf(std::string_view cType);

} // namespace reg
