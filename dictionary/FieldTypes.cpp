// The one table of field type letters.
#include "dictionary/FieldTypes.h"

#include <array>
#include <utility>

namespace reg {

namespace {

using E = FieldType::Empty;
using K = ControlKind;

// Row order is free while each letter stands once, since fieldTypeOf takes the first match.
// Letters match by exact case, so "c" finds no row.
constexpr std::array kTypes{
    FieldType{'C', "char", K::Text, E::Text, "varchar"},
    FieldType{'V', "varchar", K::Text, E::Text, "varchar"},
    FieldType{'M', "text", K::Memo, E::Text, "text"},
    FieldType{'N', "decimal", K::Number, E::Number, "numeric"},
    FieldType{'F', "float", K::Number, E::Number, "double precision"},
    FieldType{'I', "integer", K::Number, E::Number, "integer"},
    FieldType{'B', "double", K::Number, E::Number, "double precision"},
    FieldType{'R', "", K::None, E::Number, "numeric"},
    FieldType{'L', "bool", K::Check, E::Logical, "boolean"},
    FieldType{'W', "bit", K::None, E::Text, "text"},
    FieldType{'D', "date", K::Date, E::Date, "date"},
    FieldType{'E', "datetime", K::None, E::Date, "timestamp"},
    FieldType{'T', "time", K::None, E::Text, "time"},
    FieldType{'G', "blob", K::None, E::Text, "bytea"},
    FieldType{'H', "", K::Label, E::Text, ""},
};
constexpr FieldType kUnknown{'\0', "", K::None, E::Text, ""};

// These letters are separate from the type letters: a field of type "C" gets a text box from
// kTypes, while a `cControl` of "C" means a combo box.
constexpr std::array<std::pair<std::string_view, ControlKind>, 9> kKinds{{
    {"H", K::Label},
    {"T", K::Text},
    {"M", K::Memo},
    {"N", K::Number},
    {"D", K::Date},
    {"L", K::Check},
    {"C", K::Combo},
    {"B", K::WidthB},
    {"S", K::WidthS},
}};

} // namespace

Value FieldType::emptyValue() const {
    switch (empty) {
    case Empty::Number:
        return 0;
    case Empty::Logical:
        return false;
    case Empty::Date:
        return Date{};
    // Text leaves the switch for the shared return below, so a value outside the enum would also
    // give "".
    case Empty::Text:
        break;
    }
    return "";
}

// The whole text must match, unlike fieldTypeOf: "TX" gives Unknown, not Text.
ControlKind controlKindOf(std::string_view letter) {
    if (letter.empty())
        return K::None;
    for (const auto& [l, kind] : kKinds)
        if (l == letter)
            return kind;
    return K::Unknown;
}

// The reference points into static tables, so callers may keep it. Only the first letter counts:
// "N10" gives the row of 'N'.
const FieldType& fieldTypeOf(std::string_view cType) {
    // front() on an empty view is undefined, hence the test first.
    if (!cType.empty())
        for (const FieldType& t : kTypes)
            if (t.letter == cType.front())
                return t;
    return kUnknown;
}

} // namespace reg
