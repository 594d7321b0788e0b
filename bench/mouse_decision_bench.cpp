// The mouse hook's decision for one event, as it runs for every mouse event of the desktop. The
// environment answers at once, so the figures are the decision's own cost: a move without a gesture
// (the common case), a move while a gesture records, and our own injected event. Each benchmark also
// times single calls and reports the median and the 99.9th percentile in nanoseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "input/hooks/mouse_decision.h"

namespace {

using namespace quorv;

class QuietEnvironment final : public MouseHookEnvironment {
public:
    std::uintptr_t lastLParam = 0;

    bool Paused() override { return false; }
    bool SharingConsumes(const MouseEvent&) override { return false; }
    bool CaptureActive() override { return false; }
    bool CaptureRequested() override { return false; }
    bool FindMouseShown() override { return false; }
    bool ElevatedContextAt(Utils::ScreenPoint) override { return false; }
    bool AltKeyDown() override { return false; }
    bool ForegroundExcluded() override { return false; }
    bool CursorIsIBeam() override { return false; }
    std::uint64_t NowMs() override { return 1000; }
    std::uint32_t DoubleClickTimeMs() override { return 500; }
    bool GestureEnabled() override { return true; }
    int GestureStartDistance() override { return 10; }
    bool SelectionToolbarEnabled() override { return false; }
    bool SelectionPending() override { return false; }
    void CancelAllDrags(HookState&) override {}
    ShortcutOutcome AltShortcutsFirst(HookState&, const MouseEvent&) override { return ShortcutOutcome::Continue; }
    bool EdgeTriggerTakes(const MouseEvent&) override { return false; }
    ShortcutOutcome DoubleClickShortcuts(HookState&, const MouseEvent&) override { return ShortcutOutcome::Continue; }
    ShortcutOutcome AltShortcutsSecond(HookState&, const MouseEvent&) override { return ShortcutOutcome::Continue; }
    void CloseCapture() override {}
    void CloseFindMouse() override {}
    void ShowNormalCursor() override {}
    bool ClaimSelectionPending() override { return true; }
    void Post(unsigned, std::uintptr_t, std::uintptr_t lParam) override { lastLParam = lParam; }
    void ReplayRightClick() override {}
    bool PostWheelGesture(Utils::ScreenPoint, Utils::ScreenPoint, const std::string&) override { return false; }
};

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
    std::vector<double> samples;
    samples.reserve(1 << 20);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const MouseVerdict verdict = DecideMouseEvent(moves[i++ & 255], hookState, env);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(verdict);
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
        }
    }
    benchmark::DoNotOptimize(env.lastLParam);
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["median_ns"] = samples[samples.size() / 2];
        state.counters["p999_ns"] = samples[std::min(samples.size() - 1, samples.size() * 999 / 1000)];
    }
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

BENCHMARK_MAIN();
