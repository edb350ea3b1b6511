// The look for a person already registered: names compared blind to accents, case and repeated
// blanks, typos counted, and each criterion checked on a register against a plain reference.
#include "logic/Duplicates.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace reg {
namespace {

TEST(PersonNames, KeysDistancesAndForms) {
    EXPECT_EQ(personKey("  José   da  Conceição "), "JOSE DA CONCEICAO");
    EXPECT_EQ(personKey("maria\tda silva"), "MARIA DA SILVA");
    EXPECT_EQ(personKey(""), "");

    const struct {
        const char* a;
        const char* b;
        std::size_t distance; // up to a limit of 3; 4 once past it
        bool near;
    } cases[] = {
        {"MARIA DA SILVA", "MARIA DA SILVA", 0, true},
        {"MARIA DA SILVA", "MARIA DA SILVS", 1, true},  // one letter changed
        {"MARIA DA SILVA", "MARIA DA SLVA", 1, true},   // one left out
        {"MARIA DA SILVA", "MARIA DAA SILVA", 1, true}, // one put in
        {"MARIA DA SILVA", "MAIRA DA SILVA", 1, true},  // two neighbours swapped
        {"MARIA DA SILVA", "MAIRA DA SILVS", 2, true},  // two typos in a long name
        {"JOAO SILVA", "JOSE SILVA", 2, false},         // another person, short name
        {"ANA SOUZA", "ANA SOUSA", 1, true},
        {"ANA", "ANO", 1, true},
        {"MARIA DA SILVA", "MARIA DE SOUZA", 4, false}, // past the limit
        {"PEDRO", "PEDRO HENRIQUE ALVES", 4, false},    // the lengths alone are past it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b, 3), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(editDistance(c.b, c.a, 3), c.distance) << c.b << " / " << c.a;
        EXPECT_EQ(nearNames(c.a, c.b), c.near) << c.a << " / " << c.b;
    }

    // Every form of a folded text folds back to it, and the forms of "JO" are every one that does.
    const std::vector<std::string> forms = foldedForms("JO", 256);
    for (const std::string& f : forms)
        EXPECT_EQ(fold(f), "JO") << f;
    for (const char* f : {"JO", "jo", "Jó", "jÕ", "Jº", "JÖ"})
        EXPECT_NE(std::find(forms.begin(), forms.end(), f), forms.end()) << f;
    EXPECT_EQ(foldedForms("ÆZ", 256), (std::vector<std::string>{"ÆZ", "Æz", "æZ", "æz"}));
    EXPECT_TRUE(foldedForms("AAAAA", 256).empty()); // too many to search for
}

class Duplicates : public test::AppDbTest {
protected:
    static Date isoDate(const std::string& iso) {
        return Date::fromYmd(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)), std::stoi(iso.substr(8, 2)));
    }
    void add(const std::string& name, const std::string& birth, const std::string& cpf) {
        exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
             "Res_District,Res_City,Res_UF,Res_Cep) VALUES (" +
             C2SQL(Value{name}, registerDialect()) + ",1,'" + birth + "',1,1,'1'," +
             C2SQL(Value{cpf}, registerDialect()) + ",'2026-01-01',1,'RUA','CENTRO','VALMORA',20,'55550000')");
    }
    static std::vector<std::string> found(const char* name, const char* birth, const char* cpf) {
        std::vector<std::string> seen;
        for (const PossibleDuplicate& d :
             findDuplicates("Associate", name, *birth ? Value{isoDate(birth)} : Value{Date{}}, cpf))
            seen.push_back(d.reason + ": " + d.name);
        return seen;
    }
};

TEST_F(Duplicates, EachCriterionFindsItsPersonAndNoOther) {
    add("JOSÉ DA SILVA", "1950-03-05", "52998224725");
    add("MARIA  DAS DORES", "1948-11-20", "11144477735");
    add("Antônio Carlos Pereira", "1940-01-02", "12345678909");
    add("ANTONIO CARLOS PEREIRA FILHO", "1940-01-02", "98765432100");
    add("ANA SOUZA", "1955-07-14", "39053344705");
    const struct {
        const char* name;
        const char* birth;
        const char* cpf;
        std::vector<std::string> expected;
    } cases[] = {
        {"PEDRO ALVES", "1960-01-01", "52998224725", {"Same CPF: JOSÉ DA SILVA"}},
        {"jose da silva", "1970-01-01", "", {"Same name: JOSÉ DA SILVA"}},
        {"Maria das Dores", "", "", {"Same name: MARIA  DAS DORES"}},
        {"MARIA DAS  DORES", "1948-11-20", "", {"Same name: MARIA  DAS DORES"}},
        {"ANTONIO CARLOS PEREIRS", "1940-01-02", "", {"Same birth date, similar name: Antônio Carlos Pereira"}},
        {"ANTONIO CARLOS PEREIRS", "1941-01-02", "", {}}, // the same typo, another birth date
        {"ANA SOUSA", "1955-07-14", "", {"Same birth date, similar name: ANA SOUZA"}},
        {"ANA SOUSA", "1955-07-15", "", {}},
        {"ANA SANTOS", "1955-07-14", "", {}}, // the same birth date, another name
        {"JOSÉ DA SILVA", "1950-03-05", "52998224725", {"Same CPF: JOSÉ DA SILVA"}}, // once, first reason
        {"", "", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.name, c.birth, c.cpf), c.expected) << c.name << " " << c.birth;
    EXPECT_TRUE(kit.shown.empty());
}

// Over a generated register whose names share their letters in every case and accent, the name
// criterion finds exactly the records a plain reference finds by reading every name.
TEST_F(Duplicates, TheNameCriterionFindsWhatReadingEveryNameFinds) {
    const char* given[] = {"João", "JOAO", "joão", "Ângela", "ANGELA", "angela", "Íris", "ÍRIS", "Zoë", "Ólavo"};
    const char* family[] = {"da Conceição", "DA  CONCEICAO", "Gonçalves", "GONÇALVES", "Nóbrega"};
    std::vector<std::string> names;
    exec("BEGIN");
    for (const char* g : given)
        for (const char* f : family) {
            names.push_back(std::string(g) + " " + f);
            add(names.back(), "1950-01-01", "");
        }
    exec("COMMIT");
    for (const std::string& typed :
         {std::string("joao da conceicao"), std::string("ANGELA GONCALVES"), std::string("iris nobrega"),
          std::string("ZOË DA CONCEIÇÃO"), std::string("olavo gonçalves"), std::string("nobody")}) {
        std::vector<std::string> expected;
        for (const std::string& n : names)
            if (ZUPPER(EAC(personKey(n))) == ZUPPER(EAC(personKey(typed))))
                expected.push_back(n);
        std::vector<std::string> seen;
        for (const PossibleDuplicate& d : findDuplicates("Associate", typed, Value{Date{}}, ""))
            seen.push_back(d.name);
        std::sort(expected.begin(), expected.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected) << typed;
    }
    EXPECT_TRUE(findDuplicates("Activity_Table", "JOAO", Value{}, "").empty());
}

} // namespace
} // namespace reg
