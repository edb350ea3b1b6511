// The screen tests' kit speaking the installed language: the QtTestKit, whose messages are recorded
// in the program's own English texts, with the program's own kit's translation put back, for the
// tests that read the messages in Portuguese.
#pragma once

#include "support/QtTestKit.h"

namespace reg::test {

struct TranslatingKit : QtTestKit {
    TranslatingKit() { translating = true; }
};

} // namespace reg::test
