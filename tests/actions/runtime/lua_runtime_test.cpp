// The action runner end to end on its worker: completions, limits, the shared store, sleeps,
// timeouts, cancellation, stopping and the routing of requests.
#include "actions/runtime/lua_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "actions/support/script_host_fakes.h"
#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::HostFixture;
using testing::Outcome;
using testing::Outcomes;

class LuaRuntimeTest : public ::testing::Test {
protected:
    ~LuaRuntimeTest() override { runtime->Stop(); }

    void Queue(const std::string& script, Outcomes& outcomes, const json& context = json::object()) {
        runtime->QueueAction(script, &context, outcomes.Callback());
    }

    bool WaitFor(const Outcomes& outcomes, std::size_t count,
                 std::chrono::milliseconds guard = std::chrono::seconds(20)) {
        return fx.ui.RunUntil([&] { return outcomes.Count() >= count; }, guard);
    }

    // guard: how long the script may take (a script that converts a million values takes seconds under the
    // sanitizers, and several times as long on a loaded machine).
    Outcome Run(const std::string& script, const json& context = json::object(),
                std::chrono::milliseconds guard = std::chrono::seconds(20)) {
        Outcomes outcomes;
        Queue(script, outcomes, context);
        if (!WaitFor(outcomes, 1, guard)) {
            return {false, "<no completion>"};
        }
        return outcomes[0];
    }

    // Waits until the worker has armed this many timers that are still pending.
    bool WaitForTimers(std::size_t count) {
        return fx.ui.RunUntil([&] { return fx.timers->Pending() >= count; });
    }

    HostFixture fx;
    std::unique_ptr<LuaRuntime> runtime = std::make_unique<LuaRuntime>("Lua", fx.Host());
};

TEST_F(LuaRuntimeTest, EndsWithTheScriptsOutcome) {
    struct Case {
        const char* script;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"return 1", true, ""},
        {"local t = {} for i = 1, 100 do t[i] = i end", true, ""},
        {"error('oops')", false, "action:1: oops"},
        {"\n\nerror('third line')", false, "action:3: third line"},
        {"error('no position', 0)", false, "no position"},
        {"error(42)", false, "42"},
        {"error(1.5)", false, "1.5"},
        {"error({})", false, "Lua execution failed"},
        {"x =", false, "action:1: unexpected symbol near <eof>"},
        {"while true do end", false, "Lua instruction budget exceeded"},
        {"local s = string.rep('x', 40 * 1024 * 1024)", false, "not enough memory"},
        {"\x1bLua", false, "attempt to load a binary chunk (mode is 't')"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.script);
        EXPECT_EQ(outcome.ok, c.ok) << c.script;
        EXPECT_EQ(outcome.message, c.message) << c.script;
    }
}

TEST_F(LuaRuntimeTest, RemovedGlobalsAreUnreachable) {
    const Outcome outcome = Run(R"(
        local removed = {"print", "load", "dofile", "loadfile", "collectgarbage", "coroutine",
                         "require", "io", "os", "debug", "package"}
        for _, name in ipairs(removed) do
            if _G[name] ~= nil then error(name .. " is reachable", 0) end
        end
        assert(type(string.format) == "function" and type(table.concat) == "function")
        assert(type(math.floor) == "function" and type(utf8.char) == "function")
        assert(type(quorv.sleep) == "function")
    )");
    EXPECT_TRUE(outcome.ok) << outcome.message;
}

// Each action starts on a state no other action has run in: what one action leaves in its
// globals, the environment or the context is gone for the next; only the shared store carries over.
TEST_F(LuaRuntimeTest, NothingAnActionLeavesInItsStateReachesTheNext) {
    const Outcome first = Run(R"(
        leaked = 'first'
        string.leaked = true
        quorv.sleep = nil
        context.marker = 'first'
        setmetatable(_G, {__index = function() return 'through the metatable' end})
        quorv.state.set('shared', 'first')
    )",
                              json{{"window_handle", 7}});
    ASSERT_TRUE(first.ok) << first.message;

    const Outcome second = Run(R"(
        assert(rawget(_G, 'leaked') == nil, 'global leaked')
        assert(getmetatable(_G) == nil, 'metatable leaked')
        assert(string.leaked == nil, 'library change leaked')
        assert(type(quorv.sleep) == 'function', 'prelude change leaked')
        assert(context.marker == nil, 'context leaked')
        assert(context.window_handle ~= 7, 'window leaked')
        assert(quorv.state.get('shared') == 'first', 'store lost')
    )");
    EXPECT_TRUE(second.ok) << second.message;
}

TEST_F(LuaRuntimeTest, SixtyFifthPendingActionIsRefusedUntilOneEnds) {
    Outcomes sleepers;
    Queue("quorv.sleep(10)", sleepers);
    for (int i = 0; i < 63; ++i) {
        Queue("quorv.sleep(100000)", sleepers);
    }
    // Each sleeping job holds its timeout and its sleep timer.
    ASSERT_TRUE(WaitForTimers(128));

    Outcomes refused;
    Queue("return 1", refused);
    ASSERT_TRUE(WaitFor(refused, 1));
    EXPECT_FALSE(refused[0].ok);
    EXPECT_EQ(refused[0].message, "Too many pending Lua actions");
    EXPECT_EQ(sleepers.Count(), 0u);

    fx.timers->Advance(10ms);
    ASSERT_TRUE(WaitFor(sleepers, 1));
    EXPECT_TRUE(sleepers[0].ok);

    const Outcome accepted = Run("return 1");
    EXPECT_TRUE(accepted.ok) << accepted.message;
}

TEST_F(LuaRuntimeTest, StoredValuesOutliveTheActionUntilTheRunnerStops) {
    ASSERT_TRUE(Run("quorv.state.set('answer', {n = 42, list = {1, 2}})").ok);

    Outcome seen = Run(R"(
        local v = quorv.state.get('answer')
        assert(v.n == 42 and v.list[2] == 2, 'stored value lost')
        assert(quorv.state.get('missing') == nil)
        assert(quorv.state.get('missing', 'fallback') == 'fallback')
        quorv.state.set('answer', nil)
        assert(quorv.state.get('answer', 7) == 7, 'value not removed')
        quorv.state.set('kept', true)
    )");
    EXPECT_TRUE(seen.ok) << seen.message;

    runtime->Stop();
    const Outcome afterRestart = Run("assert(quorv.state.get('kept') == nil, 'store survived a stop')");
    EXPECT_TRUE(afterRestart.ok) << afterRestart.message;
}

TEST_F(LuaRuntimeTest, TimesOutWhateverTheJobIsDoing) {
    // One job sleeps as long as it may, one waits for a reply that never comes.
    fx.apiAnswer = [](const json&, ScriptHost::ReplyCallback) {};
    Outcomes outcomes;
    Queue("quorv.sleep(120000)", outcomes);
    Queue("quorv.mouse.highlight()", outcomes);
    ASSERT_TRUE(fx.ui.RunUntil([&] { return fx.apiRequests->size() == 1 && fx.timers->Pending() == 3; }));

    fx.timers->Advance(119999ms);
    fx.ui.RunPending();
    EXPECT_EQ(outcomes.Count(), 0u);

    fx.timers->Advance(1ms);
    ASSERT_TRUE(WaitFor(outcomes, 2));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(outcomes[i].ok);
        EXPECT_EQ(outcomes[i].message, "Lua action timed out");
    }
    for (const auto delay : fx.timers->ArmedDelays()) {
        EXPECT_LE(delay, LuaRuntime::kActionTimeout);
    }
}

TEST_F(LuaRuntimeTest, CancelAllEndsEveryJobAndDropsLateReplies) {
    ScriptHost::ReplyCallback heldReply;
    fx.apiAnswer = [&](const json&, ScriptHost::ReplyCallback reply) { heldReply = std::move(reply); };

    runtime->CancelAll();  // nothing to cancel yet

    Outcomes outcomes;
    Queue("quorv.sleep(50000)", outcomes);
    Queue("quorv.mouse.highlight()", outcomes);
    ASSERT_TRUE(fx.ui.RunUntil([&] { return heldReply != nullptr; }));

    runtime->CancelAll();
    ASSERT_TRUE(WaitFor(outcomes, 2));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(outcomes[i].ok);
        EXPECT_EQ(outcomes[i].message, "Lua action cancelled");
    }

    heldReply({{"ok", true}, {"value", nullptr}});
    fx.timers->Advance(60000ms);
    EXPECT_TRUE(Run("return 1").ok);
    EXPECT_EQ(outcomes.Count(), 2u);
}

TEST_F(LuaRuntimeTest, StopEndsJobsSilentlyAndCanBeRepeated) {
    LuaRuntime idle("Lua", fx.Host());
    idle.Stop();
    idle.CancelAll();

    Outcomes outcomes;
    Queue("quorv.sleep(50000)", outcomes);
    Queue("quorv.keyboard.send('a')", outcomes);
    // The request of the second job waits on the UI thread when the runner stops.
    ASSERT_TRUE(fx.ui.WaitWithoutRunning([&] { return fx.timers->Pending() == 3 && fx.ui.QueuedCount() == 1; }));

    runtime->Stop();
    runtime->Stop();
    fx.timers->Advance(200000ms);
    fx.ui.RunPending();
    EXPECT_EQ(outcomes.Count(), 0u);
    EXPECT_TRUE(fx.nativeRequests->empty());
    EXPECT_EQ(fx.timers->Pending(), 0u);
}

TEST_F(LuaRuntimeTest, SleepZeroResumesWithNil) {
    const Outcome outcome = Run("assert(quorv.sleep(0) == nil)");
    EXPECT_TRUE(outcome.ok) << outcome.message;
}

TEST_F(LuaRuntimeTest, InterleavedSleepersGetTheirOwnWakeUps) {
    Outcomes outcomes;
    Queue("quorv.sleep(20) quorv.state.set('order', (quorv.state.get('order', '')) .. 'a')", outcomes);
    Queue("quorv.sleep(10) quorv.state.set('order', (quorv.state.get('order', '')) .. 'b')", outcomes);
    ASSERT_TRUE(WaitForTimers(4));
    fx.timers->Advance(10ms);
    ASSERT_TRUE(WaitFor(outcomes, 1));
    fx.timers->Advance(10ms);
    ASSERT_TRUE(WaitFor(outcomes, 2));
    EXPECT_TRUE(outcomes[0].ok && outcomes[1].ok);
    EXPECT_TRUE(Run("assert(quorv.state.get('order') == 'ba', quorv.state.get('order'))").ok);
}

TEST_F(LuaRuntimeTest, CallbacksThatRunLongDoNotBreakTheScript) {
    // The count hook falls inside the gsub replacement and the sort comparator many times.
    const Outcome outcome = Run(R"(
        local s = string.rep('ab', 100000)
        local n = 0
        local out = s:gsub('.', function(c) n = n + 1 return c end)
        assert(n == 200000 and out == s)
        local t = {}
        for i = 1, 20000 do t[i] = (i * 7919) % 20000 end
        table.sort(t, function(a, b) return a < b end)
        assert(t[1] == 0 and t[20000] == 19999)
        assert(#quorv.text.encode_url(string.rep('a b/', 20000)) == 20000 * 8)
    )");
    EXPECT_TRUE(outcome.ok) << outcome.message;

    const Outcome endless = Run("string.gsub('a', '.', function() while true do end end)");
    EXPECT_FALSE(endless.ok);
    EXPECT_EQ(endless.message, "Lua instruction budget exceeded");
}

TEST_F(LuaRuntimeTest, AnEndlessPatternSearchEndsWithinItsBudgetWhileANormalActionRunsOnTime) {
    Outcomes normal;
    Outcomes stuck;
    Queue("quorv.sleep(50) quorv.state.set('normal', 'done')", normal);
    Queue("return string.find(string.rep('a', 200000), '.-.-b')", stuck);
    Queue("return 1", normal);
    // No time passes: the stuck job's 120 s timeout never fires, its budget ends it.
    ASSERT_TRUE(WaitFor(stuck, 1));
    EXPECT_FALSE(stuck[0].ok);
    EXPECT_EQ(stuck[0].message, "Lua instruction budget exceeded");
    ASSERT_TRUE(WaitFor(normal, 1));
    EXPECT_TRUE(normal[0].ok) << normal[0].message;
    fx.timers->Advance(50ms);
    ASSERT_TRUE(WaitFor(normal, 2));
    EXPECT_TRUE(normal[1].ok) << normal[1].message;
    EXPECT_TRUE(Run("assert(quorv.state.get('normal') == 'done')").ok);
}

TEST_F(LuaRuntimeTest, OnceTheBudgetIsSpentNothingCanCarryOn) {
    const char* const scripts[] = {
        // Caught in a loop inside a callback that cannot yield.
        "string.gsub('a', '.', function() while true do pcall(function() while true do end end) end end)",
        "string.gsub('a', '.', function() for i = 1, 1e9 do pcall(function() while true do end end) end end)",
        "string.gsub('a', '.', function() while true do xpcall(function() while true do end end, "
        "function(m) while true do end end) end end)",
        "table.sort({3, 2, 1}, function(a, b) while true do pcall(function() while true do end end) end end)",
        "local t = setmetatable({}, {__index = function() while true do end end}) "
        "string.gsub('a', '.', function() while true do pcall(function() return t.x end) end end)",
        // Caught after a pattern search that used it up.
        "local ok = pcall(string.find, string.rep('a', 200000), '.-.-b') return ok",
        "while true do pcall(string.find, string.rep('a', 200000), '.-.-b') end",
        "local ok, message = pcall(string.gsub, string.rep('a', 200000), 'a*a*a*b', '') error(message, 0)",
        // A library loop that no instruction count sees.
        "table.move({}, 1, 1e15, 1, {})",
        "local ok = pcall(table.move, {}, -2^62, 2^62, 1, {}) return ok",
        // A to-be-closed value's handler is Lua code like any other.
        "do local x <close> = setmetatable({}, {__close = function() while true do end end}) "
        "string.gsub('a', '.', function() while true do end end) end",
    };
    for (const char* script : scripts) {
        const Outcome outcome = Run(script);
        EXPECT_FALSE(outcome.ok) << script;
        EXPECT_EQ(outcome.message, "Lua instruction budget exceeded") << script;
    }
    const Outcome moved = Run("local t = table.move({1, 2, 3}, 1, 3, 2) assert(t[4] == 3 and t[1] == 1)");
    EXPECT_TRUE(moved.ok) << moved.message;
}

TEST_F(LuaRuntimeTest, FinalizersCannotHoldTheWorker) {
    struct Case {
        const char* script;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"setmetatable({}, {__gc = function() while true do end end}) return 1", false,
         "action:1: __gc metamethods are not available in actions"},
        {"local ok, message = pcall(setmetatable, {}, {__gc = true}) assert(not ok) return 1", true, ""},
        // Added after setmetatable, __gc never marks the table for finalization.
        {"local mt = {} local t = setmetatable({}, mt) mt.__gc = function() while true do end end return 1", true, ""},
        {"local t = setmetatable({}, {__index = {x = 1}}) assert(t.x == 1 and getmetatable(t).__index.x == 1)", true,
         ""},
        {"local p = setmetatable({}, {__metatable = 'locked'}) assert(not pcall(setmetatable, p, {}))", true, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.script);
        EXPECT_EQ(outcome.ok, c.ok) << c.script;
        EXPECT_EQ(outcome.message, c.message) << c.script;
    }
}

TEST_F(LuaRuntimeTest, ValuesWithoutAFaithfulJsonFormAreCatchableErrors) {
    const Outcome outcome = Run(R"(
        local function refused(value)
            local ok, message = pcall(quorv.state.set, 'k', value)
            assert(not ok, 'accepted')
            return message
        end
        local shared = {}
        for i = 1, 100 do shared[i] = i end
        local big = {}
        for i = 1, 2000 do big[i] = shared end
        assert(refused(big) == 'Lua value exceeds size limit')
        local holes = {1, 2, nil, 4}
        holes[1000000] = 5
        assert(refused(holes) == 'Lua object keys must be strings')
        assert(refused({1, 2, x = 3}) == 'Lua object keys must be strings')
        assert(refused({function() end}) == 'Unsupported Lua argument type')
        assert(quorv.state.get('k') == nil)
        quorv.state.set('k', {1, 2, 3})
        assert(#quorv.state.get('k') == 3)
        quorv.state.set('k', nil)
    )");
    EXPECT_TRUE(outcome.ok) << outcome.message;

    // Many values are held within one total: a million JSON values across all keys.
    const Outcome filled = Run(R"(
        local chunk = {}
        for i = 1, 9999 do chunk[i] = i end
        local stored = 0
        for i = 1, 200 do
            local ok, message = pcall(quorv.state.set, 'fill' .. i, chunk)
            if not ok then
                assert(message:find('Lua state store is full', 1, true), message)
                break
            end
            stored = i
        end
        assert(stored == 100, stored)
        quorv.state.set('fill1', nil)
        quorv.state.set('fill101', chunk)
        quorv.state.set('fill101', {1})
        quorv.state.set('other', 'x')
    )",
                               json::object(), std::chrono::seconds(100));
    EXPECT_TRUE(filled.ok) << filled.message;

    // A reply too deep for the script's side fails only the call that got it.
    fx.nativeAnswer = [](const std::string&, const json&, ActionContext&) -> json {
        json deep = 1;
        for (int i = 0; i < 40; ++i) {
            deep = json::array({deep});
        }
        return {{"ok", true}, {"value", deep}};
    };
    const Outcome reply = Run(R"(
        local ok, message = pcall(quorv.clipboard.get_text)
        assert(not ok and message:find('Lua value nesting exceeds limit', 1, true), tostring(message))
    )");
    EXPECT_TRUE(reply.ok) << reply.message;
}

TEST_F(LuaRuntimeTest, RoutesRequestsByMethodName) {
    const Outcome outcome = Run(R"(
        quorv.keyboard.is_down(65)
        quorv.mouse.highlight()
        quorv.keyboard.send('ctrl+c')
        quorv.mouse.move_to(1, -2)
        quorv.clipboard.get_text()
    )");
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ASSERT_EQ(fx.apiRequests->size(), 2u);
    EXPECT_EQ((*fx.apiRequests)[0], json::parse(R"({"method":"keyboard.isDown","args":{"key":65}})"));
    EXPECT_EQ((*fx.apiRequests)[1], json::parse(R"({"method":"mouse.highlight","args":{}})"));
    ASSERT_EQ(fx.nativeRequests->size(), 3u);
    EXPECT_EQ((*fx.nativeRequests)[0], json::parse(R"({"method":"send_keys","args":["ctrl+c"]})"));
    EXPECT_EQ((*fx.nativeRequests)[1], json::parse(R"({"method":"mouse_move","args":[1,-2]})"));
    EXPECT_EQ((*fx.nativeRequests)[2], json::parse(R"({"method":"get_clipboard","args":{}})"));
}

TEST_F(LuaRuntimeTest, ErrorRepliesRaiseAtTheScriptsLine) {
    fx.nativeAnswer = [](const std::string& method, const json&, ActionContext&) -> json {
        if (method == "set_clipboard") {
            throw std::runtime_error("clipboard busy");
        }
        return {{"ok", false}, {"error", "invalid_window"}};
    };
    const Outcome caught = Run(R"(
        local ok, message = pcall(function()
            quorv.clipboard.set_text('x')
        end)
        assert(not ok and message == 'action:3: clipboard busy', message)
    )");
    EXPECT_TRUE(caught.ok) << caught.message;

    const Outcome uncaught = Run("\nquorv.keyboard.send('a')");
    EXPECT_FALSE(uncaught.ok);
    EXPECT_EQ(uncaught.message, "action:2: invalid_window");
}

TEST_F(LuaRuntimeTest, RefreshedContextReachesTheNextRequestOfTheSameJobOnly) {
    std::vector<std::wstring> titlesSeen;
    fx.nativeAnswer = [&](const std::string&, const json&, ActionContext& context) -> json {
        titlesSeen.push_back(context.windowTitle);
        context.windowTitle += L"+";
        return {{"ok", true}};
    };
    ASSERT_TRUE(Run("quorv.keyboard.send('a') quorv.keyboard.send('b')").ok);
    ASSERT_TRUE(Run("quorv.keyboard.send('c')").ok);
    EXPECT_EQ(titlesSeen, (std::vector<std::wstring>{L"", L"+", L""}));
}

TEST_F(LuaRuntimeTest, ScheduledRunsAreReportedAroundTheJob) {
    const json scheduled = {{"__schedule_task", {{"id", "t1"}}}};
    EXPECT_TRUE(Run("return 1", scheduled).ok);
    const json failing = {{"__schedule_task", {{"id", "t2"}}}};
    EXPECT_FALSE(Run("error('bad', 0)", failing).ok);
    const json unnamed = {{"__schedule_task", {{"id", ""}}}};
    EXPECT_TRUE(Run("return 1", unnamed).ok);
    EXPECT_EQ(fx.scheduleEvents,
              (std::vector<std::string>{"started t1", "completed t1 ok", "started t2", "completed t2 failed: bad"}));
}

// A captured context is queued as it is: its pointer, selection and text reach the script, while the
// window-derived group is read again from the window it names (none here: the group comes back empty) and
// a selection without area is dropped. A scheduled run carries its task's id to the reports.
TEST_F(LuaRuntimeTest, ACapturedContextReachesTheScriptWithItsWindowReadAgain) {
    ActionContext context;
    context.window = reinterpret_cast<WindowHandle>(std::uintptr_t{0x7ff0});
    context.processId = 99;
    context.windowTitle = L"stale title";
    context.pointerStart = {-5, 6};
    context.pointerEnd = {7, 8};
    context.selectionRect = {10, 20, 40, 60};
    context.selectedText = L"h\u00e9";
    const char* script = R"(
        assert(context.window_handle == 0, 'window ' .. context.window_handle)
        assert(context.process_id == 0 and context.window_title == '', 'window group kept')
        assert(context.pointer_start.x == -5 and context.pointer_start.y == 6, 'pointer start')
        assert(context.pointer_end.x == 7 and context.pointer_end.y == 8, 'pointer end')
        assert(context.selected_text == 'h\u{e9}', 'text ' .. context.selected_text)
        local s = context.selection_region
        assert(s.x == 10 and s.y == 20 and s.width == 30 and s.height == 40, 'selection')
    )";
    Outcomes outcomes;
    runtime->RunAction(script, &context, outcomes.Callback());
    ASSERT_TRUE(WaitFor(outcomes, 1));
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].message;

    context.selectionRect = {10, 20, 10, 60};
    runtime->RunScheduledAction("assert(context.selection_region == nil, 'empty selection kept')", context, "t9",
                                outcomes.Callback());
    ASSERT_TRUE(WaitFor(outcomes, 2));
    EXPECT_TRUE(outcomes[1].ok) << outcomes[1].message;
    EXPECT_EQ(fx.scheduleEvents, (std::vector<std::string>{"started t9", "completed t9 ok"}));
}

TEST_F(LuaRuntimeTest, RepliesFromAnotherThreadResumeTheJob) {
    std::vector<std::thread> pool;
    fx.apiAnswer = [&](const json&, ScriptHost::ReplyCallback reply) {
        pool.emplace_back([reply = std::move(reply)] { reply({{"ok", true}, {"value", {{"x", 1}, {"w", 3}}}}); });
    };
    const Outcome outcome = Run("local a = quorv.screen.get_work_area() assert(a.x == 1 and a.width == 3)");
    for (auto& thread : pool) {
        thread.join();
    }
    EXPECT_TRUE(outcome.ok) << outcome.message;
}

TEST_F(LuaRuntimeTest, RequestsThatCannotReachTheUiThreadTimeOut) {
    fx.ui.Close();
    Outcomes outcomes;
    Queue("quorv.keyboard.send('a')", outcomes);
    ASSERT_TRUE(fx.ui.RunUntil([&] { return fx.timers->Pending() == 1; }));
    fx.timers->Advance(LuaRuntime::kActionTimeout);
    // The completion cannot reach the closed UI thread either; nothing is left behind.
    ASSERT_TRUE(fx.ui.RunUntil([&] { return fx.timers->Pending() == 0; }));
    EXPECT_EQ(outcomes.Count(), 0u);
    EXPECT_TRUE(fx.nativeRequests->empty());
}

TEST_F(LuaRuntimeTest, EachFailedActionLogsOneFixedLine) {
    testing_support::StartupLogCapture log;
    EXPECT_TRUE(Run("return 1").ok);
    EXPECT_EQ(log.Count("[LuaRuntime] Script execution failed"), 0u);
    EXPECT_FALSE(Run("error('secret detail')").ok);
    EXPECT_EQ(log.Count("[LuaRuntime] Script execution failed"), 1u);
    EXPECT_FALSE(log.Contains("secret detail"));
}

}  // namespace
}  // namespace quorv
