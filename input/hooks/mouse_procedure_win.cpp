// The low-level mouse procedure: reads what DecideMouseEvent asks for, lets it decide and carries out
// what it asks. Everything that takes time leaves the hook thread: the replayed right click on the
// background pool, wheel-gesture and edge-trigger actions on the UI thread, messages to the hub.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/util/debug_log.h"
#include "app/util/utils_input.h"
#include "app/util/utils_input_win.h"
#include "app/util/utils_window_win.h"
#include "input/exclusion/exclusion_rules.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/hook_settings.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/mouse_decision.h"
#include "input/hooks/mouse_links.h"
#include "input/hooks/wheel_gesture_win.h"
#include "input/hooks/window_probes_win.h"
#include "input/triggers/alt_shortcuts.h"
#include "input/triggers/edge_trigger_state.h"

namespace quorv {
namespace {

bool IsPhysicallyDown(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

HCURSOR TextCursor() {
    static const HCURSOR cursor = LoadCursorW(nullptr, IDC_IBEAM);
    return cursor;
}

ShortcutOutcome FromStep(MouseStepResult result) {
    switch (result) {
        case MouseStepResult::Swallow:
            return ShortcutOutcome::Swallow;
        case MouseStepResult::PassOn:
            return ShortcutOutcome::ReportAndPassOn;
        case MouseStepResult::PassOnWithoutPosting:
            return ShortcutOutcome::PassOnWithoutPosting;
        case MouseStepResult::BeginGesture:
            return ShortcutOutcome::BeginGesture;
        case MouseStepResult::Track:
            return ShortcutOutcome::Track;
        case MouseStepResult::Continue:
            break;
    }
    return ShortcutOutcome::Continue;
}

// The live desktop for one event. The services' links are taken once per event, and only when a
// step asks for them.
class LiveMouseEnvironment final : public MouseHookEnvironment {
public:
    struct Parts {
        InputManager& manager;
        std::atomic<bool>& paused;
        std::atomic<bool>& selectionPending;
        EdgeTriggerState& edgeTriggers;
        const HookActionLinks* actionLinks;
        const Translator& texts;
        AltShortcutSystem& altShortcuts;
        const base::SteadyClock& clock;
    };

    LiveMouseEnvironment(const MouseEvent& event, const Parts& parts)
        : buttonEvent_(event.message != MouseMessage::Move),
          manager_(parts.manager),
          paused_(parts.paused),
          selectionPending_(parts.selectionPending),
          edgeTriggers_(parts.edgeTriggers),
          actionLinks_(parts.actionLinks),
          texts_(parts.texts),
          altShortcuts_(parts.altShortcuts),
          clock_(parts.clock) {}

    bool Paused() override { return paused_.load(); }
    bool SharingConsumes(const MouseEvent& event) override {
        std::shared_ptr<MouseSharingLink> sharing = manager_.Links().MouseSharing();
        return sharing && sharing->OnLocalMouse(event);
    }
    bool CaptureActive() override {
        const std::shared_ptr<CaptureMouseLink>& capture = Capture();
        return capture && capture->IsActive();
    }
    bool CaptureRequested() override {
        const std::shared_ptr<CaptureMouseLink>& capture = Capture();
        return capture && capture->IsRequested();
    }
    bool FindMouseShown() override {
        const std::shared_ptr<FindMouseLink>& findMouse = FindMouse();
        return findMouse && findMouse->IsShown();
    }
    // Plain moves ask the window system nothing: they reuse what the last button event found.
    bool ElevatedContextAt(ScreenPoint point) override {
        return IsElevatedInputContext(POINT{point.x, point.y}, buttonEvent_, manager_.BackgroundPost());
    }
    bool AltKeyDown() override { return IsPhysicallyDown(VK_LMENU) || IsPhysicallyDown(VK_RMENU); }
    bool ForegroundExcluded() override { return IsTrackedForegroundExcluded(buttonEvent_, manager_.ConfigSnapshot()); }
    bool CursorIsIBeam() override {
        CURSORINFO info{};
        info.cbSize = sizeof(info);
        return GetCursorInfo(&info) && info.hCursor != nullptr && info.hCursor == TextCursor();
    }
    std::uint64_t NowMs() override { return static_cast<std::uint64_t>(clock_.SteadyMs()); }
    std::uint32_t DoubleClickTimeMs() override { return GetDoubleClickTime(); }
    bool PointerConfined() override { return Utils::IsPointerConfinedNow(); }
    bool GestureEnabled() override { return manager_.Settings().gestureEnabled; }
    int GestureStartDistance() override { return manager_.Settings().gestureStartDistance; }
    bool SelectionToolbarEnabled() override { return manager_.Settings().selectionToolbarEnabled; }
    bool SelectionPending() override { return selectionPending_.load(); }

    void CancelAllDrags(HookState& state) override { EndAllAltDrags(state, altShortcuts_); }
    ShortcutOutcome AltShortcutsFirst(HookState& state, const MouseEvent& event) override {
        return FromStep(RunAltShortcutsFirst(state, event, altShortcuts_));
    }
    bool EdgeTriggerTakes(const MouseEvent& event) override { return edgeTriggers_.OnMouse(event); }
    ShortcutOutcome DoubleClickShortcuts(HookState& state, const MouseEvent& event) override {
        return FromStep(RunDoubleClickShortcuts(state, event, altShortcuts_));
    }
    ShortcutOutcome AltShortcutsSecond(HookState& state, const MouseEvent& event) override {
        return FromStep(RunAltShortcutsSecond(state, event, altShortcuts_));
    }

    void CloseCapture() override {
        if (const std::shared_ptr<CaptureMouseLink>& capture = Capture()) {
            capture->Close();
        }
    }
    void CloseFindMouse() override {
        if (const std::shared_ptr<FindMouseLink>& findMouse = FindMouse()) {
            findMouse->Close();
        }
    }
    void ShowNormalCursor() override { manager_.Cursor().Set(0); }
    bool ClaimSelectionPending() override { return !selectionPending_.exchange(true); }
    void Post(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam) override {
        if (message == kHookMsgMouse && wParam == WM_MOUSEMOVE) {
            const std::optional<MovePace> pace = PlainMovePace(manager_.Settings(), FindMouseShown());
            if (pace) {
                manager_.PostToHub(message, wParam, lParam, *pace);
            }
            return;  // else no feature follows plain moves
        }
        manager_.PostToHub(message, wParam, lParam);
    }
    void ReplayRightClick() override {
        // The click must arrive after this procedure has returned, so it leaves the hook thread.
        const PostJob& post = manager_.BackgroundPost();
        if (!post || !post([] { Utils::SendKeyChord({Utils::kVkRightButton}); })) {
            Log("[InputManager] cannot hand the right-click replay to the background pool");
        }
    }
    bool PostWheelGesture(ScreenPoint start, ScreenPoint end, const std::string& shape) override {
        return actionLinks_ != nullptr &&
               InputManagerDetail::PostDeferredWheelGestureAction(POINT{start.x, start.y}, POINT{end.x, end.y}, shape,
                                                                  *actionLinks_, texts_);
    }

private:
    const std::shared_ptr<CaptureMouseLink>& Capture() {
        if (!captureRead_) {
            capture_ = manager_.Links().CaptureMouse();
            captureRead_ = true;
        }
        return capture_;
    }
    const std::shared_ptr<FindMouseLink>& FindMouse() {
        if (!findMouseRead_) {
            findMouse_ = manager_.Links().FindMouse();
            findMouseRead_ = true;
        }
        return findMouse_;
    }

    bool buttonEvent_;
    InputManager& manager_;
    std::atomic<bool>& paused_;
    std::atomic<bool>& selectionPending_;
    EdgeTriggerState& edgeTriggers_;
    const HookActionLinks* actionLinks_;
    const Translator& texts_;
    AltShortcutSystem& altShortcuts_;
    const base::SteadyClock& clock_;
    std::shared_ptr<CaptureMouseLink> capture_;
    bool captureRead_ = false;
    std::shared_ptr<FindMouseLink> findMouse_;
    bool findMouseRead_ = false;
};

}  // namespace

LRESULT CALLBACK InputManager::LowLevelMouseProc(int code, WPARAM message, LPARAM data) {
    if (code != HC_ACTION) {
        return CallNextHookEx(nullptr, code, message, data);
    }
    InputManager* owner = HookProcedureOwner();
    if (owner == nullptr) {
        return CallNextHookEx(nullptr, code, message, data);
    }
    InputManager& manager = *owner;
    manager.NoteHookCall();
    try {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        const bool ours = static_cast<std::uintptr_t>(info->dwExtraInfo) == InjectedInputTag;
        const bool injected = (info->flags & LLMHF_INJECTED) != 0;
        if (ours || injected) {
            return CallNextHookEx(nullptr, code, message, data);
        }
        const MouseEvent event = MakeMouseEvent(static_cast<unsigned>(message), info->pt.x, info->pt.y, info->mouseData,
                                                GetTickCount64(), injected, ours);
        LiveMouseEnvironment env(
            event, {manager, manager.paused_, manager.selectionPending_, manager.edgeTriggers_,
                    manager.actionLinks_.load(), manager.texts_, *manager.altShortcuts_, manager.clock_});
        if (DecideMouseEvent(event, manager.state, env) == MouseVerdict::Swallow) {
            return 1;
        }
    } catch (const std::exception& e) {
        LogFormat("[InputManager] mouse hook failed: {}", e.what());
    } catch (...) {
        Log("[InputManager] mouse hook failed with an unknown exception");
    }
    return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace quorv
