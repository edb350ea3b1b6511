// A CEP has no check digit: only its length and its digits can be told apart from a typing slip.
#include "util/Cep.h"

#include "core/Kit.h"

#include <algorithm>

namespace reg {

std::string cepProblem(std::string_view cep) {
    if (cep.size() != 8 || !std::all_of(cep.begin(), cep.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return REG_TR_NOOP("Messages", "A CEP has 8 digits, as in 55550-000.");
    return "";
}

} // namespace reg
