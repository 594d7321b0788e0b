// The mouse hook's decision for one event, as it runs for every mouse event of the desktop. The
// environment answers at once, so the figures are the decision's own cost: a move without a gesture
// (the common case), a move while a gesture records, and our own injected event. Each benchmark also
// times single calls and reports the median and the 99.9th percentile in nanoseconds.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/quiet_mouse_environment.h"
#include "bench/timed_calls.h"
#include "input/hooks/mouse_decision.h"

namespace {

using namespace quorv;

std::vector<MouseEvent> Moves() {
    std::vector<MouseEvent> moves;
    for (int i = 0; i < 256; ++i) {
        moves.push_back(MakeMouseEvent(kMsgMouseMove, 400 + (i % 37), 300 + (i % 23), 0, 0, false, false));
    }
    return moves;
}

// Runs the decision for each iteration and, on the side, times single calls for the percentiles.
void RunMoves(benchmark::State& state, HookState& hookState, bool own) {
    QuietEnvironment env;
    std::vector<MouseEvent> moves = Moves();
    if (own) {
        for (MouseEvent& move : moves) {
            move.ours = true;
        }
    }
    RunTimedCalls(state, [&](std::size_t i) { return DecideMouseEvent(moves[i & 255], hookState, env); });
    benchmark::DoNotOptimize(env.lastLParam);
}

void BM_MoveWithoutGesture(benchmark::State& state) {
    HookState hookState;
    RunMoves(state, hookState, false);
}
BENCHMARK(BM_MoveWithoutGesture);

void BM_MoveDuringGesture(benchmark::State& state) {
    HookState hookState;
    hookState.gestureActive = true;
    hookState.gestureStart = {400, 300};
    RunMoves(state, hookState, false);
}
BENCHMARK(BM_MoveDuringGesture);

void BM_OwnInjectedMove(benchmark::State& state) {
    HookState hookState;
    RunMoves(state, hookState, true);
}
BENCHMARK(BM_OwnInjectedMove);

}  // namespace
