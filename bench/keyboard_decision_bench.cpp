// The keyboard hook's decision for one key event, as it runs for every key of the desktop: a plain
// key that is reported to the hub, and a key during a screenshot capture that becomes a shortcut.

#include <benchmark/benchmark.h>

#include "input/hooks/keyboard_decision.h"

namespace {

using namespace quorv;

constexpr std::uintptr_t kTag = 0x51C0B7E5u;

void BM_ReportedKey(benchmark::State& state) {
    HookState hookState;
    ScreenshotKeyFlags keys;
    const KeyContext context;
    KeyEvent events[2] = {{kMsgKeyDown, 0x41, 0x1E, 0, 0}, {kMsgKeyUp, 0x41, 0x1E, kKeyFlagUp, 0}};
    std::size_t i = 0;
    for (auto _ : state) {
        const KeyDecision decision =
            DecideKeyboardEvent(events[i++ & 1], context, hookState, keys, kTag, [] { return false; });
        benchmark::DoNotOptimize(decision);
    }
}
BENCHMARK(BM_ReportedKey);

void BM_CaptureShortcutKey(benchmark::State& state) {
    HookState hookState;
    ScreenshotKeyFlags keys;
    KeyContext context;
    context.captureActive = true;
    context.captureShown = true;
    KeyEvent events[4] = {{kMsgKeyDown, kVkShift, 0x2A, 0, 0},
                          {kMsgKeyDown, kVkLeft, 0x4B, kKeyFlagExtended, 0},
                          {kMsgKeyUp, kVkLeft, 0x4B, kKeyFlagExtended | kKeyFlagUp, 0},
                          {kMsgKeyUp, kVkShift, 0x2A, kKeyFlagUp, 0}};
    std::size_t i = 0;
    for (auto _ : state) {
        const KeyDecision decision =
            DecideKeyboardEvent(events[i++ & 3], context, hookState, keys, kTag, [] { return false; });
        benchmark::DoNotOptimize(decision);
    }
}
BENCHMARK(BM_CaptureShortcutKey);

void BM_OwnInjectedKey(benchmark::State& state) {
    HookState hookState;
    ScreenshotKeyFlags keys;
    const KeyContext context;
    const KeyEvent event{kMsgKeyDown, 0x41, 0x1E, kKeyFlagInjected, kTag};
    for (auto _ : state) {
        const KeyDecision decision = DecideKeyboardEvent(event, context, hookState, keys, kTag, [] { return false; });
        benchmark::DoNotOptimize(decision);
    }
}
BENCHMARK(BM_OwnInjectedKey);

}  // namespace
