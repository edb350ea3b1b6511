// The look for a person already registered, before a new record of a table that keeps people is
// written: the same CPF, the same name once accents, case and repeated blanks are set aside, or
// the same birth date with a name one typo away. Each criterion reads a small part of an index
// (for the name, the names that begin with a form of its first letters), never the whole table.
#pragma once

#include "core/Value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

// A record that may be the person about to be registered, and why.
struct PossibleDuplicate {
    Value key;
    std::string name;
    Value birth;
    std::string cpf;
    std::string reason; // "Same CPF", "Same name", "Same birth date, similar name"
};

// A name as the check compares it: folded (blind to case and accents), blanks at either end
// dropped and every run of blanks inside taken as one.
std::string personKey(std::string_view name);

// The edit distance between two texts (a byte put in, taken out, changed, or two neighbours
// swapped each count one), or `limit + 1` once it is sure to pass `limit`.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit);

// Whether two person keys differ by a typo: one edit, two for names longer than 12 characters.
bool nearNames(std::string_view a, std::string_view b);

// Every text whose fold is `folded`, character by character (each plain letter in both cases
// and with each accent, ª and º for A and O); none when there would be more than `most`.
std::vector<std::string> foldedForms(std::string_view folded, std::size_t most);

// The records of `table` that may be the person given; the table's duplicate check names its
// fields. At most 20, the reasons in the order above; none after an SQL error (already shown),
// or when the table has no duplicate check.
std::vector<PossibleDuplicate> findDuplicates(const std::string& table, std::string_view name, const Value& birth,
                                              std::string_view cpf);

} // namespace reg
