// The expression evaluator: rules and actions, values crossing both ways, registered functions,
// compile faults, and hostile texts that must neither escape the sandbox nor hang the program.
#include "core/Expr.h"

#include "support/FakeKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace reg {
namespace {

// Compiles a text and runs it in one step. Faults come back along two paths: a text that does not
// compile gives an empty result and a reason in the error string, while one that fails as it runs
// answers none and leaves one message in the fake kit. A test that expects the second kind must
// drain it with takeError, or the message spoils the next check on the kit.
class Expr : public ::testing::Test {
protected:
    // Compiles a rule that must compile and runs it on v.
    Value rule(const std::string& text, const Value& v) {
        std::string error;
        auto fn = exprCompileRule(text, error);
        EXPECT_TRUE(fn) << text << ": " << error;
        return fn ? (*fn)({v}) : Value{};
    }
    Value action(const std::string& text) {
        std::string error;
        auto fn = exprCompileAction(text, error);
        EXPECT_TRUE(fn) << text << ": " << error;
        return fn ? (*fn)({}) : Value{};
    }
    // The one message a failed run must have shown, and forgets it.
    std::string takeError() {
        // The googletest ASSERT macros need a void function, so this one records the failure and
        // then has to guard front() itself.
        EXPECT_EQ(kit.shown.size(), 1u);
        if (kit.shown.empty())
            return "";
        test::Shown s = kit.shown.front();
        kit.shown.clear();
        EXPECT_EQ(s.kind, MessageKind::Stop);
        EXPECT_EQ(s.title, "Expression Error");
        return s.text;
    }

    test::FakeKit kit;
};

TEST_F(Expr, RulesSeeTheValueInItsLuaForm) {
    // The length limit is tried at its edge: "0123456789" is ten bytes, so #value < 10 fails.
    // Lua's upper works byte by byte and leaves ç and ã alone, while utf8.len counts 4 characters
    // in the 6 bytes of "ação". Number{7, 2} reads "7" and not "7.0", because a whole number
    // crosses as a Lua integer whatever its scale.
    struct Case {
        const char* name;
        const char* text;
        Value v;
        Value expected;
    } cases[] = {
        {"short text", "value ~= '' and #value < 10", Value{"abc"}, Value{true}},
        {"no text", "value ~= '' and #value < 10", Value{""}, Value{false}},
        {"long text", "value ~= '' and #value < 10", Value{"0123456789"}, Value{false}},
        {"method on a text", "value:upper()", Value{"ação"}, Value{"AçãO"}},
        {"utf8 length", "utf8.len(value)", Value{"ação"}, Value{4}},
        {"number in range", "value > 0 and value <= 120", Value{42}, Value{true}},
        {"number out of range", "value > 0 and value <= 120", Value{0}, Value{false}},
        {"whole number is an integer", "tostring(value)", Value{Number{7, 2}}, Value{"7"}},
        {"fraction", "value * 2", Value{1.25}, Value{2.5}},
        {"integer division", "value // 2", Value{7}, Value{3}},
        {"logical", "not value", Value{false}, Value{true}},
        {"none is nil", "value == nil", Value{}, Value{true}},
        {"date as its text", "value:sub(4, 5) == '03'", Value{Date::fromYmd(2013, 3, 5)}, Value{true}},
        {"empty date as no text", "value == ''", Value{Date{}}, Value{true}},
        {"list as a sequence", "#value == 2 and value[2] == 'b'", Value{List{Value{"a"}, Value{"b"}}}, Value{true}},
        {"several results: the first", "value, 2", Value{1}, Value{1}},
        {"no result", "", Value{1}, Value{}},
        {"a function has no program form", "ALLTRIM", Value{1}, Value{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rule(c.text, c.v), c.expected) << c.name;
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Expr, ValuesComeBackAsTheyWentIn) {
    const Value values[] = {
        Value{"text"},
        Value{""},
        Value{-3},
        Value{1.5},
        Value{true},
        Value{},
        Value{List{Value{1}, Value{"x"}, Value{List{Value{false}}}}},
        Value{List{}},
    };
    for (const auto& v : values)
        EXPECT_EQ(rule("value", v), v);
    EXPECT_EQ(rule("value", Value{1.5}).number().scale, 1);
}

TEST_F(Expr, ATableHoldingItselfComesBackBounded) {
    // The second element is the table itself, so a conversion that followed it without a limit
    // would not end. Where the nesting is cut is left open; the first element must survive.
    Value v = action("local t = {1}; t[2] = t; return t");
    ASSERT_TRUE(v.isList());
    EXPECT_EQ(v.list().at(0), Value{1});
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Expr, UserNameRuleRejectsInnerBlanksOnly) {
    struct Case {
        const char* name;
        const char* v;
        bool accepted;
    } cases[] = {
        {"plain", "maria", true},
        {"outer blanks", "  maria  ", true},
        {"outer tabs and line ends", "\tmaria\r\n", true},
        {"inner blank", "maria silva", false},
        {"inner blank among outer ones", " maria silva ", false},
        {"inner tab is not a blank", "maria\tsilva", true},
    };
    // The last argument makes find a plain search. " maria silva " is trimmed to "maria silva",
    // the blank is found at 6, and not 6 is false; with no blank find gives nil, and not nil is
    // true.
    for (const auto& c : cases)
        EXPECT_EQ(rule(R"(not ALLTRIM(value):find(" ", 1, true))", Value{c.v}), Value{c.accepted}) << c.name;
}

TEST_F(Expr, ActionsAreExpressionsOrStatements) {
    int calls = 0;
    exprRegister("TEST_COUNT", [&](const List&) { return Value{++calls}; });
    EXPECT_EQ(action("TEST_COUNT()"), Value{1});
    // The counter goes from 1 to 2, so n > 1 holds and the answer is 2 * 10 = 20. A text executed
    // twice, once as an expression and once as statements, would show in the total checked below.
    EXPECT_EQ(action("local n = TEST_COUNT() if n > 1 then return n * 10 end"), Value{20});
    EXPECT_EQ(action("x = 1"), Value{});
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Expr, RegisteredFunctionsTakeArgumentsAndAnswerValues) {
    List received;
    exprRegister("TEST_PROBE", [&](const List& args) {
        received = args;
        return Value{List{Value{"r"}, Value{2.5}}};
    });
    // A nil between other arguments keeps its place as a none value, so six arguments arrive as
    // six elements.
    Value result = action("TEST_PROBE('a', 1, 2.5, true, nil, {1, 'b'})");
    List expected{Value{"a"}, Value{1}, Value{2.5}, Value{true}, Value{}, Value{List{Value{1}, Value{"b"}}}};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(result, (Value{List{Value{"r"}, Value{2.5}}}));
}

TEST_F(Expr, FunctionsRegisteredAfterCompilingAreSeenAtCallTime) {
    std::string error;
    auto fn = exprCompileAction("TEST_LATER(20) + 1", error);
    ASSERT_TRUE(fn) << error;
    // An unknown name is no compile fault: the run fails, and its message must be taken before the
    // later check that nothing is shown.
    EXPECT_EQ((*fn)({}), Value{});
    EXPECT_NE(takeError().find("TEST_LATER"), std::string::npos);

    exprRegister("TEST_LATER", [](const List& a) { return Value{a.at(0).num() * 2}; });
    // The callable compiled before now gives 20 * 2 + 1 = 41, and 0 + 1 = 1 once the name is
    // registered again: the later registration replaces the earlier.
    EXPECT_EQ((*fn)({}), Value{41});
    exprRegister("TEST_LATER", [](const List&) { return Value{0}; });
    EXPECT_EQ((*fn)({}), Value{1});
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Expr, AnExceptionInAFunctionIsALuaError) {
    exprRegister("TEST_THROW", [](const List&) -> Value { throw std::runtime_error("no such person"); });
    // pcall answers false and the message; select(2, ...) drops the false. A caught error must
    // show nothing, since takeError below accepts one message in all.
    EXPECT_EQ(action("select(2, pcall(TEST_THROW))"), Value{"no such person"});
    EXPECT_EQ(action("TEST_THROW()"), Value{});
    EXPECT_EQ(takeError(), "no such person");
}

TEST_F(Expr, AFunctionMayRunAnotherTextWithItsOwnBudget) {
    std::string error;
    auto endless = exprCompileAction("while true do end", error);
    ASSERT_TRUE(endless) << error;
    exprRegister("TEST_NESTED", [&](const List&) { return (*endless)({}); });
    // The inner run uses up its own instruction limit, shows its message and answers none, which
    // the outer text sees as nil. With one shared budget the outer run would have ended too.
    EXPECT_EQ(action("TEST_NESTED() == nil and 'outer goes on'"), Value{"outer goes on"});
    EXPECT_EQ(takeError(), "instruction limit reached");
}

TEST_F(Expr, ACallableOutlivesTheCopyItWasMadeFrom) {
    std::string error;
    Callable copy;
    {
        // fn ends with this block, so the copy must itself keep alive what the compiled rule
        // needs.
        auto fn = exprCompileRule("value + 1", error);
        ASSERT_TRUE(fn) << error;
        copy = *fn;
    }
    EXPECT_EQ(copy({Value{1}}), Value{2});
}

TEST_F(Expr, TextsThatDoNotCompileAnswerNoneWithTheReasonAndShowNothing) {
    // Several texts try to close whatever code may be put around them: with a parenthesis, an end,
    // a long bracket. Each must fail as a whole, so that nothing after the closing part runs. The
    // last begins with the mark of a precompiled Lua chunk, which is not source text.
    struct Case {
        const char* name;
        bool isRule;
        const char* text;
    } cases[] = {
        {"unfinished", true, "value =="},
        {"open parenthesis", true, "(value"},
        {"a statement is no rule", true, "x = 1"},
        {"two statements", true, "1; os.exit(1)"},
        {"closing the expression early", true, "true) or os.exit(1) or ("},
        {"an end to break out", true, "1 end os.exit(1) --"},
        {"a long bracket to break out", true, "1 ]] os.exit(1) --[["},
        {"action with a stray end", false, "end os.exit(1)"},
        {"action half an if", false, "if value then"},
        {"binary chunk", false, "\x1bLua\x54"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto fn = c.isRule ? exprCompileRule(c.text, error) : exprCompileAction(c.text, error);
        EXPECT_FALSE(fn) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Expr, HostileTextsRunToAnErrorAndTheEvaluatorGoesOn) {
    const auto outside = std::filesystem::temp_directory_path() / "expr_hostile_probe";
    // Clears a file left by an earlier run, which would make the last check fail; removing one
    // that is not there is no error.
    std::filesystem::remove(outside);
    struct Case {
        std::string text;
        const char* shown; // part of the error text
    } cases[] = {
        {"os.exit(1)", "global 'os'"},
        {"io.open('" + outside.string() + "', 'w')", "global 'io'"},
        {"require('os')", "global 'require'"},
        {"load('return 1')", "global 'load'"},
        {"dofile('/etc/passwd')", "global 'dofile'"},
        {"loadstring('return 1')", "global 'loadstring'"},
        {"string.dump(ALLTRIM)", "field 'dump'"},
        {"(''):dump()", "method 'dump'"},
        {"debug.getinfo(1)", "global 'debug'"},
        {"getmetatable('').__index", "global 'getmetatable'"},
        {"setmetatable({}, {})", "global 'setmetatable'"},
        {"rawset(_ENV, 'x', 1)", "global 'rawset'"},
        {"_G.os", "global '_G'"},
        {"collectgarbage('stop')", "global 'collectgarbage'"},
        {"print('x')", "global 'print'"},
        {"while true do end", "instruction limit reached"},
        {"while true do pcall(function() while true do end end) end", "instruction limit reached"},
        {"pcall(pcall, function() while true do end end)", "instruction limit reached"},
        {"string.rep('x', 1 << 30)", "not enough memory"},
        // Memory runs out long before the time limit, unless the machine is slow (a sanitizer build
        // on a loaded machine): either limit ends it.
        {"local t = {} for i = 1, 1e8 do t[i] = ('x'):rep(4096) .. i end", "not enough memory|time limit reached"},
        {"local function f() return 1 + f() end return f()", "not enough memory"}, // the stack outgrows the bound
        {"error({})", "(error object is a table value)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(action(c.text), Value{}) << c.text;
        const std::string error = takeError();
        const std::string shown = c.shown;
        // Without a bar, find gives npos and substr(0, npos) is the whole text. bar + 1 is used
        // after the npos test, since npos + 1 wraps to 0.
        const std::size_t bar = shown.find('|');
        EXPECT_TRUE(error.find(shown.substr(0, bar)) != std::string::npos ||
                    (bar != std::string::npos && error.find(shown.substr(bar + 1)) != std::string::npos))
            << c.text << ": " << error;
        // A plain rule after each text shows that a limit or memory bound reached by one run does
        // not carry over to the next.
        EXPECT_EQ(rule("value + 1", Value{1}), Value{2}) << "after " << c.text;
        EXPECT_TRUE(kit.shown.empty()) << "after " << c.text;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(Expr, ATextCannotAlterWhatOtherTextsSee) {
    // The method call still finds upper after string.upper is set to nil. The rule that follows
    // sees the library unaltered: it trims " ab ", gets "AB" and adds "1".
    EXPECT_EQ(action("string.upper = nil; tostring = nil; ALLTRIM = nil; return ('a'):upper()"), Value{"A"});
    EXPECT_EQ(rule("string.upper(ALLTRIM(value)) .. tostring(1)", Value{" ab "}), Value{"AB1"});
    EXPECT_TRUE(kit.shown.empty());
}

} // namespace
} // namespace reg
