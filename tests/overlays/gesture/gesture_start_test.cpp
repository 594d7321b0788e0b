// A short right-button drag as the mouse hook and the gesture overlay both see it: the hook keeps the right
// click exactly when the overlay's stroke starts, for every start distance the settings allow near the
// bottom of the range, so a drag either becomes a recognised stroke or gives the right click back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/events/mouse_event.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/mouse_decision.h"
#include "overlays/gesture/gesture_decisions.h"

namespace quorv {
namespace {

// A quiet desktop whose gesture phases go to a GestureStroke, as the hub hands them to the overlay.
class StrokeEnvironment final : public MouseHookEnvironment {
public:
    explicit StrokeEnvironment(int startDistance) : startDistance_(startDistance) {}

    GestureStroke stroke;
    int replays = 0;
    // The overlay's stroke at the phase End: started with a trail to recognise.
    bool strokeRecognised = false;
    int ends = 0;

    bool Paused() override { return false; }
    bool SharingConsumes(const MouseEvent&) override { return false; }
    bool CaptureActive() override { return false; }
    bool CaptureRequested() override { return false; }
    bool FindMouseShown() override { return false; }
    bool ElevatedContextAt(ScreenPoint) override { return false; }
    bool PointerConfined() override { return false; }
    bool AltKeyDown() override { return false; }
    bool ForegroundExcluded() override { return false; }
    bool CursorIsIBeam() override { return false; }
    std::uint64_t NowMs() override { return now_; }
    std::uint32_t DoubleClickTimeMs() override { return 500; }
    bool GestureEnabled() override { return true; }
    int GestureStartDistance() override { return startDistance_; }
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
    void ReplayRightClick() override { ++replays; }
    bool PostWheelGesture(ScreenPoint, ScreenPoint, const std::string&) override { return false; }

    void Post(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam) override {
        if (message != kHookMsgGesturePhase)
            return;
        const ScreenPoint point{UnpackPointX(lParam), UnpackPointY(lParam)};
        ++now_;
        switch (static_cast<GesturePhase>(wParam)) {
            case GesturePhase::Begin:
                stroke.Begin(point, now_, startDistance_);
                break;
            case GesturePhase::Move:
                stroke.AddPoint(point, now_);
                break;
            case GesturePhase::End:
                // What the overlay's finish goes on to recognise (a stroke that never started, or a trail of
                // one point, runs nothing).
                ++ends;
                strokeRecognised = stroke.Started() && stroke.Trail().size() >= 2;
                stroke.End();
                break;
            default:
                break;
        }
    }

private:
    int startDistance_;
    std::uint64_t now_ = 1000;
};

MouseEvent Event(unsigned message, ScreenPoint at) {
    return MakeMouseEvent(message, at.x, at.y, 0, 0, false, false);
}

struct Drag {
    const char* name;
    int dx;  // per step
    int dy;
    int steps;
};

TEST(GestureStart, EveryShortDragIsAStrokeOrARightClick) {
    constexpr unsigned kRightDown = 0x0204;
    constexpr unsigned kRightUp = 0x0205;
    constexpr unsigned kMove = 0x0200;
    std::vector<Drag> drags;
    for (int steps = 1; steps <= 20; ++steps) {
        drags.push_back({"one pixel at a time to the right", 1, 0, steps});
        drags.push_back({"one pixel at a time up and left", -1, -1, steps});
        drags.push_back({"three pixels at a time down", 0, 3, steps});
    }
    for (int jump = 1; jump <= 20; ++jump)
        drags.push_back({"one jump to the left", -jump, 0, 1});
    for (int startDistance = 1; startDistance <= 10; ++startDistance) {
        for (const Drag& drag : drags) {
            StrokeEnvironment env(startDistance);
            HookState state;
            ScreenPoint at{500, 400};
            DecideMouseEvent(Event(kRightDown, at), state, env);
            for (int i = 0; i < drag.steps; ++i) {
                at = {at.x + drag.dx, at.y + drag.dy};
                DecideMouseEvent(Event(kMove, at), state, env);
            }
            DecideMouseEvent(Event(kRightUp, at), state, env);
            const std::string what = std::string(drag.name) + ", " + std::to_string(drag.steps) +
                                     " step(s), start distance " + std::to_string(startDistance);
            EXPECT_EQ(env.replays + (env.strokeRecognised ? 1 : 0), 1) << what << ": replays " << env.replays;
            EXPECT_EQ(env.ends, env.replays == 0 ? 1 : 0) << what;
        }
    }
}

}  // namespace
}  // namespace quorv
