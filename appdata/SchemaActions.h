// The two actions the application schema names: the password confirmation rule of the user
// form and the age shown in the associate form. Both work on the controls of the open record
// form "Win_Edit", through the kit.
#pragma once

#include "core/Value.h"

namespace reg {

// True exactly when the value equals the text of the form's "Password" control: same
// characters, nothing trimmed, letter case counts.
bool CHECK_PASSWORD(const Value& value);

// Sets the form's "Age" control to the whole years from the date in its "Birth" control to
// today ("73 years"; "" for an empty date or less than a year). Always true.
bool CALCULAIDADE();

} // namespace reg
