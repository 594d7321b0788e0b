#pragma once
// A mouse hook environment that answers at once: nothing paused, shared, captured or excluded, gestures
// on. The benchmarks of the hook's decision measure the decision's own cost with it.

#include <cstdint>
#include <string>

#include "input/hooks/mouse_decision.h"

namespace quorv {

class QuietEnvironment final : public MouseHookEnvironment {
public:
    std::uintptr_t lastLParam = 0;

    bool Paused() override { return false; }
    bool SharingConsumes(const MouseEvent&) override { return false; }
    bool CaptureActive() override { return false; }
    bool CaptureRequested() override { return false; }
    bool FindMouseShown() override { return false; }
    bool ElevatedContextAt(ScreenPoint) override { return false; }
    bool AltKeyDown() override { return false; }
    bool ForegroundExcluded() override { return false; }
    bool CursorIsIBeam() override { return false; }
    std::uint64_t NowMs() override { return 1000; }
    std::uint32_t DoubleClickTimeMs() override { return 500; }
    bool PointerConfined() override { return false; }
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
    bool PostWheelGesture(ScreenPoint, ScreenPoint, const std::string&) override { return false; }
};

}  // namespace quorv
