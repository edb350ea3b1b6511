// The check digits follow the published rule: each is 11 less the remainder by 11 of the digits
// before it weighted from 10 (or 11) down to 2, or 0 when that remainder is below 2.
#include "util/Cpf.h"

#include "core/Kit.h"

#include <algorithm>

namespace reg {

namespace {

int checkDigit(std::string_view digits) {
    int sum = 0;
    int weight = static_cast<int>(digits.size()) + 1;
    for (char c : digits)
        sum += (c - '0') * weight--;
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

std::string cpfProblem(std::string_view cpf) {
    if (cpf.size() != 11 || !std::all_of(cpf.begin(), cpf.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return REG_TR_NOOP("Messages", "A CPF has 11 digits, typed without dots or dashes.");
    if (std::all_of(cpf.begin(), cpf.end(), [&](char c) { return c == cpf[0]; }))
        return REG_TR_NOOP("Messages", "A CPF cannot be one digit repeated.");
    if (checkDigit(cpf.substr(0, 9)) != cpf[9] - '0' || checkDigit(cpf.substr(0, 10)) != cpf[10] - '0')
        return REG_TR_NOOP("Messages",
                           "The last two digits of this CPF do not check with the others: the number was typed wrong.");
    return "";
}

} // namespace reg
