// The operation words of the record form and the browse ("Insert", "Update", …). They enter the
// program as words (a browse's command, the form's parameter, a record operation's name) and are
// read into this enum there; inside, only the enum is compared.
#pragma once

#include <string_view>

namespace reg {

enum class Operation { Start, Read, Insert, Update, Delete, Anonymise, Refresh, Search, Other };

// The operation an exact word names ("Insert", not "insert"); Other for any other word.
Operation operationOf(std::string_view word);

// The word of an operation; "" for Other.
std::string_view operationWord(Operation operation);

} // namespace reg
