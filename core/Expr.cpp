// The expression evaluator on one embedded Lua 5.4 state, created on first use and kept for the
// life of the program. This file owns the sandbox (what a text can name), the bounds on memory and
// instructions, the crossing of values between Lua and the program, and the reporting of run-time
// faults; what a rule's answer means, and the reporting of compile faults, is left to the caller.
//
// Lua raises errors with longjmp. So every Lua call that may raise runs inside lua_pcall, on a
// C++ frame that owns no object with a destructor, and no C++ exception ever leaves a function
// that Lua calls.
#include "core/Expr.h"

#include "core/Kit.h"

#include <lua.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace reg {

namespace {

constexpr size_t kMemoryLimit = size_t{32} << 20;
constexpr int kHookEvery = 100;         // instructions between two calls of the count hook
constexpr double kStepsPerCall = 5.0e6; // instructions, and steps of work done in C, per call
// A call's time, for the work the step count cannot see: instructions whose cost grows with their
// operands, such as comparing or joining texts of many megabytes.
constexpr std::chrono::milliseconds kTimePerCall{2000};
constexpr int kMaxNesting = 64;                // deepest list that crosses from Lua to the program
constexpr size_t kValueCost = 256;             // what one value counts for against kMaxConverted
constexpr size_t kMaxConverted = kMemoryLimit; // the most a result or argument list becomes
constexpr const char* kErrorTitle = REG_TR_NOOP("Messages", "Expression Error");

struct Engine {
    lua_State* L = nullptr;
    size_t nUsed = 0;                                 // bytes the state holds
    double nSteps = 0;                                // instructions and C steps of the running call
    std::chrono::steady_clock::time_point deadline{}; // of the running call
    const char* cOver = nullptr;                      // the limit the running call went past, if any
    int depth = 0;                                    // calls of texts in progress (a function may run a text)
    std::deque<Callable> functions;                   // registered functions, by slot
    std::map<std::string, lua_Integer> slots;         // slot of each registered name
};

// Registry keys: the table of safe functions every text sees, the pristine libraries a text gets
// copies of, and the metatable that lends the former to a text's own environment.
char kBaseKey, kLibsKey, kEnvMetaKey;

Engine& engine();

// A realloc that refuses to let the state grow past kMemoryLimit; Lua turns the refusal into a
// "not enough memory" error after an emergency collection.
void* boundedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto& nUsed = *static_cast<size_t*>(ud);
    size_t old = ptr ? osize : 0; // without a block, osize is a type tag
    if (nsize == 0) {
        std::free(ptr);
        nUsed -= old;
        return nullptr;
    }
    if (nsize > old && nsize - old > kMemoryLimit - nUsed)
        return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p)
        nUsed = nUsed - old + nsize;
    return p;
}

// Runs F in protected mode with ud as its one argument. True when it succeeded, with its nresults
// results on top; false with the error object on top. The caller leaves Lua's guaranteed free
// slots unused, so the two pushes cannot fail.
template <lua_CFunction F> bool protect(lua_State* L, void* ud, int nresults) {
    lua_pushcfunction(L, F);
    lua_pushlightuserdata(L, ud);
    return lua_pcall(L, 1, nresults, 0) == LUA_OK;
}

// Puts the stack back to its height at construction, whichever way the scope is left.
class TopGuard {
public:
    explicit TopGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~TopGuard() { lua_settop(L_, top_); }
    TopGuard(const TopGuard&) = delete;
    TopGuard& operator=(const TopGuard&) = delete;

private:
    lua_State* L_;
    int top_;
};

// The text of an error object: a string as it is, anything else by its type.
std::string errorText(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    return std::string("(error object is a ") + luaL_typename(L, idx) + " value)";
}

// Pushes v as Lua sees it. May raise (memory), so it runs only in protected mode and holds no
// object with a destructor. A callable has no Lua form and goes in as nil.
void pushValue(lua_State* L, const Value& v) {
    luaL_checkstack(L, 3, "list nests too deeply");
    if (v.isText()) {
        lua_pushlstring(L, v.text().data(), v.text().size());
    } else if (v.isNumber()) {
        // Whole numbers go in as integers, so that tostring(7) is "7", not "7.0".
        double d = v.num();
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18)
            lua_pushinteger(L, static_cast<lua_Integer>(d));
        else
            lua_pushnumber(L, d);
    } else if (v.isDate()) {
        // dateToText would build a std::string here, which a memory error must not skip over.
        Date d = v.date();
        char buf[32] = "";
        if (!d.isEmpty())
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
        lua_pushstring(L, buf);
    } else if (v.isLogical()) {
        lua_pushboolean(L, v.logical());
    } else if (v.isList()) {
        const List& l = v.list();
        lua_createtable(L, static_cast<int>(l.size()), 0);
        for (size_t i = 0; i < l.size(); ++i) {
            pushValue(L, l[i]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
    } else {
        lua_pushnil(L);
    }
}

int pushValueTrampoline(lua_State* L) {
    pushValue(L, *static_cast<const Value*>(lua_touserdata(L, 1)));
    return 1;
}

int pushTextTrampoline(lua_State* L) {
    lua_pushstring(L, static_cast<const char*>(lua_touserdata(L, 1)));
    return 1;
}

// The program value of the Lua value at idx, with only calls that never raise. A table gives the
// list of its sequence part (raw, so no metamethod runs); a function, or a list nested deeper than
// kMaxNesting (a table may hold itself), gives none. A table may also hold the same table or text
// many times over, which the state stores once but the program value would hold in full: `left`
// is what the conversion may still build (kValueCost per value, and a text's bytes), and past it
// texts and tables give none.
Value toValue(lua_State* L, int idx, int depth, size_t& left) {
    left -= std::min(left, kValueCost);
    switch (lua_type(L, idx)) {
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        if (n > left) {
            left = 0;
            return {};
        }
        left -= n;
        return Value{std::string(s, n)};
    }
    case LUA_TNUMBER:
        if (lua_isinteger(L, idx))
            return Value{static_cast<long long>(lua_tointeger(L, idx))};
        return Value{static_cast<double>(lua_tonumber(L, idx))};
    case LUA_TBOOLEAN:
        return Value{lua_toboolean(L, idx) != 0};
    case LUA_TTABLE: {
        if (depth >= kMaxNesting || left == 0 || !lua_checkstack(L, 1))
            return {};
        idx = lua_absindex(L, idx);
        TopGuard guard(L);
        List l;
        lua_Unsigned n = lua_rawlen(L, idx);
        for (lua_Unsigned i = 1; i <= n && left > 0; ++i) {
            lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
            l.push_back(toValue(L, -1, depth + 1, left));
            lua_pop(L, 1);
        }
        return Value{std::move(l)};
    }
    default:
        return {};
    }
}

Value toValue(lua_State* L, int idx) {
    size_t left = kMaxConverted;
    return toValue(L, idx, 0, left);
}

// Raises on every call past the budget, not just the first: after the first raise the hook fires
// on each instruction, so a pcall in the text cannot swallow the error and carry on for good.
void countHook(lua_State* L, lua_Debug*) {
    Engine& e = engine();
    e.nSteps += kHookEvery;
    if (!e.cOver) {
        if (e.nSteps > kStepsPerCall)
            e.cOver = REG_TR_NOOP("Messages", "instruction limit reached");
        else if (std::chrono::steady_clock::now() > e.deadline)
            e.cOver = REG_TR_NOOP("Messages", "time limit reached");
        else
            return;
    }
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    lua_pushstring(L, e.cOver);
    lua_error(L);
}

// Counts work that a library function is about to do in C, where the count hook cannot see it,
// against the running call's budget. Raises with `refusal`, before the work is done, when the
// work would take the call past its budget. Called only from functions that Lua calls.
void charge(lua_State* L, double steps, const char* refusal) {
    Engine& e = engine();
    if (e.nSteps + steps > kStepsPerCall)
        luaL_error(L, "%s", refusal);
    e.nSteps += steps;
}

// A fresh budget for one call of a text; a text run from inside a registered function gets its
// own, and the outer call's is given back when it ends.
class Budget {
public:
    explicit Budget(Engine& e) : e_(e), nSaved_(e.nSteps), savedDeadline_(e.deadline), cSavedOver_(e.cOver) {
        const auto deadline = std::chrono::steady_clock::now() + kTimePerCall;
        e_.deadline = e_.depth > 0 ? std::min(deadline, savedDeadline_) : deadline;
        e_.nSteps = 0;
        e_.cOver = nullptr;
        ++e_.depth;
        lua_sethook(e_.L, countHook, LUA_MASKCOUNT, kHookEvery);
    }
    ~Budget() {
        e_.nSteps = nSaved_;
        e_.deadline = savedDeadline_;
        e_.cOver = cSavedOver_;
        if (--e_.depth > 0)
            lua_sethook(e_.L, countHook, LUA_MASKCOUNT, cSavedOver_ ? 1 : kHookEvery);
        else
            lua_sethook(e_.L, nullptr, 0, 0);
    }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
    // The limit this call went past, or nullptr.
    const char* over() const { return e_.cOver; }

private:
    Engine& e_;
    double nSaved_;
    std::chrono::steady_clock::time_point savedDeadline_;
    const char* cSavedOver_;
};

// --- Lua's string patterns, bounded ---------------------------------------------------------------
//
// Lua matches its patterns in C by backtracking, where the count hook never runs: a pattern such as
// ".-.-.-.-.-b" against thirty letters takes hours in one call. So the four functions that match
// work out, before they start, the most steps the match can take, charge that against the call's
// budget, and refuse the pattern when it does not fit.

// One item of a pattern, for the estimate.
struct PatternItem {
    enum Kind { Single, Repeated, Optional, Fixed, Scan } kind;
    double cost; // steps to test one character (Single, Repeated, Optional), or of the item (Fixed)
};

// The end of the character class that starts at p[i], as Lua's matcher reads it.
size_t classEnd(const char* p, size_t lp, size_t i) {
    if (p[i] == '%')
        return std::min(i + 2, lp);
    if (p[i] != '[')
        return i + 1;
    ++i;
    if (i < lp && p[i] == '^')
        ++i;
    do { // the first character of a set, even "]", belongs to it
        if (i >= lp)
            return lp;
        if (p[i++] == '%' && i < lp)
            ++i;
    } while (i < lp && p[i] != ']');
    return std::min(i + 1, lp);
}

// The most steps that matching pattern p (its anchor already taken off) can take at one starting
// position of a text of n bytes. Each character class tests one character; a repeated item (*, +,
// -) tries the rest of the pattern at each of up to n + 1 lengths, an optional one (?) twice; a
// balance (%b) and a back reference (%1) scan up to n bytes. It overestimates, never under.
double patternCost(const char* p, size_t lp, double n) {
    std::vector<PatternItem> items;
    for (size_t i = 0; i < lp;) {
        const char c = p[i];
        if (c == '(' || c == ')' || (c == '$' && i + 1 == lp)) {
            items.push_back({PatternItem::Fixed, 1});
            i += (c == '(' && i + 1 < lp && p[i + 1] == ')') ? 2 : 1;
            continue;
        }
        if (c == '%' && i + 1 < lp && (p[i + 1] == 'b' || (p[i + 1] >= '0' && p[i + 1] <= '9'))) {
            items.push_back({PatternItem::Scan, n + 1});
            i += p[i + 1] == 'b' ? 4 : 2;
            continue;
        }
        if (c == '%' && i + 1 < lp && p[i + 1] == 'f') {
            const size_t end = i + 2 < lp ? classEnd(p, lp, i + 2) : lp;
            items.push_back({PatternItem::Fixed, static_cast<double>(end - i)});
            i = end;
            continue;
        }
        const size_t end = classEnd(p, lp, i);
        const double test = static_cast<double>(end - i);
        i = end;
        PatternItem::Kind kind = PatternItem::Single;
        if (i < lp && (p[i] == '*' || p[i] == '+' || p[i] == '-'))
            kind = PatternItem::Repeated;
        else if (i < lp && p[i] == '?')
            kind = PatternItem::Optional;
        if (kind != PatternItem::Single)
            ++i;
        items.push_back({kind, test});
    }
    double rest = 1; // the end of the pattern
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        switch (it->kind) {
        case PatternItem::Single:
        case PatternItem::Fixed:
            rest += it->cost;
            break;
        case PatternItem::Repeated:
            rest = (n + 1) * (it->cost + rest);
            break;
        case PatternItem::Optional:
            rest = it->cost + 2 * rest;
            break;
        case PatternItem::Scan:
            rest += n + 1;
            break;
        }
    }
    return rest;
}

// The most steps of string.find, match, gmatch or gsub with these arguments; 0 when the arguments
// are not texts (the function itself then refuses them).
enum class PatternUse { Find, Match, Gmatch, Gsub };
double patternCallCost(lua_State* L, PatternUse use) {
    size_t n = 0, lp = 0;
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2))
        return 0;
    lua_tolstring(L, 1, &n);
    const char* p = lua_tolstring(L, 2, &lp);
    const double len = static_cast<double>(n);
    if (use == PatternUse::Find && lua_toboolean(L, 4)) // a plain search compares at each position
        return (len + 1) * (static_cast<double>(lp) + 1);
    // gmatch takes no anchor: there "^" is an ordinary character.
    const bool anchored = use != PatternUse::Gmatch && lp > 0 && p[0] == '^';
    const double starts = anchored ? 1 : len + 1;
    return starts * patternCost(p + anchored, lp - anchored, len);
}

// Calls the library's own function, held as upvalue 1, with the arguments as given.
int callOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

template <PatternUse use> int boundedPattern(lua_State* L) {
    charge(L, patternCallCost(L, use), "pattern too complex for this text");
    return callOriginal(L);
}

// string.rep of an empty text with an empty separator does nothing n times, for any n asked, in C:
// its answer is given at once.
int boundedRep(lua_State* L) {
    size_t l = 1, lsep = 0;
    if (lua_type(L, 1) == LUA_TSTRING)
        lua_tolstring(L, 1, &l);
    if (lua_type(L, 3) == LUA_TSTRING)
        lua_tolstring(L, 3, &lsep);
    int isInteger = 0;
    lua_tointegerx(L, 2, &isInteger); // as the original reads it: 1e15 is an integer too
    if (l + lsep == 0 && isInteger) {
        lua_pushliteral(L, "");
        return 1;
    }
    return callOriginal(L);
}

// table.move(a1, f, e, t) moves e - f + 1 elements in C, nils included; the count is charged first.
int boundedMove(lua_State* L) {
    int firstOk = 0, lastOk = 0;
    const lua_Integer first = lua_tointegerx(L, 2, &firstOk), last = lua_tointegerx(L, 3, &lastOk);
    if (firstOk && lastOk)
        charge(L, std::max(static_cast<double>(last) - static_cast<double>(first) + 1, 0.0),
               "too many elements to move");
    return callOriginal(L);
}

// Puts `bounded` in the place of the library function `name` of the table on top, with the
// original as its upvalue.
void wrapLibraryFunction(lua_State* L, const char* name, lua_CFunction bounded) {
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, bounded, 1);
    lua_setfield(L, -2, name);
}

// Everything a registered function's call does apart from raising: the C++ objects live and die
// in here, so that the longjmp of lua_error in the caller skips no destructor. True with the
// result on top, false with the error object on top. A C++ exception becomes an error with its text.
bool callFunctionBody(lua_State* L) {
    Engine& e = engine();
    try {
        // A copy, so that a function re-registering its own name while it runs stays alive.
        Callable fn = e.functions.at(static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(1))));
        List args;
        size_t left = kMaxConverted;
        for (int i = 1, n = lua_gettop(L); i <= n; ++i)
            args.push_back(toValue(L, i, 0, left));
        Value result = fn(args);
        return protect<pushValueTrampoline>(L, &result, 1);
    } catch (const std::exception& ex) {
        protect<pushTextTrampoline>(L, const_cast<char*>(ex.what()), 1); // or the memory error, as good
    } catch (...) {
        protect<pushTextTrampoline>(L, const_cast<char*>("unknown error in a program function"), 1);
    }
    return false;
}

int callFunction(lua_State* L) {
    if (!callFunctionBody(L))
        return lua_error(L);
    return 1;
}

struct Registration {
    const char* name;
    lua_Integer slot;
};

int registerTrampoline(lua_State* L) {
    auto* r = static_cast<const Registration*>(lua_touserdata(L, 1));
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kBaseKey);
    lua_pushinteger(L, r->slot);
    lua_pushcclosure(L, callFunction, 1);
    lua_setfield(L, -2, r->name);
    return 0;
}

void registerIn(Engine& e, const std::string& name, Callable fn) {
    auto [it, isNew] = e.slots.try_emplace(name, static_cast<lua_Integer>(e.functions.size()));
    if (isNew)
        e.functions.push_back(std::move(fn));
    else
        e.functions[static_cast<size_t>(it->second)] = std::move(fn);
    TopGuard guard(e.L);
    Registration r{name.c_str(), it->second};
    [[maybe_unused]] bool ok = protect<registerTrampoline>(e.L, &r, 0);
    assert(ok && "registering a function ran out of memory");
}

// Opens only the libraries texts may use (io, os, package and debug are never loaded), then
// files the safe base functions, the libraries and the environments' metatable in the registry.
int setUpTrampoline(lua_State* L) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    lua_newtable(L); // libraries
    const std::pair<const char*, lua_CFunction> libs[] = {
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const auto& [name, open] : libs) {
        luaL_requiref(L, name, open, 0);
        lua_setfield(L, -2, name);
    }
    // Changed in the shared string table itself, so that the methods of texts change as well:
    // ("").dump is gone, and (""):find is bounded.
    lua_getfield(L, -1, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    wrapLibraryFunction(L, "find", boundedPattern<PatternUse::Find>);
    wrapLibraryFunction(L, "match", boundedPattern<PatternUse::Match>);
    wrapLibraryFunction(L, "gmatch", boundedPattern<PatternUse::Gmatch>);
    wrapLibraryFunction(L, "gsub", boundedPattern<PatternUse::Gsub>);
    wrapLibraryFunction(L, "rep", boundedRep);
    lua_pop(L, 1);
    lua_getfield(L, -1, LUA_TABLIBNAME);
    wrapLibraryFunction(L, "move", boundedMove);
    lua_pop(L, 1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kLibsKey);

    lua_newtable(L); // base
    for (const char* name : {"tostring", "tonumber", "type", "pairs", "ipairs", "select", "next", "error", "assert",
                             "pcall", "rawequal", "rawlen"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_newtable(L); // metatable of every text's environment
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__index");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kEnvMetaKey);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kBaseKey);
    return 0;
}

// Trims blanks, tabs, carriage returns and line feeds off a text; any other value comes back as is.
Value alltrim(const List& args) {
    if (args.empty())
        return {};
    return args[0].isText() ? Value{trim(args[0].text())} : args[0];
}

Engine* makeEngine() {
    auto* e = new Engine;
    e->L = lua_newstate(boundedAlloc, &e->nUsed);
    if (!e->L || !protect<setUpTrampoline>(e->L, nullptr, 0))
        std::abort(); // a state that cannot set itself up in 32 MiB is a broken build
    lua_settop(e->L, 0);
    registerIn(*e, "ALLTRIM", alltrim);
    return e;
}

Engine& engine() {
    static Engine* e = makeEngine(); // never destroyed: callables may outlive every other static
    return *e;
}

struct Chunk {
    const std::string* text;
    int ref = LUA_NOREF;
};

// Compiles a text chunk and gives it an environment of its own: copies of the libraries (so
// that "string.upper = nil" stays inside the text) over the shared base, which it reads through
// __index, so that functions registered later are seen too.
int compileTrampoline(lua_State* L) {
    auto* chunk = static_cast<Chunk*>(lua_touserdata(L, 1));
    if (luaL_loadbufferx(L, chunk->text->data(), chunk->text->size(), "=expression", "t") != LUA_OK)
        return lua_error(L);
    lua_newtable(L); // environment
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kLibsKey);
    lua_pushnil(L);
    while (lua_next(L, -2)) { // name, library
        lua_newtable(L);
        lua_pushnil(L);
        while (lua_next(L, -3)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -4);
        }
        lua_pushvalue(L, -3); // name
        lua_insert(L, -2);
        lua_rawset(L, -6);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kEnvMetaKey);
    lua_setmetatable(L, -2);
    lua_setupvalue(L, -2, 1); // a main chunk's one upvalue is _ENV
    chunk->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

int unrefTrampoline(lua_State* L) {
    luaL_unref(L, LUA_REGISTRYINDEX, static_cast<int>(reinterpret_cast<intptr_t>(lua_touserdata(L, 1))));
    return 0;
}

// A compiled chunk in the registry, released when the last callable holding it dies.
class ChunkRef {
public:
    explicit ChunkRef(int ref) : ref_(ref) {}
    ~ChunkRef() {
        lua_State* L = engine().L;
        TopGuard guard(L);
        protect<unrefTrampoline>(L, reinterpret_cast<void*>(static_cast<intptr_t>(ref_)), 0);
    }
    ChunkRef(const ChunkRef&) = delete;
    ChunkRef& operator=(const ChunkRef&) = delete;
    int ref() const { return ref_; }

private:
    int ref_;
};

struct Run {
    int ref;
    const List* args;
};

int runTrampoline(lua_State* L) {
    auto* run = static_cast<const Run*>(lua_touserdata(L, 1));
    auto n = static_cast<int>(run->args->size());
    luaL_checkstack(L, n + 1, "too many arguments");
    lua_rawgeti(L, LUA_REGISTRYINDEX, run->ref);
    for (const Value& v : *run->args)
        pushValue(L, v);
    lua_call(L, n, 1);
    return 1;
}

// Runs a compiled chunk with the arguments and answers its first result; a fault is shown here.
Value runChunk(int ref, const List& args) {
    Engine& e = engine();
    TopGuard guard(e.L);
    Run run{ref, &args};
    bool ok;
    const char* over;
    {
        Budget budget(e);
        ok = protect<runTrampoline>(e.L, &run, 1);
        over = budget.over();
    }
    // A text whose pcall caught the limit's error in a tail call may still end normally: it failed all the same.
    if (ok && !over)
        return toValue(e.L, -1);
    std::string error = ok ? over : errorText(e.L, -1);
    lua_settop(e.L, -2); // the error object may be large; let it go before the dialog
    msgStop(error, kErrorTitle);
    return {};
}

// Compiles a chunk into a callable; none with the error text when it does not compile.
std::optional<Callable> compile(const std::string& chunkText, std::string& error) {
    lua_State* L = engine().L;
    TopGuard guard(L);
    Chunk chunk{&chunkText};
    if (!protect<compileTrampoline>(L, &chunk, 0)) {
        error = errorText(L, -1);
        return std::nullopt;
    }
    auto ref = std::make_shared<const ChunkRef>(chunk.ref);
    error.clear();
    return Callable{[ref](const List& args) { return runChunk(ref->ref(), args); }};
}

} // namespace

void exprRegister(const std::string& name, Callable fn) {
    registerIn(engine(), name, std::move(fn));
}

// The text is the end of its chunk and follows a return, which must close its block: so it compiles
// only as one expression list, and nothing can be appended after it to break out. An expression can
// still hold a function body with statements; those run in the sandbox like any other text.
std::optional<Callable> exprCompileRule(const std::string& text, std::string& error) {
    return compile("local value = ...; return " + text, error);
}

std::optional<Callable> exprCompileAction(const std::string& text, std::string& error) {
    if (auto fn = compile("return " + text, error))
        return fn;
    return compile(text, error);
}

} // namespace reg
