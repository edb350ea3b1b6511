// The field type letters of the dictionary, in one table: for each letter, the column type word
// of the file, the empty value a new record starts with, and the form control it gets when the
// field names none. Every layer reads a type letter through this table.
#pragma once

#include "core/Value.h"

#include <string_view>

namespace reg {

struct FieldType {
    char letter;         // '\0' for a letter the dictionary does not know
    const char* column;  // the column's type word in CREATE TABLE; "" for none
    const char* control; // the control kind ("T", "M", "N", "D", "L", "H"); "" for none
    enum class Empty { Text, Number, Logical, Date } empty; // the value of a new record's field

    // The empty value itself: "", 0, false or the empty date.
    Value emptyValue() const;
};

// The row of the first letter of `cType`; a blank or unknown type gives the row of no letter
// (no column word, no control, the empty text).
const FieldType& fieldTypeOf(std::string_view cType);

} // namespace reg
