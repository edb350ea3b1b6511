// The CEP, the Brazilian postal code: 8 digits, the first five the area and the last three the
// street or the building.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// Why a CEP as stored (its digits alone) is not one, in words for the clerk; "" when it is 8 digits.
std::string cepProblem(std::string_view cep);

} // namespace reg
