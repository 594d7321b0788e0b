// The mouse procedure as the system calls it: what it returns and what reaches the hub window. The
// events are made here (no real input), over a small window of the test that has the foreground.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/workers.h"
#include "app/util/rescue_record.h"
#include "app/util/utils_input.h"
#include "base/steady_clock.h"
#include "base/thread_state.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/hook_test_support_win.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/move_throttle.h"
#include "input/hooks/test_input_manager_win.h"
#include "input/triggers/action_text.h"

namespace quorv {
namespace {

using testing::ForegroundWindow;
using testing::RecordingWindow;

class MouseProcedureWine : public ::testing::Test, protected testing::TestInputManager {
protected:
    MouseProcedureWine() : TestInputManager(Clock::Manual) {}
    void SetUp() override {
        RECT rect{};
        GetWindowRect(front.Handle(), &rect);
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
        base::ThreadState<MoveThrottle>() = MoveThrottle{};  // this thread calls the procedure: its moves' frames
        manager.Start(hub.Handle());
    }
    void TearDown() override {
        manager.Stop();
        manager.SetPaused(false);
        slots.PublishMouseSharing(nullptr);
        slots.PublishCaptureMouse(nullptr);
        manager.state = HookState{};
    }

    LRESULT Mouse(WPARAM message, int px, int py, DWORD mouseData = 0, DWORD flags = 0, ULONG_PTR extra = 0) {
        MSLLHOOKSTRUCT info{};
        info.pt = {px, py};
        info.mouseData = mouseData;
        info.flags = flags;
        info.dwExtraInfo = extra;
        return InputManager::LowLevelMouseProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
    }

    ForegroundWindow front;
    RecordingWindow hub;
    int x = 0;
    int y = 0;
};

TEST_F(MouseProcedureWine, RightDragIsSwallowedAndReportedAsGesturePhases) {
    EXPECT_EQ(Mouse(WM_RBUTTONDOWN, x, y), 1);
    EXPECT_EQ(Mouse(WM_MOUSEMOVE, x + 30, y + 5), 0);
    EXPECT_EQ(Mouse(WM_RBUTTONUP, x + 30, y + 5), 1);
    ASSERT_TRUE(hub.Flush());

    const auto phases = hub.MessagesOf(kHookMsgGesturePhase);
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0].wParam, 0u);
    EXPECT_EQ(static_cast<std::uintptr_t>(phases[0].lParam), PackPoint(x, y));
    EXPECT_EQ(phases[1].wParam, 1u);
    EXPECT_EQ(phases[2].wParam, 2u);
    EXPECT_EQ(static_cast<std::uintptr_t>(phases[2].lParam), PackPoint(x + 30, y + 5));
    const auto events = hub.MessagesOf(kHookMsgMouse);
    ASSERT_EQ(events.size(), 2u) << "the press and the move; the release is not reported";
    EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(WM_RBUTTONDOWN));
    EXPECT_EQ(events[1].wParam, static_cast<WPARAM>(WM_MOUSEMOVE));
}

TEST_F(MouseProcedureWine, PlainMovesGoOutOncePerIntervalOfTheirPaceCarryingEveryMove) {
    struct Case {
        const char* name;
        nlohmann::json config;
        std::uint64_t intervalMs;
    };
    const Case cases[] = {
        // The statistics are on by default: they alone follow moves, and only count them.
        {"the statistics", nlohmann::json::object(), MoveThrottle::kCountingMs},
        {"the shake", {{"find_mouse", {{"enabled", true}, {"shake_enabled", true}}}}, MoveThrottle::kFrameMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(config.Set("", c.config));
        base::ThreadState<MoveThrottle>() = MoveThrottle{};
        clock.AdvanceMs(1000);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(Mouse(WM_MOUSEMOVE, x + i, y + i % 3), 0);
        }
        clock.AdvanceMs(c.intervalMs - 1);
        EXPECT_EQ(Mouse(WM_MOUSEMOVE, x + 20, y), 0) << "within the interval: held with the others";
        clock.AdvanceMs(1);
        EXPECT_EQ(Mouse(WM_MOUSEMOVE, x + 21, y), 0) << "the interval has passed: the held moves go out with it";
        EXPECT_EQ(Mouse(WM_MOUSEMOVE, x + 22, y), 0);
        EXPECT_EQ(Mouse(WM_LBUTTONDOWN, x + 22, y), 0) << "another event takes the held move along first";
        EXPECT_EQ(Mouse(WM_LBUTTONUP, x + 22, y), 0);
        ASSERT_TRUE(hub.Flush());

        const auto events = hub.MessagesOf(kHookMsgMouse);
        ASSERT_EQ(events.size(), 5u) << "the first move, the interval's 21 moves, the last move, the press, the release";
        std::vector<int> seen;
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(events[i].wParam, static_cast<WPARAM>(WM_MOUSEMOVE));
            const PointerMoves batch = moves.Take();
            ASSERT_FALSE(batch.empty());
            EXPECT_EQ(static_cast<std::uintptr_t>(events[i].lParam),
                      PackPoint(batch.back().point.x, batch.back().point.y))
                << "the message names its batch's last point";
            for (const PointerSample& move : batch) {
                seen.push_back(move.point.x - x);
            }
        }
        EXPECT_EQ(events[3].wParam, static_cast<WPARAM>(WM_LBUTTONDOWN));
        std::vector<int> expected(23);
        for (int i = 0; i < 23; ++i) {
            expected[i] = i;
        }
        EXPECT_EQ(seen, expected) << "every move once, in order";
        EXPECT_TRUE(moves.Take().empty());
        hub.Clear();
    }
}

TEST_F(MouseProcedureWine, InjectedEventsPassUnreported) {
    EXPECT_EQ(Mouse(WM_RBUTTONDOWN, x, y, 0, LLMHF_INJECTED), 0);
    EXPECT_EQ(Mouse(WM_RBUTTONUP, x, y, 0, LLMHF_INJECTED), 0);
    EXPECT_EQ(Mouse(WM_RBUTTONDOWN, x, y, 0, 0, InjectedInputTag), 0);
    EXPECT_EQ(Mouse(WM_RBUTTONUP, x, y, 0, 0, InjectedInputTag), 0);
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.Messages().empty());
    EXPECT_FALSE(manager.state.gestureActive);
}

TEST_F(MouseProcedureWine, PausedPassesEverything) {
    manager.SetPaused(true);
    EXPECT_EQ(Mouse(WM_RBUTTONDOWN, x, y), 0);
    EXPECT_EQ(Mouse(WM_MOUSEWHEEL, x, y, static_cast<DWORD>(120) << 16), 0);
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.Messages().empty());
}

TEST_F(MouseProcedureWine, WheelWithoutGestureIsReportedAndPassed) {
    EXPECT_EQ(Mouse(WM_MOUSEWHEEL, x, y, 0xFF880000u), 0);
    ASSERT_TRUE(hub.Flush());
    const auto events = hub.MessagesOf(kHookMsgMouse);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(WM_MOUSEWHEEL));
}

class FakeMouseCapture final : public CaptureMouseLink {
public:
    bool IsActive() const override { return active; }
    bool IsRequested() const override { return active; }
    void Close() override {
        ++closes;
        active = false;
    }
    bool active = true;
    int closes = 0;
};

TEST_F(MouseProcedureWine, RightClickClosesTheCaptureAndNeitherHalfGetsThrough) {
    auto capture = std::make_shared<FakeMouseCapture>();
    slots.PublishCaptureMouse(capture);
    EXPECT_EQ(Mouse(WM_RBUTTONDOWN, x, y), 1);
    EXPECT_EQ(Mouse(WM_RBUTTONUP, x, y), 1);
    EXPECT_EQ(capture->closes, 1);
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.Messages().empty());
}

class ThrowingSharing final : public MouseSharingLink {
public:
    bool OnLocalMouse(const MouseEvent&) override { throw std::runtime_error("sharing failed"); }
};

class TakingSharing final : public MouseSharingLink {
public:
    bool OnLocalMouse(const MouseEvent& event) override {
        last = event;
        return true;
    }
    MouseEvent last;
};

TEST_F(MouseProcedureWine, DeviceSharingTakesEventsAndItsFailuresPassThem) {
    auto taking = std::make_shared<TakingSharing>();
    slots.PublishMouseSharing(taking);
    EXPECT_EQ(Mouse(WM_MOUSEWHEEL, x, y, 0x00780000u), 1);
    EXPECT_EQ(taking->last.wheelDelta, 120);
    EXPECT_EQ(taking->last.systemMessage, static_cast<unsigned>(WM_MOUSEWHEEL));

    slots.PublishMouseSharing(std::make_shared<ThrowingSharing>());
    EXPECT_EQ(Mouse(WM_RBUTTONDOWN, x, y), 0) << "an exception passes the event on";
    ASSERT_TRUE(hub.Flush());
    EXPECT_TRUE(hub.Messages().empty());
}

}  // namespace
}  // namespace quorv
