#include "input/hooks/hook_watchdog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorv {
namespace {

// One check: the tick of the check, the system's last input, the hooks' last call, and whether the
// hooks are reinstalled. The ticks are those a clock would give; no time passes in the test.
struct WatchdogCheck {
    std::uint32_t now;
    std::uint32_t lastInput;
    std::uint32_t lastHookCall;
    bool reinstall;
    bool elevatedInFront = false;
};

struct WatchdogScenario {
    std::string name;
    std::uint32_t base;  // added to every tick: the same story across the counter's wrap
    std::vector<WatchdogCheck> steps;
};

void RunWatchdogScenario(const WatchdogScenario& scenario) {
    HookWatchdogTiming timing;
    timing.silenceMs = 5000;
    timing.toleranceMs = 250;
    timing.longestWaitMs = 20000;
    HookWatchdog watchdog(timing);
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const WatchdogCheck& step = scenario.steps[i];
        SCOPED_TRACE(::testing::Message() << scenario.name << ", check " << i << " at " << step.now);
        EXPECT_EQ(watchdog.Check(scenario.base + step.now, scenario.base + step.lastInput,
                                 scenario.base + step.lastHookCall, step.elevatedInFront),
                  step.reinstall);
    }
}

TEST(HookWatchdog, ReinstallsOnlyWhenInputWentUnseenForTheSilence) {
    const std::vector<WatchdogScenario> scenarios = {
        {"idle: no input since the install", 0, {{2000, 0, 1000, false}, {60000, 500, 1000, false}}},
        {"every input seen", 0, {{2000, 1900, 1900, false}, {9000, 8990, 8995, false}, {30000, 29000, 29000, false}}},
        {"a hook call a little before the input's tick still counts", 0, {{9000, 2200, 2000, false}}},
        {"input unseen but not yet for the silence", 0, {{4000, 3000, 1000, false}, {5999, 5900, 1000, false}}},
        {"input unseen for the silence", 0, {{6000, 5900, 1000, true}}},
        {"the reinstalled hooks see input again, then are lost again",
         0,
         {{6000, 5900, 1000, true},
          {8000, 7000, 7000, false},
          {11000, 10500, 7000, false},
          {12000, 12000, 7000, true}}},
    };
    for (std::uint32_t base : {0u, 0xFFFFF000u}) {
        for (WatchdogScenario scenario : scenarios) {
            scenario.base = base;
            RunWatchdogScenario(scenario);
        }
    }
}

TEST(HookWatchdog, InputThatAnElevatedWindowInFrontTookIsNoSignOfLostHooks) {
    const std::vector<WatchdogScenario> scenarios = {
        {"an elevated console in front for a minute of typing",
         0,
         {{6000, 5900, 1000, false, true}, {30000, 29900, 1000, false, true}, {60000, 59900, 1000, false, true}}},
        {"back to a window of ours: what the hooks see is fine",
         0,
         {{6000, 5900, 1000, false, true}, {62000, 61900, 61900, false}, {70000, 69000, 68000, false}}},
        {"input right after the elevated window left, still within the tolerance",
         0,
         {{6000, 5900, 1000, false, true}, {12000, 6100, 1000, false}}},
        {"input after the elevated window left that the hooks missed: lost after all",
         0,
         {{6000, 5900, 1000, false, true}, {9000, 8000, 1000, true}}},
    };
    for (std::uint32_t base : {0u, 0xFFFFF000u}) {
        for (WatchdogScenario scenario : scenarios) {
            scenario.base = base;
            RunWatchdogScenario(scenario);
        }
    }
}

TEST(HookWatchdog, WaitsLongerEachTimeTheReinstalledHooksStaySilent) {
    // A locked session: the system has input all along, the hooks never see it.
    const WatchdogScenario locked{"locked",
                                  0,
                                  {{6000, 6000, 0, true},
                                   {8000, 6000, 0, false},   // no input after the reinstall
                                   {10000, 9000, 0, false},  // input, but within the first wait (5 s)
                                   {11000, 11000, 0, true},  // the wait passed: now 10 s
                                   {20000, 20000, 0, false},
                                   {21000, 21000, 0, true},  // then 20 s, the longest
                                   {40000, 40000, 0, false},
                                   {41000, 41000, 0, true},  // stays at 20 s
                                   {61000, 61000, 0, true},
                                   {62000, 62000, 61500, false},  // the hooks are called again: back to 5 s
                                   {70000, 70000, 61500, true},
                                   {75000, 75000, 61500, true}}};
    RunWatchdogScenario(locked);
    WatchdogScenario wrapped = locked;
    wrapped.base = 0xFFFF0000u;
    RunWatchdogScenario(wrapped);
}

}  // namespace
}  // namespace quorv
