// Plain moves coalesced on their way from the mouse hook to the hub (at most one move message per display
// frame) reach the statistics and the shake test exactly as if every move had been reported alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/events/mouse_event.h"
#include "input/hooks/move_throttle.h"
#include "input/hooks/pointer_moves.h"
#include "overlays/find_mouse/find_mouse_shake.h"
#include "overlays/hub/input_routing.h"
#include "overlays/hub/recording_stats_sink.h"

namespace quorv {
namespace {

constexpr int kShakeThreshold = 4;

// What the hub's features saw: the statistics' calls and the ticks at which a shake showed the spotlight.
struct Seen {
    std::vector<std::string> stats;
    std::vector<std::uint64_t> shakes;
};

RoutingSwitches StatsAndShake() {
    RoutingSwitches switches;
    switches.statsEnabled = true;
    switches.findMouse = true;
    switches.findMouseShake = true;
    return switches;
}

void FeedShake(ShakeTracker& shake, const PointerMoves& moves, Seen& seen) {
    for (const PointerSample& move : moves) {
        if (shake.Add(move.point.x, move.point.y, move.tickMs, kShakeThreshold)) {
            seen.shakes.push_back(move.tickMs);
        }
    }
}

// Each move reported alone, as the hub saw them before the moves were coalesced.
Seen OneReportPerMove(const PointerMoves& path) {
    HubInputRouter router;
    RecordingStatsSink sink;
    ShakeTracker shake;
    Seen seen;
    for (const PointerSample& move : path) {
        RoutingScene scene;
        scene.nowMs = move.tickMs;
        if (router.OnMouse(kMsgMouseMove, move.point.x, move.point.y, scene, StatsAndShake(), sink).trackShake) {
            FeedShake(shake, {move}, seen);
        }
    }
    seen.stats = sink.calls;
    return seen;
}

// The hook's throttle and queue: a message when the throttle admits a move or its held moves fall due
// (checked at every tick, as the hook thread's wait does); the hub takes one batch per message.
Seen CoalescedReports(const PointerMoves& path, std::size_t& messages) {
    MoveThrottle throttle;
    PointerMoveQueue queue;
    HubInputRouter router;
    RecordingStatsSink sink;
    ShakeTracker shake;
    Seen seen;
    messages = 0;
    const auto hubHandles = [&] {
        ASSERT_TRUE(queue.Close());
        ++messages;
        const PointerMoves batch = queue.Take();
        RoutingScene scene;
        scene.nowMs = batch.back().tickMs;
        if (router.OnPointerMoves(batch, scene, StatsAndShake(), sink).trackShake) {
            FeedShake(shake, batch, seen);
        }
    };
    for (std::uint64_t tick = path.front().tickMs, i = 0; i < path.size(); ++tick) {
        if (throttle.TakeDue(tick)) {
            hubHandles();
        }
        for (; i < path.size() && path[i].tickMs == tick; ++i) {
            queue.Add(path[i]);
            if (throttle.Admit(tick)) {
                hubHandles();
            }
        }
    }
    if (throttle.TakeHeld()) {
        hubHandles();
    }
    seen.stats = sink.calls;
    return seen;
}

TEST(CoalescedMoves, TheStatisticsAndTheShakeSeeEveryMoveInOrder) {
    struct Case {
        const char* name;
        int intervalMs;  // between two moves of the mouse
        int stepPx;      // horizontal step; the direction turns every 4 moves
        bool shakes;     // steps of more than 5 px between two moves make a shake
    };
    const Case cases[] = {
        {"a 1000 Hz mouse with 3 px steps", 1, 3, false},
        {"a 1000 Hz mouse shaken with 7 px steps", 1, 7, true},
        {"a 125 Hz mouse shaken", 8, 12, true},
        {"a 100 Hz mouse shaken slowly", 10, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerMoves path;
        int x = 500;
        for (int i = 0; i < 200; ++i) {
            x += ((i / 4) % 2 == 0 ? c.stepPx : -c.stepPx);
            path.push_back({{x, 300 + (i % 5)}, 1000 + static_cast<std::uint64_t>(i * c.intervalMs)});
        }
        std::size_t messages = 0;
        const Seen alone = OneReportPerMove(path);
        const Seen coalesced = CoalescedReports(path, messages);
        EXPECT_EQ(coalesced.stats, alone.stats) << "every position, in order: the travel adds up the same";
        EXPECT_EQ(alone.stats.size(), path.size());
        EXPECT_EQ(!alone.shakes.empty(), c.shakes);
        EXPECT_EQ(coalesced.shakes, alone.shakes) << "the same shakes, at the same moves";
        const std::uint64_t span = path.back().tickMs - path.front().tickMs;
        EXPECT_LE(messages, span / MoveThrottle::kFrameMs + 2) << "at most one message per frame";
    }
}

}  // namespace
}  // namespace quorv
