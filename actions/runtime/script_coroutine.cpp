// The Lua side of one job: its state, environment, coroutine, memory cap and count hook.
#include "actions/runtime/script_coroutine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <variant>

#include "actions/runtime/action_prelude.h"
#include "actions/runtime/lua_patterns.h"
#include "actions/runtime/native_call_reader.h"
#include "actions/runtime/script_context.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"

namespace quorv {

namespace {

using Coroutine = LuaRuntime::ScriptCoroutine;

constexpr const char* kBudgetExceeded = "Lua instruction budget exceeded";

struct ScriptSetup {
    const ActionContext* context;
    const std::string* script;
    lua_State* coroutine;
};

// Registry key of the prelude's function that takes the action's context.
const char kBeginKey = 0;

Coroutine* OwnerOf(lua_State* state) {
    return *static_cast<Coroutine**>(lua_getextraspace(state));
}

lua_State* NewLimitedState(std::uint64_t* counter) {
    return lua_newstate(&LuaRuntime::LimitedAlloc, counter, luaL_makeseed(nullptr));
}

int AppendChunk(lua_State*, const void* bytes, std::size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}

// The prelude compiled once per process. Compiling its text is most of the cost of starting a
// job, so each job loads this copy of our own, trusted code instead; positions and the chunk name
// stay those of the text. Empty when it cannot be compiled here; jobs then load the text and meet
// the error themselves.
const std::string& CompiledPrelude() {
    static const std::string compiled = [] {
        std::string out;
        lua_State* state = luaL_newstate();
        if (state == nullptr) {
            return out;
        }
        if (luaL_loadbufferx(state, kActionPreludeText, kActionPreludeSize, kActionPreludeText, "t") == LUA_OK &&
            lua_dump(state, &AppendChunk, &out, 0) != 0) {
            out.clear();
        }
        lua_close(state);
        return out;
    }();
    return compiled;
}

int LoadPrelude(lua_State* state) {
    const std::string& compiled = CompiledPrelude();
    if (!compiled.empty()) {
        return luaL_loadbufferx(state, compiled.data(), compiled.size(), kActionPreludeText, "b");
    }
    return luaL_loadbufferx(state, kActionPreludeText, kActionPreludeSize, kActionPreludeText, "t");
}

void OpenLibrary(lua_State* state, const char* name, lua_CFunction open) {
    luaL_requiref(state, name, open, 1);
    lua_pop(state, 1);
}

// Marks the budget used up and raises its error. The hook then fires on every instruction of
// this thread (and on the next period of any other), so each one raises it again.
int ExhaustBudget(lua_State* state, Coroutine* owner) {
    owner->exhausted = true;
    lua_sethook(state, &LuaRuntime::BudgetHook, LUA_MASKCOUNT, 1);
    lua_pushstring(state, kBudgetExceeded);
    return lua_error(state);
}

// Work of library functions that no instruction count sees, charged to the same budget: the
// pattern functions' steps and the elements table.move walks.
void ChargeLibraryWork(lua_State* state, std::uint64_t steps) {
    Coroutine* owner = OwnerOf(state);
    if (owner == nullptr) {
        return;
    }
    constexpr auto kPeriod = static_cast<std::uint64_t>(Coroutine::kHookInstructions);
    // libraryWork stays below one period, so the sum cannot overflow for any steps that fit.
    const std::uint64_t total = owner->libraryWork + std::min<std::uint64_t>(steps, UINT64_MAX / 2);
    owner->libraryWork = total % kPeriod;
    // Periods beyond the end of the budget are not counted: the count only has to pass it.
    const std::int32_t left = std::max<std::int32_t>(0, LuaRuntime::kMaxResumes + 1 - owner->resumeCount);
    owner->resumeCount += static_cast<std::int32_t>(std::min<std::uint64_t>(total / kPeriod, left));
    if (owner->exhausted || owner->resumeCount > LuaRuntime::kMaxResumes) {
        ExhaustBudget(state, owner);
    }
}

void ChargePatternWork(lua_State* state, std::uint32_t steps) {
    ChargeLibraryWork(state, steps);
}

// table.move with the elements it will walk charged first: moving a range of a quadrillion
// absent elements would otherwise hold the runner for days.
int CountedTableMove(lua_State* state) {
    const lua_Integer first = luaL_checkinteger(state, 2);
    const lua_Integer last = luaL_checkinteger(state, 3);
    if (last >= first) {
        ChargeLibraryWork(
            state, static_cast<std::uint64_t>(static_cast<lua_Unsigned>(last) - static_cast<lua_Unsigned>(first)) + 1);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// setmetatable without finalizers: a __gc metamethod would run outside every budget (Lua runs
// finalizers with hooks off, and when the job's state is closed).
int SetMetatableWithoutFinalizer(lua_State* state) {
    if (lua_type(state, 2) == LUA_TTABLE) {
        lua_pushliteral(state, "__gc");
        const int kind = lua_rawget(state, 2);
        lua_pop(state, 1);
        if (kind != LUA_TNIL) {
            return luaL_error(state, "__gc metamethods are not available in actions");
        }
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// Whether the job's budget is used up; the prelude's xpcall asks before calling a message handler.
int BudgetSpent(lua_State* state) {
    lua_pushboolean(state, OwnerOf(state)->exhausted ? 1 : 0);
    return 1;
}

// Converts a request of the prelude's call while the script can still catch a failure; the
// runner takes the result when the coroutine yields this function.
int EncodeRequest(lua_State* state) {
    Coroutine* owner = OwnerOf(state);
    lua_settop(state, 1);
    std::string failure;
    try {
        owner->request = LuaRuntime::LuaToJson(state, 0);
        owner->requestReady = true;
        return 0;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    lua_pushlstring(state, failure.data(), failure.size());
    return lua_error(state);
}

// Reads a built-in call of the prelude's `native` while the script can still catch a failure; the
// runner takes the call when the coroutine yields this function.
int ReadCall(lua_State* state) {
    Coroutine* owner = OwnerOf(state);
    std::string failure;
    try {
        std::size_t length = 0;
        const char* method = lua_type(state, 1) == LUA_TSTRING ? lua_tolstring(state, 1, &length) : "";
        owner->nativeCall = ReadNativeCall(state, std::string_view(method, length), 2);
        return 0;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    owner->nativeCall.reset();
    lua_pushlstring(state, failure.data(), failure.size());
    return lua_error(state);
}

// Pushes a reply as the table the prelude reads: {ok, value} or {ok = false, error}.
void PushNativeValue(lua_State* state, const NativeValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        lua_pushinteger(state, static_cast<lua_Integer>(*integer));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        lua_pushlstring(state, text->data(), text->size());
    } else if (const auto* json = std::get_if<nlohmann::json>(&value)) {
        LuaRuntime::JsonToLua(state, *json, 1);
    } else {
        lua_pushnil(state);
    }
}

}  // namespace

void* LuaRuntime::LimitedAlloc(void* counter, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* inUse = static_cast<std::uint64_t*>(counter);
    // For a new block Lua passes a type code instead of the old size.
    const std::uint64_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        *inUse -= old;
        return nullptr;
    }
    if (newSize > ScriptCoroutine::kLuaMemoryLimit || *inUse - old + newSize > ScriptCoroutine::kLuaMemoryLimit) {
        return nullptr;
    }
    void* resized = std::realloc(block, newSize);
    if (resized == nullptr) {
        return nullptr;
    }
    *inUse = *inUse - old + newSize;
    return resized;
}

void LuaRuntime::BudgetHook(lua_State* state, lua_Debug*) {
    Coroutine* owner = OwnerOf(state);
    if (owner->exhausted) {
        ExhaustBudget(state, owner);
        return;
    }
    if (lua_isyieldable(state)) {
        if (owner->yieldDeferred) {
            owner->yieldDeferred = false;
            lua_sethook(state, &LuaRuntime::BudgetHook, LUA_MASKCOUNT, ScriptCoroutine::kHookInstructions);
        }
        lua_yield(state, 0);
        return;
    }
    // Inside a callback that a library function without a continuation made (a gsub replacement,
    // a sort comparator): yielding here would fail the script, so count single instructions until
    // the coroutine is back where it can yield. Every full period counted this way uses up one
    // resume of the budget, so a long callback still ends.
    if (!owner->yieldDeferred) {
        owner->yieldDeferred = true;
        owner->deferredInstructions = 0;
        lua_sethook(state, &LuaRuntime::BudgetHook, LUA_MASKCOUNT, 1);
        return;
    }
    if (++owner->deferredInstructions < ScriptCoroutine::kHookInstructions) {
        return;
    }
    owner->deferredInstructions = 0;
    if (++owner->resumeCount > kMaxResumes) {
        ExhaustBudget(state, owner);
    }
}

int LuaRuntime::OpenScriptEnvironment(lua_State* state) {
    OpenLibrary(state, LUA_GNAME, luaopen_base);
    OpenLibrary(state, LUA_TABLIBNAME, luaopen_table);
    OpenLibrary(state, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(state, LUA_MATHLIBNAME, luaopen_math);
    OpenLibrary(state, LUA_UTF8LIBNAME, luaopen_utf8);
    OpenLibrary(state, LUA_COLIBNAME, luaopen_coroutine);

    lua_getglobal(state, LUA_STRLIBNAME);
    InstallCountedPatternFunctions(state, &ChargePatternWork);
    lua_pop(state, 1);
    lua_getglobal(state, LUA_TABLIBNAME);
    lua_getfield(state, -1, "move");
    lua_pushcclosure(state, &CountedTableMove, 1);
    lua_setfield(state, -2, "move");
    lua_pop(state, 1);
    lua_getglobal(state, "setmetatable");
    lua_pushcclosure(state, &SetMetatableWithoutFinalizer, 1);
    lua_setglobal(state, "setmetatable");

    // The prelude's chunk name is its own text, so positions in it read as a string source.
    if (LoadPrelude(state) != LUA_OK) {
        return lua_error(state);
    }
    lua_pushcfunction(state, &EncodeRequest);
    lua_pushcfunction(state, &ReadCall);
    lua_pushcfunction(state, &BudgetSpent);
    lua_call(state, 3, 1);
    // Kept where no script can reach it (the debug library is never opened).
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kBeginKey);
    return 0;
}

int LuaRuntime::NewScriptThread(lua_State* state) {
    lua_newthread(state);
    return 1;
}

int LuaRuntime::StartScript(lua_State* state) {
    const auto* setup = static_cast<const ScriptSetup*>(lua_touserdata(state, 1));

    lua_rawgetp(state, LUA_REGISTRYINDEX, &kBeginKey);
    if (lua_type(state, -1) != LUA_TFUNCTION) {
        lua_pushliteral(state, "Lua state already used");
        return lua_error(state);
    }
    lua_pushnil(state);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kBeginKey);

    PushScriptContext(state, *setup->context);
    lua_call(state, 1, 0);

    lua_State* thread = setup->coroutine;
    if (luaL_loadbufferx(thread, setup->script->data(), setup->script->size(), "@action", "t") != LUA_OK) {
        lua_xmove(thread, state, 1);
        return lua_error(state);
    }
    return 0;
}

LuaRuntime::ScriptCoroutine::ScriptCoroutine() {
    mainState = NewLimitedState(&bytesInUse);
    if (mainState == nullptr) {
        throw std::bad_alloc();
    }
    // Threads copy the main state's extra space, so the hook finds its owner through it.
    *static_cast<ScriptCoroutine**>(lua_getextraspace(mainState)) = this;

    lua_pushcfunction(mainState, &LuaRuntime::OpenScriptEnvironment);
    if (lua_pcall(mainState, 0, 0, 0) != LUA_OK) {
        message = ErrorText(mainState);
        lua_pop(mainState, 1);
        return;
    }
    lua_pushcfunction(mainState, &LuaRuntime::NewScriptThread);
    if (lua_pcall(mainState, 0, 1, 0) != LUA_OK) {
        message = ErrorText(mainState);
        lua_pop(mainState, 1);
        return;
    }
    // Stays on the main state's stack, which keeps it from the collector.
    thread_ = lua_tothread(mainState, -1);
}

void LuaRuntime::ScriptCoroutine::Begin(const std::string& script, const ActionContext& context) {
    if (!message.empty() || coroutine != nullptr || thread_ == nullptr) {
        return;
    }
    ScriptSetup setup{&context, &script, thread_};
    lua_pushcfunction(mainState, &LuaRuntime::StartScript);
    lua_pushlightuserdata(mainState, &setup);
    if (lua_pcall(mainState, 1, 0, 0) == LUA_OK) {
        coroutine = thread_;
        lua_sethook(coroutine, &LuaRuntime::BudgetHook, LUA_MASKCOUNT, kHookInstructions);
    } else {
        message = ErrorText(mainState);
        lua_pop(mainState, 1);
        coroutine = nullptr;
    }
}

LuaRuntime::ScriptCoroutine::~ScriptCoroutine() {
    if (mainState != nullptr) {
        lua_close(mainState);
    }
}

int LuaRuntime::PushNativeReply(lua_State* state) {
    const auto* reply = static_cast<const NativeReply*>(lua_touserdata(state, 1));
    std::string failure;
    try {
        lua_createtable(state, 0, 2);
        lua_pushboolean(state, reply->ok ? 1 : 0);
        lua_setfield(state, -2, "ok");
        if (reply->ok) {
            PushNativeValue(state, reply->value);
            lua_setfield(state, -2, "value");
        } else {
            lua_pushlstring(state, reply->error.data(), reply->error.size());
            lua_setfield(state, -2, "error");
        }
        return 1;
    } catch (const std::exception& error) {
        // As for a request's reply: a conversion limit becomes a Lua error with the limit's text.
        failure = error.what();
    }
    lua_pushlstring(state, failure.data(), failure.size());
    return lua_error(state);
}

namespace {

// Pushes a reply onto the main state in a protected call; Lua's error text when it cannot.
std::optional<std::string> PushReply(lua_State* state, LuaRuntime::Reply& reply) {
    if (auto* request = std::get_if<nlohmann::json>(&reply)) {
        lua_pushcfunction(state, &LuaRuntime::PushReplyEntry);
        lua_pushlightuserdata(state, request);
    } else {
        lua_pushcfunction(state, &LuaRuntime::PushNativeReply);
        lua_pushlightuserdata(state, &std::get<LuaRuntime::NativeReply>(reply));
    }
    if (lua_pcall(state, 1, 1, 0) == LUA_OK) {
        return std::nullopt;
    }
    std::string failure = LuaRuntime::ErrorText(state);
    lua_pop(state, 1);
    return failure;
}

}  // namespace

LuaRuntime::ResumeStatus LuaRuntime::ResumeJob(ScriptCoroutine& job, std::optional<Reply> reply) {
    if (!job.message.empty() || job.coroutine == nullptr) {
        if (job.message.empty()) {
            job.message = "Lua execution failed";
        }
        return ResumeStatus::Failed;
    }
    if (job.exhausted || ++job.resumeCount > kMaxResumes) {
        job.exhausted = true;
        job.message = kBudgetExceeded;
        return ResumeStatus::Failed;
    }

    int arguments = 0;
    if (reply) {
        if (const std::optional<std::string> failure = PushReply(job.mainState, *reply)) {
            // A reply Lua cannot hold becomes a failed reply the script can catch.
            Reply failed = nlohmann::json{{"ok", false}, {"error", *failure}};
            if (const std::optional<std::string> again = PushReply(job.mainState, failed)) {
                job.message = *again;
                return ResumeStatus::Failed;
            }
        }
        lua_xmove(job.mainState, job.coroutine, 1);
        arguments = 1;
    }

    int results = 0;
    const int status = lua_resume(job.coroutine, job.mainState, arguments, &results);
    // A pause of the count hook (a yield without values) can fall between the conversion of a
    // request and the yield that hands it over: the converted request then still stands ready for
    // that yield, at a later resume. Any other end of the resume uses the request up or leaves it.
    const bool paused = status == LUA_YIELD && results == 0;
    const bool requestReady = !paused && std::exchange(job.requestReady, false);
    if (job.exhausted) {
        // Whatever the script did after the budget ran out, the job ends with the budget error.
        job.message = kBudgetExceeded;
        return ResumeStatus::Failed;
    }
    if (status == LUA_OK) {
        lua_pop(job.coroutine, results);
        return ResumeStatus::Finished;
    }
    if (status != LUA_YIELD) {
        job.message = ErrorText(job.coroutine);
        return ResumeStatus::Failed;
    }
    if (results == 0) {
        return ResumeStatus::Yielded;
    }
    if (results == 1 && lua_tocfunction(job.coroutine, -1) == &EncodeRequest && requestReady) {
        lua_pop(job.coroutine, 1);
        return ResumeStatus::Request;
    }
    if (results == 1 && lua_tocfunction(job.coroutine, -1) == &ReadCall && job.nativeCall) {
        lua_pop(job.coroutine, 1);
        return ResumeStatus::NativeCall;
    }
    try {
        job.request = LuaToJson(job.coroutine, 0);
    } catch (const std::exception& error) {
        lua_pop(job.coroutine, results);
        job.message = error.what();
        return ResumeStatus::Failed;
    }
    lua_pop(job.coroutine, results);
    if (!job.request.is_object() || !job.request.contains("method")) {
        job.message = "Invalid Lua native request";
        return ResumeStatus::Failed;
    }
    return ResumeStatus::Request;
}

std::string LuaRuntime::ValidateScript(const std::string& script) {
    std::uint64_t counter = 0;
    lua_State* state = NewLimitedState(&counter);
    if (state == nullptr) {
        return "Cannot allocate Lua state";
    }
    std::string result;
    if (luaL_loadbufferx(state, script.data(), script.size(), "@action", "t") != LUA_OK) {
        result = ErrorText(state);
    }
    lua_close(state);
    return result;
}

}  // namespace quorv
