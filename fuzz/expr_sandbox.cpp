// Fuzz target: the expression evaluator given any text, as a rule and as an action. Compiling and
// running never fail the program and end within their bounds (the fuzzer's time-out catches a
// hang); afterwards, a fixed text still finds the sandbox whole: none of the doors out (io, os,
// load, require, debug, the metatables, string.dump) has appeared, and the shared functions every
// text sees are unchanged.
#include "core/Expr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace reg;

const char* const kSandboxIsWhole =
    "io == nil and os == nil and package == nil and debug == nil and require == nil and load == nil and "
    "loadstring == nil and dofile == nil and loadfile == nil and collectgarbage == nil and coroutine == nil and "
    "setmetatable == nil and getmetatable == nil and rawset == nil and rawget == nil and print == nil and "
    "_G == nil and string.dump == nil and ('').dump == nil and ALLTRIM(' a ') == 'a' and tostring(12) == '12' and "
    "string.upper('a') == 'A' and ('b'):upper() == 'B' and select('#', 1, 2) == 2 and value == 7";

const Callable& sandboxCheck() {
    static const Callable check = [] {
        std::string error;
        std::optional<Callable> fn = exprCompileRule(kSandboxIsWhole, error);
        if (!fn) {
            std::fprintf(stderr, "the check does not compile: %s\n", error.c_str());
            std::abort();
        }
        return *fn;
    }();
    return check;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sandboxCheck();
    std::string error;
    if (std::optional<Callable> rule = exprCompileRule(text, error)) {
        (*rule)({Value{"abc"}});
        (*rule)({Value{List{Value{1}, Value{"x"}, Value{Date::fromYmd(2024, 2, 29)}}}});
    }
    if (std::optional<Callable> action = exprCompileAction(text, error))
        (*action)({});
    if (!sandboxCheck()({Value{7}}).isTrue()) {
        std::fprintf(stderr, "the sandbox is no longer whole after: %s\n", text.c_str());
        std::abort();
    }
    return 0;
}
