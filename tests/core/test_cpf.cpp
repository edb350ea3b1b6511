// The CPF's check digits against the published rule, written here the other way it is published:
// each check digit is the weighted sum times 10, modulo 11, modulo 10.
#include "util/Cpf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace reg {
namespace {

char referenceDigit(const std::string& digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * static_cast<int>(digits.size() + 1 - i);
    return static_cast<char>('0' + sum * 10 % 11 % 10);
}

TEST(Cpf, NumbersPublishedAsValidAndInvalid) {
    for (const char* valid : {"52998224725", "11144477735", "12345678909", "98765432100", "00000000191"})
        EXPECT_EQ(cpfProblem(valid), "") << valid;
    const struct {
        const char* cpf;
        const char* why;
    } invalid[] = {
        {"52998224724", "The last two digits of this CPF do not check with the others: the number was typed wrong."},
        {"52998224715", "The last two digits of this CPF do not check with the others: the number was typed wrong."},
        {"00000000000", "A CPF cannot be one digit repeated."},
        {"99999999999", "A CPF cannot be one digit repeated."},
        {"529982247", "A CPF has 11 digits, typed without dots or dashes."},
        {"529.982.247-25", "A CPF has 11 digits, typed without dots or dashes."},
        {"5299822472a", "A CPF has 11 digits, typed without dots or dashes."},
        {"", "A CPF has 11 digits, typed without dots or dashes."},
    };
    for (const auto& c : invalid)
        EXPECT_EQ(cpfProblem(c.cpf), c.why) << c.cpf;
}

// Any nine digits with the reference's two check it; a change to either check digit breaks it.
TEST(Cpf, EveryNumberChecksAsTheReferenceSays) {
    std::mt19937 random(11);
    for (int n = 0; n < 20000; ++n) {
        std::string cpf;
        for (int i = 0; i < 9; ++i)
            cpf += static_cast<char>('0' + random() % 10);
        cpf += referenceDigit(cpf);
        cpf += referenceDigit(cpf);
        if (cpf.find_first_not_of(cpf[0]) == std::string::npos)
            continue;
        ASSERT_EQ(cpfProblem(cpf), "") << cpf;
        for (std::size_t at : {std::size_t{9}, std::size_t{10}}) {
            std::string wrong = cpf;
            wrong[at] = static_cast<char>('0' + (wrong[at] - '0' + 1 + random() % 9) % 10);
            ASSERT_NE(cpfProblem(wrong), "") << wrong;
        }
    }
}

} // namespace
} // namespace reg
