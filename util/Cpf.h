// The CPF, the taxpayer number of every Brazilian citizen: 9 digits and 2 check digits.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// Why a CPF as typed is not one, in words for the clerk; "" when it is: 11 digits, not one digit
// repeated, and both check digits those the number's first digits give.
std::string cpfProblem(std::string_view cpf);

} // namespace reg
