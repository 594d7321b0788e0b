// How long the action runner takes to get a script going and to serve one request, beside a bare
// Lua state that runs the same chunk, so the runner's overhead reads as a ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "actions/runtime/lua_runtime.h"
#include "actions/runtime/script_coroutine.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"

namespace {

using Clock = std::chrono::steady_clock;

// A host whose UI thread is the worker itself: every request is answered inline.
struct InlineHost {
    std::atomic<std::int64_t> firstRequestAt{0};
    std::atomic<bool> done{false};

    quorv::ScriptHost Host() {
        quorv::ScriptHost host;
        host.postToUi = [](quorv::ScriptHost::UiTask task) {
            task();
            return true;
        };
        host.nativeActions = [this](const std::string&, const nlohmann::json&, quorv::ActionContext&) {
            firstRequestAt.store(Clock::now().time_since_epoch().count());
            return nlohmann::json{{"ok", true}, {"value", nullptr}};
        };
        host.timers = quorv::MakeSteadyActionTimers();
        return host;
    }
};

void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load(std::memory_order_acquire)) {
    }
}

// From QueueAction to the script's first request reaching the dispatcher.
void BM_QueueToFirstRequest(benchmark::State& state) {
    InlineHost inlineHost;
    quorv::LuaRuntime runtime("Lua", inlineHost.Host());
    runtime.Start();
    const nlohmann::json context = nlohmann::json::object();
    for (auto _ : state) {
        inlineHost.done.store(false);
        const auto start = Clock::now();
        runtime.QueueAction("quorv.keyboard.send('a')", &context,
                            [&](bool, std::string) { inlineHost.done.store(true, std::memory_order_release); });
        WaitFor(inlineHost.done);
        const auto reached = Clock::time_point(Clock::duration(inlineHost.firstRequestAt.load()));
        state.SetIterationTime(std::chrono::duration<double>(reached - start).count());
    }
    runtime.Stop();
}
BENCHMARK(BM_QueueToFirstRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole action with one request answered inline: queue, run, reply, resume, completion.
void BM_RoundTripOneRequest(benchmark::State& state) {
    InlineHost inlineHost;
    quorv::LuaRuntime runtime("Lua", inlineHost.Host());
    runtime.Start();
    const nlohmann::json context = nlohmann::json::object();
    for (auto _ : state) {
        inlineHost.done.store(false);
        runtime.QueueAction("quorv.keyboard.send('a')", &context,
                            [&](bool, std::string) { inlineHost.done.store(true, std::memory_order_release); });
        WaitFor(inlineHost.done);
    }
    runtime.Stop();
}
BENCHMARK(BM_RoundTripOneRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The job's Lua side alone: state, libraries, context, prelude and the loaded script.
void BM_CreateScriptCoroutine(benchmark::State& state) {
    const nlohmann::json context = nlohmann::json::object();
    for (auto _ : state) {
        quorv::LuaRuntime::ScriptCoroutine coroutine("quorv.keyboard.send('a')", context);
        benchmark::DoNotOptimize(coroutine.coroutine);
    }
}
BENCHMARK(BM_CreateScriptCoroutine)->Unit(benchmark::kMicrosecond);

// The same chunk in a bare state: new state, load, resume as a coroutine, close.
void BM_BareStateResume(benchmark::State& state) {
    const std::string chunk = "local keys = 'a' return keys";
    for (auto _ : state) {
        std::uint64_t counter = 0;
        lua_State* L = lua_newstate(&quorv::LuaRuntime::LimitedAlloc, &counter, luaL_makeseed(nullptr));
        lua_State* thread = lua_newthread(L);
        luaL_loadbufferx(thread, chunk.data(), chunk.size(), "@action", "t");
        int results = 0;
        benchmark::DoNotOptimize(lua_resume(thread, L, 0, &results));
        lua_close(L);
    }
}
BENCHMARK(BM_BareStateResume)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
