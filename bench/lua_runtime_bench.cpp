// How long the action runner takes to get a script going and to serve one request, beside a bare
// Lua state that runs the same chunk, so the runner's overhead reads as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actions/runtime/lua_runtime.h"
#include "actions/runtime/script_coroutine.h"
#include "app/runtime/workers.h"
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
        host.nativeActions = [this](const quorv::NativeCall&, quorv::ActionContext&) {
            firstRequestAt.store(Clock::now().time_since_epoch().count());
            return quorv::NativeValue{};
        };
        host.timers = quorv::MakeSteadyActionTimers();
        return host;
    }
};

void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load(std::memory_order_acquire)) {
    }
}

// Iteration times of a benchmark whose mean a loaded machine's scheduling pauses can swamp; the
// median goes into the counter "median_us".
struct Samples {
    std::vector<double> seconds;

    void Add(benchmark::State& state, Clock::duration elapsed) {
        const double value = std::chrono::duration<double>(elapsed).count();
        seconds.push_back(value);
        state.SetIterationTime(value);
    }
    void Report(benchmark::State& state) {
        if (seconds.empty()) {
            return;
        }
        std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
        state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
    }
};

// From QueueAction to the script's first request reaching the dispatcher, with the runner idle
// when the action comes (it prepares the next action's state after each start; the pause between
// actions leaves it the time to, as the time between a user's actions does).
void BM_QueueToFirstRequest(benchmark::State& state) {
    InlineHost inlineHost;
    quorv::LuaRuntime runtime("Lua", inlineHost.Host());
    runtime.Start();
    const nlohmann::json context = nlohmann::json::object();
    Samples samples;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        inlineHost.done.store(false);
        const auto start = Clock::now();
        runtime.QueueAction("quorv.keyboard.send('a')", &context,
                            [&](bool, std::string) { inlineHost.done.store(true, std::memory_order_release); });
        WaitFor(inlineHost.done);
        samples.Add(state, Clock::time_point(Clock::duration(inlineHost.firstRequestAt.load())) - start);
    }
    samples.Report(state);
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

// One call of the script's API through the runner: an action that makes kCallsPerAction of them
// (its time) and the time per call (the counter "per_call_us"): the script's call, the hand-off to the (inline) UI
// thread, the answer and the resume. The built-in command `quorv.keyboard.send` beside the reference of the same run,
// `quorv.mouse.highlight`, a request that travels as a JSON value to the runtime API and back.
constexpr int kCallsPerAction = 1000;

void RunCallsPerAction(benchmark::State& state, const std::string& call) {
    InlineHost inlineHost;
    quorv::ScriptHost host = inlineHost.Host();
    host.runtimeApi = [](const nlohmann::json&, std::weak_ptr<int>, quorv::ScriptHost::ReplyCallback reply) {
        reply({{"ok", true}, {"value", nullptr}});
    };
    quorv::LuaRuntime runtime("Lua", std::move(host));
    runtime.Start();
    const nlohmann::json context = nlohmann::json::object();
    const std::string script = "for _ = 1, " + std::to_string(kCallsPerAction) + " do " + call + " end";
    bool ok = true;
    double seconds = 0;
    for (auto _ : state) {
        inlineHost.done.store(false);
        const auto start = Clock::now();
        runtime.QueueAction(script, &context, [&](bool succeeded, std::string) {
            ok = ok && succeeded;
            inlineHost.done.store(true, std::memory_order_release);
        });
        WaitFor(inlineHost.done);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    if (!ok) {
        state.SkipWithError("the action failed");
    }
    if (state.iterations() > 0) {
        state.counters["per_call_us"] =
            seconds * 1e6 / (static_cast<double>(state.iterations()) * static_cast<double>(kCallsPerAction));
    }
    runtime.Stop();
}

void BM_BuiltInCall(benchmark::State& state) {
    RunCallsPerAction(state, "quorv.keyboard.send('a')");
}
BENCHMARK(BM_BuiltInCall)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_JsonRequestReference(benchmark::State& state) {
    RunCallsPerAction(state, "quorv.mouse.highlight()");
}
BENCHMARK(BM_JsonRequestReference)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The job's Lua side on a prepared state, up to its first request: context, script loaded,
// resumed until it yields the request. The state's preparation is left out of the timing.
void BM_PreparedStateToFirstRequest(benchmark::State& state) {
    const quorv::ActionContext context;
    const std::string script = "quorv.keyboard.send('a')";
    Samples samples;
    for (auto _ : state) {
        quorv::LuaRuntime::ScriptCoroutine prepared;
        const auto start = Clock::now();
        prepared.Begin(script, context);
        benchmark::DoNotOptimize(quorv::LuaRuntime::ResumeJob(prepared, std::nullopt));
        samples.Add(state, Clock::now() - start);
    }
    samples.Report(state);
}
BENCHMARK(BM_PreparedStateToFirstRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference for the runner's thread hop: a task posted to an idle worker, from the post to
// the task running, with the same pause between tasks as BM_QueueToFirstRequest.
void BM_WorkerHop(benchmark::State& state) {
    quorv::IoWorker worker("Hop");
    worker.Start();
    std::atomic<std::int64_t> ranAt{0};
    std::atomic<bool> ran{false};
    Samples samples;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ran.store(false);
        const auto start = Clock::now();
        worker.Post([&] {
            ranAt.store(Clock::now().time_since_epoch().count());
            ran.store(true, std::memory_order_release);
        });
        WaitFor(ran);
        samples.Add(state, Clock::time_point(Clock::duration(ranAt.load())) - start);
    }
    samples.Report(state);
    worker.Stop();
}
BENCHMARK(BM_WorkerHop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Preparing a state: libraries, sandbox, prelude loaded and run (off the action's path).
void BM_PrepareState(benchmark::State& state) {
    for (auto _ : state) {
        quorv::LuaRuntime::ScriptCoroutine prepared;
        benchmark::DoNotOptimize(prepared.mainState);
    }
}
BENCHMARK(BM_PrepareState)->Unit(benchmark::kMicrosecond);

// A yielding stand-in for the runner's request function.
int YieldKeysForBareState(lua_State* state) {
    return lua_yield(state, 1);
}

// New state, the table path `quorv.keyboard.send` and nothing else, load, resume as a coroutine
// up to the request it yields, close.
void RunChunkInBareState(const std::string& chunk) {
    std::uint64_t counter = 0;
    lua_State* L = lua_newstate(&quorv::LuaRuntime::LimitedAlloc, &counter, luaL_makeseed(nullptr));
    lua_createtable(L, 0, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &YieldKeysForBareState);
    lua_setfield(L, -2, "send");
    lua_setfield(L, -2, "keyboard");
    lua_setglobal(L, "quorv");
    lua_State* thread = lua_newthread(L);
    luaL_loadbufferx(thread, chunk.data(), chunk.size(), "@action", "t");
    int results = 0;
    benchmark::DoNotOptimize(lua_resume(thread, L, 0, &results));
    lua_close(L);
}

// The reference: the action's own chunk, `quorv.keyboard.send('a')`, in a bare state.
void BM_BareStateSameChunk(benchmark::State& state) {
    const std::string chunk = "quorv.keyboard.send('a')";
    for (auto _ : state) {
        RunChunkInBareState(chunk);
    }
}
BENCHMARK(BM_BareStateSameChunk)->Unit(benchmark::kMicrosecond);

// The same reference after the pause BM_QueueToFirstRequest leaves before each action (caches
// cool down as they do for the runner), for reading how much of the runner's figure is that.
void BM_BareStateSameChunkAfterPause(benchmark::State& state) {
    const std::string chunk = "quorv.keyboard.send('a')";
    Samples samples;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto start = Clock::now();
        RunChunkInBareState(chunk);
        samples.Add(state, Clock::now() - start);
    }
    samples.Report(state);
}
BENCHMARK(BM_BareStateSameChunkAfterPause)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first reference: a chunk of the same size in a bare state: new state, load, resume as a
// coroutine, close.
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
