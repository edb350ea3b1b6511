/*
 * Translates between operations and their words by scanning one shared table in either direction,
 * so a new row serves both ways; Other has no row and is what an unmatched word yields, as the
 * empty text is for an unmatched operation.
 */
#include "appdata/Operation.h"

#include <array>
#include <utility>

namespace reg {

namespace {

constexpr std::array<std::pair<Operation, std::string_view>, 8> kWords{{
    {Operation::Start, "Start"},
    {Operation::Read, "Read"},
    {Operation::Insert, "Insert"},
    {Operation::Update, "Update"},
    {Operation::Delete, "Delete"},
    {Operation::Anonymise, "Anonymise"},
    {Operation::Refresh, "Refresh"},
    {Operation::Search, "Search"},
}};

} // namespace

Operation operationOf(std::string_view word) {
    for (const auto& [operation, w] : kWords)
        if (w == word)
            return operation;
    return Operation::Other;
}

std::string_view operationWord(Operation operation) {
    for (const auto& [o, word] : kWords)
        if (o == operation)
            return word;
    return "";
}

} // namespace reg
