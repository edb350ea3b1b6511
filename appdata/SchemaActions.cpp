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

bool CALCULAIDADE() {
    Value birth = kit().controlValue("Win_Edit", "Birth");
    // The empty second value makes the count run up to today.
    Value age = ZDTDIF(birth, Value{}, Value{"A"}, Value{"Year"});
    kit().setControlValue("Win_Edit", "Age", age);
    return true;
}

} // namespace reg
