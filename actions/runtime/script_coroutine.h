#pragma once
// One job's Lua side: its own memory-capped Lua state with the script environment, and the
// coroutine that runs the user script. The state is prepared before its job is known.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "actions/runtime/lua_runtime.h"
#include "app/context/action_context.h"

namespace quorv {

class LuaRuntime::ScriptCoroutine {
public:
    static constexpr std::size_t kLuaMemoryLimit = 0x2000000;
    static constexpr int kHookInstructions = 10000;
    static constexpr int kMaxValueDepth = 24;
    static constexpr int kMaxTableEntries = 10000;
    static constexpr int kStackReserve = 4;

    // A prepared state: libraries open, sandbox applied, prelude run, the coroutine's thread
    // made; no script yet. Throws std::bad_alloc when no Lua state can be created; any other
    // failure is kept in `message` and fails the job at its first resume.
    ScriptCoroutine();
    // Gives the prepared state its context and loads the script into the coroutine; once per
    // state (a state that ran a script never takes another). Failures are kept in `message`.
    void Begin(const std::string& script, const ActionContext& context);
    ~ScriptCoroutine();
    ScriptCoroutine(const ScriptCoroutine&) = delete;
    ScriptCoroutine& operator=(const ScriptCoroutine&) = delete;

    std::uint64_t bytesInUse = 0;
    lua_State* mainState = nullptr;
    lua_State* coroutine = nullptr;
    std::int32_t resumeCount = 0;
    nlohmann::json request;
    // The built-in call a script call has read and stands ready to yield.
    std::optional<NativeCall> nativeCall;
    std::string message;

    // Set once the instruction budget is used up; from then on every instruction of the job
    // raises the budget error again, so no pcall, metamethod or callback can go on.
    bool exhausted = false;
    // Work of library functions not yet charged as a whole hook period.
    std::uint64_t libraryWork = 0;
    // The request a script call has converted and stands ready to yield; it stays ready across
    // pauses of the count hook until the coroutine yields it.
    bool requestReady = false;

    // The count hook fell where the coroutine could not yield (inside a callback of a library
    // function); it then counts single instructions until the coroutine can yield again.
    bool yieldDeferred = false;
    std::int32_t deferredInstructions = 0;

private:
    // The thread the script will run in, made with the state.
    lua_State* thread_ = nullptr;
};

}  // namespace quorv
