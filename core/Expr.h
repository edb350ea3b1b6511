// The run-time expression evaluator of the data dictionary's texts (validation rules, focus and
// change actions), on an embedded Lua 5.4 state. Texts are compiled once into callables.
// The state is a sandbox: no io, os, package, debug, load, require or binary chunks, and a
// bound on instructions and memory per call, so no text can reach outside or hang the program.
//
// Values cross as: none <-> nil, text <-> string, number <-> number, logical <-> boolean,
// list <-> sequence table; a date goes in as its "dd/mm/yyyy" text ("" for the empty date).
#pragma once

#include "core/Value.h"

#include <optional>
#include <string>

namespace reg {

// Registers a program function under a global name that every text can call, for example
// CALCULAIDADE. Its arguments arrive as a list; its result goes back as one value.
void exprRegister(const std::string& name, Callable fn);

// A rule text: an expression of the entered value, which the text sees as `value`
// (for example: value ~= "" and #value < 10). The callable takes one argument and answers the
// expression's result. None when the text does not compile; `error` then says why.
std::optional<Callable> exprCompileRule(const std::string& text, std::string& error);

// An action text: an expression or a statement list, run without arguments (for example:
// CALCULAIDADE()). None when the text does not compile; `error` then says why.
std::optional<Callable> exprCompileAction(const std::string& text, std::string& error);

// An error raised while a compiled text runs (a fault of the text, the instruction or memory
// bound) is shown once as a stop message titled "Expression Error" and the call answers none.

} // namespace reg
