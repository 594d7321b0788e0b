// The hub's routing of one mouse move with the statistics on (the common case: every move of the
// desktop reaches it), alone and in the coalesced reports of the hook, against the mouse hook's decision
// on the same move, which runs for every event first. All take their environment as plain values, so the
// figures are the decisions' own cost. The single-move benchmarks also time single calls and report the
// median and the 99.9th percentile in nanoseconds.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/quiet_mouse_environment.h"
#include "bench/timed_calls.h"
#include "input/hooks/mouse_decision.h"
#include "overlays/hub/input_routing.h"

namespace {

using namespace quorv;

// Counts what it is given, as the statistics service queues it.
struct CountingSink final : InputStatsSink {
    std::uint64_t count = 0;
    void RecordKey(std::string) override { ++count; }
    void RecordLeftClick() override { ++count; }
    void RecordRightClick() override { ++count; }
    void RecordWheel() override { ++count; }
    void RecordMouseMoves(const std::vector<ScreenPoint>& points) override {
        for (const ScreenPoint& point : points) {
            count += static_cast<std::uint64_t>(point.x + point.y) & 1u;
        }
    }
};

constexpr int kMoves = 256;

int MoveX(std::size_t i) {
    return 400 + static_cast<int>(i % 37);
}
int MoveY(std::size_t i) {
    return 300 + static_cast<int>(i % 23);
}

void BM_HubRoutesMoveWithStatistics(benchmark::State& state) {
    HubInputRouter router;
    RoutingSwitches switches =
        RoutingSwitches::FromConfig({{"input_stats", {{"enabled", true}}}, {"find_mouse", {{"shake_enabled", false}}}});
    RoutingScene scene;
    CountingSink sink;
    std::uint64_t requests = 0;
    RunTimedCalls(state, [&](std::size_t i) {
        scene.nowMs = 1000 + i;  // a move every millisecond
        const RoutingCalls calls = router.OnMouse(kMsgMouseMove, MoveX(i), MoveY(i), scene, switches, sink);
        if (calls.statsBroadcast != StatsBroadcast::None &&
            router.AdmitSnapshotRequest(true, scene.nowMs, calls.statsBroadcast == StatsBroadcast::Forced)) {
            ++requests;
        }
        return calls.trackShake;
    });
    benchmark::DoNotOptimize(sink.count);
    benchmark::DoNotOptimize(requests);
}
BENCHMARK(BM_HubRoutesMoveWithStatistics);

// The same moves as the hook reports them from a 1000 Hz mouse: one report per 16 ms frame carrying its
// 16 moves. Each iteration is one move, so the figure compares with the one above.
void BM_HubRoutesCoalescedMovesWithStatistics(benchmark::State& state) {
    constexpr std::size_t kPerReport = 16;
    HubInputRouter router;
    RoutingSwitches switches =
        RoutingSwitches::FromConfig({{"input_stats", {{"enabled", true}}}, {"find_mouse", {{"shake_enabled", false}}}});
    RoutingScene scene;
    CountingSink sink;
    PointerMoves report;
    std::size_t i = 0;
    for (auto _ : state) {
        report.push_back({{MoveX(i), MoveY(i)}, 1000 + i});
        if (report.size() == kPerReport) {
            scene.nowMs = report.back().tickMs;
            const RoutingCalls calls = router.OnPointerMoves(report, scene, switches, sink);
            benchmark::DoNotOptimize(calls.statsBroadcast);
            report.clear();
        }
        ++i;
    }
    benchmark::DoNotOptimize(sink.count);
}
BENCHMARK(BM_HubRoutesCoalescedMovesWithStatistics);

// Reference: the mouse hook's decision on the same moves.
void BM_HookDecidesTheSameMove(benchmark::State& state) {
    QuietEnvironment env;
    HookState hookState;
    std::vector<MouseEvent> moves;
    for (int i = 0; i < kMoves; ++i) {
        moves.push_back(MakeMouseEvent(kMsgMouseMove, MoveX(i), MoveY(i), 0, 0, false, false));
    }
    RunTimedCalls(state, [&](std::size_t i) { return DecideMouseEvent(moves[i % kMoves], hookState, env); });
    benchmark::DoNotOptimize(env.lastLParam);
}
BENCHMARK(BM_HookDecidesTheSameMove);

}  // namespace
