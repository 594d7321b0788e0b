#include "overlays/hub/interaction_frame_win.h"

#include <string>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "input/hooks/hook_event_text.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
namespace {

constexpr wchar_t kHubTitle[] = L"Quorv interaction";

// The counts of a program that keeps no statistics.
class NoStatsSink final : public InputStatsSink {
public:
    void RecordKey(std::string) override {}
    void RecordLeftClick() override {}
    void RecordRightClick() override {}
    void RecordWheel() override {}
    void RecordMouseMoves(const std::vector<ScreenPoint>&) override {}
};

constexpr const char* kInputNames[] = {"find-mouse", "key echo", "selection toolbar", "gesture"};

}  // namespace

CInteractionFrame::CInteractionFrame(const ConfigManager& config, const base::SteadyClock& clock)
    : config_(config), clock_(clock) {}
CInteractionFrame::~CInteractionFrame() = default;

QUORV_WINDOW_CLASS(CInteractionFrame, L"Quorv_InteractionView")

BOOL CInteractionFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                             DWORD) {
    BOOL handled = TRUE;
    const bool ran = guard_.run("message handling", [&] {
        if ((message == kHookMsgMouse || message == kHookMsgKey || message == kHookMsgTextSelected ||
             message == kHookMsgGesturePhase) &&
            InputEventLogEnabled()) {
            if (auto text = DescribeHookMessage(message, wParam, static_cast<std::uintptr_t>(lParam))) {
                LogFormat("[Debug] hook event: {}", *text);
            }
        }
        result = 0;
        switch (message) {
            case WM_CREATE:
                if (!SetRole(window, kOwnFrameRole)) {
                    result = -1;
                }
                break;
            case kHookMsgMouse:
                result = OnMouseEvent(message, wParam, lParam, handled);
                break;
            case kHookMsgKey:
                result = OnKeyboardEvent(message, wParam, lParam, handled);
                break;
            case kHookMsgTextSelected:
                result = OnTextSelected(message, wParam, lParam, handled);
                break;
            case kHookMsgGesturePhase:
                result = OnGesturePhase(message, wParam, lParam, handled);
                break;
            default:
                handled = FALSE;
                break;
        }
    });
    if (ran) {
        return handled;
    }
    result = message == WM_CREATE ? -1 : 0;
    return TRUE;
}

bool CInteractionFrame::Create() {
    if (IsWindow()) {
        return true;
    }
    if (WindowImpl::Create(nullptr, nullptr, kHubTitle, WS_POPUP, WS_EX_TOOLWINDOW) == nullptr) {
        LogFormat("[Hub] the interaction window could not be created: {}", GetLastError());
        return false;
    }
    ShowWindow(SW_HIDE);
    return true;
}

bool CInteractionFrame::SetRole(HWND window, WindowRole role) {
    return SetWindowRole(window, role);
}

template <typename Interface>
Interface* CInteractionFrame::Connected(Interface* input, Input which) {
    if (input == nullptr) {
        const unsigned bit = 1u << static_cast<unsigned>(which);
        if ((missingLogged_ & bit) == 0) {
            missingLogged_ |= bit;
            LogFormat("[Hub] no {} is connected to the hub", kInputNames[static_cast<unsigned>(which)]);
        }
    }
    return input;
}

InputStatsSink& CInteractionFrame::Stats() {
    static NoStatsSink none;
    return inputs_.stats != nullptr ? *inputs_.stats : none;
}

void CInteractionFrame::ApplyBroadcast(StatsBroadcast broadcast) {
    InputStatsPage* page = inputs_.statsPage;
    if (broadcast != StatsBroadcast::None && page != nullptr &&
        router_.AdmitSnapshotRequest(page->IsShowing(), clock_.SteadyMs(), broadcast == StatsBroadcast::Forced)) {
        page->SendSnapshot();
    }
}

const RoutingSwitches& CInteractionFrame::Switches() {
    ConfigManager::Snapshot snapshot = config_.GetSnapshot();
    if (snapshot != switchesSource_ || !switchesSource_) {
        switches_ = RoutingSwitches::FromConfig(snapshot ? *snapshot : nlohmann::json::object());
        switchesSource_ = std::move(snapshot);
    }
    return switches_;
}

RoutingScene CInteractionFrame::ReadScene() const {
    RoutingScene scene;
    scene.nowMs = static_cast<std::uint64_t>(clock_.SteadyMs());
    scene.paused = host_ != nullptr && host_->IsPaused();
    scene.screenshotBusy = host_ != nullptr && host_->IsScreenshotBusy();
    scene.selectionPending = selectionPending_.load();
    if (const SelectionToolbarInput* toolbar = inputs_.selectionToolbar) {
        scene.toolbarShown = toolbar->IsShowing();
    }
    if (const SpotlightInput* spotlight = inputs_.spotlight) {
        scene.findMouseShown = spotlight->IsShowing();
        scene.findMouseClosing = scene.findMouseShown && spotlight->IsClosing();
    }
    if (const LongCaptureInput* longCapture = inputs_.longCapture) {
        scene.longCaptureCapturing = longCapture->IsCapturing();
    }
    return scene;
}

LRESULT CInteractionFrame::OnKeyboardEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    const auto message = static_cast<unsigned>(wParam);
    if (!IsKeyDownMessage(message) && !IsKeyUpMessage(message)) {
        return 0;
    }
    const auto packed = static_cast<std::uintptr_t>(lParam);
    const RoutingSwitches& switches = Switches();
    RoutingScene scene = ReadScene();
    scene.excluded = IsForegroundWindowExcluded(config_.GetSnapshot());
    scene.modifierHeld =
        ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU) | GetKeyState(VK_LWIN) | GetKeyState(VK_RWIN)) & 0x8000) != 0;
    const RoutingCalls calls = router_.OnKey(message, packed, scene, switches, Stats());

    if (calls.closeToolbar) {
        inputs_.selectionToolbar->Close();
    }
    if (calls.finishLongCapture) {
        inputs_.longCapture->FinishCapture();
    }
    ApplyBroadcast(calls.statsBroadcast);
    if (calls.requestSelection) {
        POINT cursor{};
        GetCursorPos(&cursor);
        selectionPending_.exchange(true);
        ::PostMessageW(Handle(), kHookMsgTextSelected, static_cast<WPARAM>(PackPoint(cursor.x, cursor.y)), 0);
    }
    if (calls.closeFindMouse) {
        inputs_.spotlight->Close();
    }
    if (calls.showFindMouse) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ShowSpotlight(cursor);
    }
    if (KeyEchoInput* keyEcho = calls.keyEcho ? Connected(inputs_.keyEcho, Input::KeyEcho) : nullptr) {
        keyEcho->OnKeyboardEvent(message, static_cast<UINT>(packed & 0xFFu), static_cast<UINT>((packed >> 8) & 0xFFu),
                                 static_cast<UINT>((packed >> 16) & 0xFFu));
    }
    return 0;
}

LRESULT CInteractionFrame::OnMouseEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    const auto message = static_cast<unsigned>(wParam);
    const auto packed = static_cast<std::uintptr_t>(lParam);
    const POINT point{UnpackPointX(packed), UnpackPointY(packed)};
    if (message == WM_MOUSEMOVE) {
        RoutePointerMoves(point);
        return 0;
    }
    const RoutingSwitches& switches = Switches();
    RoutingScene scene = ReadScene();
    HWND under = WindowFromPoint(point);
    HWND root = under != nullptr ? GetAncestor(under, GA_ROOT) : nullptr;
    pointerRoot_ = root;
    pointerRootKnown_ = true;
    scene.excluded = mouseExclusion_.IsExcluded(root, GetForegroundWindow(), config_.GetSnapshot());
    if (scene.toolbarShown) {
        scene.pointInToolbar = inputs_.selectionToolbar->ContainsPoint(point);
    }
    if (scene.longCaptureCapturing) {
        HWND own = inputs_.longCapture->CaptureSurfaceWindow();
        scene.pointOnLongCapture = own != nullptr && root == own;
    }
    const RoutingCalls calls = router_.OnMouse(message, point.x, point.y, scene, switches, Stats());

    if (calls.closeToolbar) {
        inputs_.selectionToolbar->Close();
    }
    if (KeyEchoInput* keyEcho = calls.keyEcho ? Connected(inputs_.keyEcho, Input::KeyEcho) : nullptr) {
        keyEcho->OnMouseEvent(message, point);
    }
    ApplyBroadcast(calls.statsBroadcast);
    if (calls.closeFindMouse) {
        inputs_.spotlight->Close();
    }
    if (calls.finishLongCapture) {
        inputs_.longCapture->FinishCapture();
    }
    return 0;
}

void CInteractionFrame::RoutePointerMoves(POINT point) {
    PointerMoves moves = moveQueue_.Take();
    if (moves.empty()) {
        moves.push_back({{point.x, point.y}, static_cast<std::uint64_t>(clock_.SteadyMs())});
    }
    const PointerSample& last = moves.back();
    const POINT lastPoint{last.point.x, last.point.y};
    // Plain moves ask the window system nothing: the window under the pointer is the one the last button
    // event found (looked up once before the first), the foreground window the one the hooks track.
    if (!pointerRootKnown_) {
        HWND under = WindowFromPoint(lastPoint);
        pointerRoot_ = under != nullptr ? GetAncestor(under, GA_ROOT) : nullptr;
        pointerRootKnown_ = true;
    }
    const RoutingSwitches& switches = Switches();
    RoutingScene scene = ReadScene();
    scene.excluded = mouseExclusion_.IsExcluded(pointerRoot_, TrackedForeground(), config_.GetSnapshot(),
                                                ExclusionCache::Reuse::UntilChange);
    const RoutingCalls calls = router_.OnPointerMoves(moves, scene, switches, Stats());
    if (KeyEchoInput* keyEcho = calls.keyEcho ? Connected(inputs_.keyEcho, Input::KeyEcho) : nullptr) {
        keyEcho->OnMouseEvent(WM_MOUSEMOVE, lastPoint);
    }
    ApplyBroadcast(calls.statsBroadcast);
    if (calls.followCursor) {
        inputs_.spotlight->FollowCursor(lastPoint);
    }
    if (calls.trackShake && inputs_.spotlight != nullptr) {
        inputs_.spotlight->TrackShake(moves);  // the spotlight shows itself once it sees a shake
    }
}

LRESULT CInteractionFrame::OnTextSelected(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    handled = TRUE;
    const auto packed = static_cast<std::uintptr_t>(wParam);
    const POINT point{UnpackPointX(packed), UnpackPointY(packed)};
    LogFormat("[Hub] selection point {},{}", point.x, point.y);
    selectionPending_.exchange(false);
    if (SelectionToolbarInput* toolbar = Connected(inputs_.selectionToolbar, Input::SelectionToolbar)) {
        toolbar->ShowForSelection(point);
    }
    return 0;
}

LRESULT CInteractionFrame::OnGesturePhase(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    if (GestureInput* gesture = Connected(inputs_.gesture, Input::Gesture)) {
        const auto packed = static_cast<std::uintptr_t>(lParam);
        gesture->OnGesturePhase(static_cast<GesturePhase>(wParam),
                                ScreenPoint{UnpackPointX(packed), UnpackPointY(packed)});
    }
    return 0;
}

void CInteractionFrame::ShowSpotlight(POINT point) {
    if (SpotlightInput* spotlight = Connected(inputs_.spotlight, Input::Spotlight)) {
        spotlight->ShowAt(point, false);
    }
}

void CInteractionFrame::DestroyWindows() {
    if (IsWindow()) {
        DestroyWindow();
    }
}

}  // namespace quorv
