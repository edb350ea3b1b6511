// The record form without its window, for core tests: laid out as the form lays it out, with each
// control's opening value held by the fake kit under "Win_Edit", where the form logic reads it.
#pragma once

#include "logic/FormLogic.h"
#include "support/FakeKit.h"

#include <string>

namespace reg::test {

// The layout of the table's form for the operation, on the record now in the table's buffer.
inline Layout openFakeForm(FakeKit& kit, const std::string& table, const std::string& operation) {
    int pages = 0;
    Layout l = layoutForm(*MYDB_TABSTRUCT(table), operationOf(operation), 890, 380, pages);
    for (const LayoutEntry& e : l)
        if (isExaminedEntry(e))
            kit.setControlValue("Win_Edit", e.cControlName, e.xValue);
    return l;
}

// What a user typed into a control of the form.
inline void typeIntoFakeForm(FakeKit& kit, const std::string& control, const Value& value) {
    kit.setControlValue("Win_Edit", control, value);
}

} // namespace reg::test
