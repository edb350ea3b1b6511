// The one table of field type letters.
#include "dictionary/FieldTypes.h"

#include <array>

namespace reg {

namespace {

using E = FieldType::Empty;

constexpr std::array kTypes{
    FieldType{'C', "char", "T", E::Text},     FieldType{'V', "varchar", "T", E::Text},
    FieldType{'M', "text", "M", E::Text},     FieldType{'N', "decimal", "N", E::Number},
    FieldType{'F', "float", "N", E::Number},  FieldType{'I', "integer", "N", E::Number},
    FieldType{'B', "double", "N", E::Number}, FieldType{'R', "", "", E::Number},
    FieldType{'L', "bool", "L", E::Logical},  FieldType{'W', "bit", "", E::Text},
    FieldType{'D', "date", "D", E::Date},     FieldType{'E', "datetime", "", E::Date},
    FieldType{'T', "time", "", E::Text},      FieldType{'G', "blob", "", E::Text},
    FieldType{'H', "", "H", E::Text},
};
constexpr FieldType kUnknown{'\0', "", "", E::Text};

} // namespace

Value FieldType::emptyValue() const {
    switch (empty) {
    case Empty::Number:
        return 0;
    case Empty::Logical:
        return false;
    case Empty::Date:
        return Date{};
    case Empty::Text:
        break;
    }
    return "";
}

const FieldType& fieldTypeOf(std::string_view cType) {
    if (!cType.empty())
        for (const FieldType& t : kTypes)
            if (t.letter == cType.front())
                return t;
    return kUnknown;
}

} // namespace reg
