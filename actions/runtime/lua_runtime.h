#pragma once
// The action runner: every action script runs as a Lua coroutine on one named worker thread,
// many of them interleaved, each in a Lua state of its own with a memory cap. All public
// operations are called on the UI thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "actions/native/native_calls.h"
#include "actions/runtime/script_host.h"
#include "app/context/action_context.h"
#include "app/runtime/workers.h"

struct lua_State;
struct lua_Debug;

namespace quorv {

class LuaRuntime {
public:
    // Called once per action, on the UI thread: (true, "") when the script ran to its end, else
    // (false, reason).
    using Completion = std::function<void(bool ok, std::string message)>;

    static constexpr std::size_t kMaxPendingActions = 64;
    static constexpr std::chrono::milliseconds kActionTimeout{120'000};
    static constexpr std::int32_t kMaxResumes = 2000;
    // JSON values the shared store may hold in all (one value may hold 100,000).
    static constexpr std::size_t kMaxStoreNodes = 1'000'000;

    struct State;
    struct Job;
    struct PendingAction;
    class ScriptCoroutine;

    // Yielded: the count hook paused the script; Request: it made a request (the coroutine's
    // `request`); NativeCall: it called a built-in command (the coroutine's `nativeCall`).
    enum class ResumeStatus { Yielded, Request, NativeCall, Finished, Failed };

    // The answer to a built-in call: its value, or the error the script sees.
    struct NativeReply {
        bool ok = true;
        NativeValue value;
        std::string error;
    };
    // A reply to a request ({"ok", "value"} or {"ok": false, "error"}) or to a built-in call.
    using Reply = std::variant<nlohmann::json, NativeReply>;

    LuaRuntime(std::string workerName, ScriptHost host);
    ~LuaRuntime();
    LuaRuntime(const LuaRuntime&) = delete;
    LuaRuntime& operator=(const LuaRuntime&) = delete;

    // Starts the worker and creates the state; nothing when already started. Throws
    // std::runtime_error "Cannot start Lua actor" when the worker cannot start.
    void Start();
    // Ends every job without reporting it and joins the worker. Safe to repeat.
    void Stop();
    // Ends every job with "Lua action cancelled".
    void CancelAll();
    // Queues a script with a copy of the context, or with the foreground window and cursor when
    // the context is null.
    void RunAction(const std::string& script, const ActionContext* context, Completion completion);
    // Queues a scheduled task's script with its context; the task is told when the script starts and ends.
    void RunScheduledAction(const std::string& script, const ActionContext& context, std::string taskId,
                            Completion completion);
    // Queues a script with a context in its JSON form (see ActionContext::ToJson); a null
    // context counts as an empty object. Starts the runner when needed.
    void QueueAction(const std::string& script, const nlohmann::json* context, Completion completion);

    // Compiles (never runs) a script; empty when it compiles, else Lua's message.
    static std::string ValidateScript(const std::string& script);

    // The Lua side of a job (script_coroutine.cpp and lua_value_bridge.cpp).
    static ResumeStatus ResumeJob(ScriptCoroutine& coroutine, std::optional<Reply> reply);
    static void JsonToLua(lua_State* state, const nlohmann::json& value, int depth);
    // What one Lua value may turn into: JSON values (each reference to a shared table counts
    // again) and bytes of strings and keys.
    struct ValueBudget {
        std::size_t nodesLeft = 100'000;
        std::size_t bytesLeft = 16u << 20;
    };
    static nlohmann::json LuaToJson(lua_State* state, int depth);
    static nlohmann::json LuaToJson(lua_State* state, int depth, ValueBudget& budget);
    static int PushReplyEntry(lua_State* state);
    static int PushNativeReply(lua_State* state);
    static int OpenScriptEnvironment(lua_State* state);
    static int NewScriptThread(lua_State* state);
    static int StartScript(lua_State* state);
    static std::string ErrorText(lua_State* state);
    static void* LimitedAlloc(void* counter, void* block, std::size_t oldSize, std::size_t newSize);
    static void BudgetHook(lua_State* state, lua_Debug* debug);

private:
    // The record a queued context gives the script: its pointer, selection and text as they are, and the
    // window-derived group read afresh from the window it names (empty when that is gone).
    ActionContext QueuedRecord(const ActionContext& context) const;
    // Starts the runner when needed and hands the action to the worker.
    void Queue(const std::string& script, ActionContext record, std::string scheduleTaskId, Completion completion);

    IoWorker worker_;
    std::shared_ptr<State> state_;
    ScriptHost host_;
};

}  // namespace quorv
