// The schema's actions on the record form's controls.
#include "appdata/SchemaActions.h"

#include "core/Kit.h"
#include "util/Rotinas.h"

namespace reg {

bool CHECK_PASSWORD(const Value& value) {
    // Both sides must be text before text() is compared, so a missing or non-text value gives
    // false.
    Value typed = kit().controlValue("Win_Edit", "Password");
    return typed.isText() && value.isText() && typed.text() == value.text();
}

// The words of an age as ZDTDIF writes them, marked for the translation.
[[maybe_unused]] constexpr const char* kAgeWords[] = {
    REG_TR_NOOP("Dictionary", "year"),
    REG_TR_NOOP("Dictionary", "years"),
};

bool CALCULAIDADE() {
    Value birth = kit().controlValue("Win_Edit", "Birth");
    Value age = ZDTDIF(birth, Value{}, Value{"A"}, Value{"Year"});
    // The age is shown, never stored: its count as ZDTDIF gives it, its word in the program's language.
    if (age.isText())
        if (const std::size_t space = age.text().find(' '); space != std::string::npos)
            age = Value{age.text().substr(0, space + 1) + dictionaryText(age.text().substr(space + 1))};
    kit().setControlValue("Win_Edit", "Age", age);
    return true;
}

} // namespace reg
