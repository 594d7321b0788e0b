#include "overlays/hub/interaction_frame_win.h"

#include <exception>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/sections/gesture_config.h"
#include "app/desktop/utils_clipboard.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "input/hooks/hook_event_text.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/window_probes_win.h"
#include "input/stats/input_stats_service.h"

namespace quorv {
namespace {

constexpr wchar_t kHubTitle[] = L"Quorv interaction";

// The statistics service the hub was given, or nothing.
class ServiceStatsSink final : public InputStatsSink {
public:
    explicit ServiceStatsSink(InputStatsService* service) : service_(service) {}
    void RecordKey(std::string name) override {
        if (service_ != nullptr)
            service_->RecordKey(std::move(name));
    }
    void RecordLeftClick() override {
        if (service_ != nullptr)
            service_->RecordLeftClick();
    }
    void RecordRightClick() override {
        if (service_ != nullptr)
            service_->RecordRightClick();
    }
    void RecordWheel() override {
        if (service_ != nullptr)
            service_->RecordWheel();
    }
    void RecordMouseMoves(const std::vector<ScreenPoint>& points) override {
        if (service_ != nullptr)
            service_->RecordMouseMoves(points);
    }

private:
    InputStatsService* service_;
};

}  // namespace

CInteractionFrame::CInteractionFrame(const ConfigManager& config, InputStatsService* stats,
                                     const base::SteadyClock& clock)
    : config_(config), stats_(stats), serviceSink_(std::make_unique<ServiceStatsSink>(stats)), clock_(clock) {}
CInteractionFrame::~CInteractionFrame() = default;

BOOL CInteractionFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                             DWORD mapId) {
    BOOL handled = TRUE;
    const bool ran = guard_.run("message handling", [&] {
        if ((message == kHookMsgMouse || message == kHookMsgKey || message == kHookMsgTextSelected ||
             message == kHookMsgGesturePhase) &&
            InputEventLogEnabled()) {
            if (auto text = DescribeHookMessage(message, wParam, static_cast<std::uintptr_t>(lParam))) {
                LogFormat("[Debug] hook event: {}", *text);
            }
        }
        handled = InteractionFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    });
    if (ran) {
        return handled;
    }
    result = message == WM_CREATE ? -1 : 0;
    return TRUE;
}

void CInteractionFrame::SetFeatureWindow(HubFeature feature, std::unique_ptr<HubFeatureWindow> slot) {
    features_[static_cast<int>(feature)] = std::move(slot);
    notBuiltLogged_[static_cast<int>(feature)] = false;
}

HubFeatureWindow* CInteractionFrame::FeatureWindow(HubFeature feature) const {
    return features_[static_cast<int>(feature)].get();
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

HWND CInteractionFrame::FeatureHandle(HubFeature feature) const {
    HubFeatureWindow* slot = FeatureWindow(feature);
    if (slot == nullptr) {
        return nullptr;
    }
    HWND window = slot->Window();
    return window != nullptr && ::IsWindow(window) ? window : nullptr;
}

HWND CInteractionFrame::GestureWindow() const {
    return FeatureHandle(HubFeature::Gesture);
}

bool CInteractionFrame::EnsureFeature(HubFeature feature) {
    HubFeatureWindow* slot = FeatureWindow(feature);
    if (slot == nullptr) {
        bool& logged = notBuiltLogged_[static_cast<int>(feature)];
        if (!logged) {
            logged = true;
            LogFormat("[Hub] no {} window is connected to the hub", HubFeatureName(feature));
        }
        return false;
    }
    if (FeatureHandle(feature) != nullptr) {
        return true;
    }
    if (slot->CreateFeatureWindow() == nullptr) {
        LogFormat("[Hub] the {} window could not be created: {}", HubFeatureName(feature), GetLastError());
        return false;
    }
    return FeatureHandle(feature) != nullptr;
}

void CInteractionFrame::DestroyFeature(HubFeature feature) {
    if (HWND window = FeatureHandle(feature)) {
        ::DestroyWindow(window);
    }
}

void CInteractionFrame::ApplySettings() {
    if (!IsWindow()) {
        return;
    }
    const ConfigManager::Snapshot config = config_.GetSnapshot();
    const SectionReader selection(*config, SelectionToolbarConfig::kSection);
    if (SectionReader(*config, GestureConfig::kSection)(GestureConfig::kEnabled)) {
        if (EnsureGestureFrame()) {
            HubFeatureWindow* gesture = FeatureWindow(HubFeature::Gesture);
            if (gesture->IsShowing()) {
                gesture->RefreshAppearance();
            }
        }
    } else {
        DestroyFeature(HubFeature::Gesture);
    }
    const bool keyEcho = SectionReader(*config, KeyEchoConfig::kSection)(KeyEchoConfig::kEnabled);
    if (HubFeatureWindow* findMouse = LiveFeature(HubFeature::FindMouse)) {
        if (findMouse->IsShowing()) {
            findMouse->RefreshAppearance();
        }
    }
    if (keyEcho) {
        EnsureKeyEchoFrame();
    } else {
        DestroyFeature(HubFeature::KeyEcho);
    }
    if (selection(SelectionToolbarConfig::kEnabled) || selection(SelectionToolbarConfig::kDoubleCtrlC)) {
        EnsureSelectionToolbar();
    } else {
        DestroyFeature(HubFeature::SelectionToolbar);
    }
}

InputStatsSink& CInteractionFrame::Stats() {
    return statsSink_ != nullptr ? *statsSink_ : *serviceSink_;
}

void CInteractionFrame::ApplyBroadcast(StatsBroadcast broadcast) {
    if (broadcast != StatsBroadcast::None) {
        BroadcastInputStatsIfNeeded(broadcast == StatsBroadcast::Forced);
    }
}

bool HubFeatureWindow::ContainsPoint(POINT point) const {
    RECT rect{};
    HWND window = Window();
    return window != nullptr && GetWindowRect(window, &rect) && PtInRect(&rect, point);
}

const RoutingSwitches& CInteractionFrame::Switches() {
    ConfigManager::Snapshot snapshot = config_.GetSnapshot();
    if (snapshot != switchesSource_ || !switchesSource_) {
        switches_ = RoutingSwitches::FromConfig(snapshot ? *snapshot : nlohmann::json::object());
        switchesSource_ = std::move(snapshot);
    }
    return switches_;
}

HubFeatureWindow* CInteractionFrame::LiveFeature(HubFeature feature) const {
    return FeatureHandle(feature) != nullptr ? FeatureWindow(feature) : nullptr;
}

RoutingScene CInteractionFrame::ReadScene() const {
    RoutingScene scene;
    scene.nowMs = static_cast<std::uint64_t>(clock_.SteadyMs());
    scene.paused = host_ != nullptr && host_->IsPaused();
    scene.screenshotBusy = host_ != nullptr && host_->IsScreenshotBusy();
    scene.selectionPending = selectionPending_.load();
    if (HubFeatureWindow* toolbar = LiveFeature(HubFeature::SelectionToolbar)) {
        scene.toolbarShown = toolbar->IsShowing();
    }
    if (HubFeatureWindow* findMouse = LiveFeature(HubFeature::FindMouse)) {
        scene.findMouseShown = findMouse->IsShowing();
        scene.findMouseClosing = scene.findMouseShown && findMouse->IsClosing();
    }
    if (HubFeatureWindow* longCapture = LiveFeature(HubFeature::LongScreenshot)) {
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
        FeatureWindow(HubFeature::SelectionToolbar)->Close();
    }
    if (calls.finishLongCapture) {
        FeatureWindow(HubFeature::LongScreenshot)->FinishCapture();
    }
    ApplyBroadcast(calls.statsBroadcast);
    if (calls.requestSelection) {
        POINT cursor{};
        GetCursorPos(&cursor);
        selectionPending_.exchange(true);
        ::PostMessageW(Handle(), kHookMsgTextSelected, static_cast<WPARAM>(PackPoint(cursor.x, cursor.y)), 0);
    }
    if (calls.closeFindMouse) {
        FeatureWindow(HubFeature::FindMouse)->Close();
    }
    if (calls.showFindMouse) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ShowFindMouse(cursor, false);
    }
    if (calls.keyEcho && EnsureKeyEchoFrame()) {
        FeatureWindow(HubFeature::KeyEcho)
            ->OnKeyboardEvent(message, static_cast<UINT>(packed & 0xFFu), static_cast<UINT>((packed >> 8) & 0xFFu),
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
        scene.pointInToolbar = FeatureWindow(HubFeature::SelectionToolbar)->ContainsPoint(point);
    }
    if (scene.longCaptureCapturing) {
        HWND own = FeatureWindow(HubFeature::LongScreenshot)->CaptureSurfaceWindow();
        scene.pointOnLongCapture = own != nullptr && root == own;
    }
    const RoutingCalls calls = router_.OnMouse(message, point.x, point.y, scene, switches, Stats());

    if (calls.closeToolbar) {
        FeatureWindow(HubFeature::SelectionToolbar)->Close();
    }
    if (calls.keyEcho && EnsureKeyEchoFrame()) {
        FeatureWindow(HubFeature::KeyEcho)->OnMouseEvent(message, point);
    }
    ApplyBroadcast(calls.statsBroadcast);
    if (calls.closeFindMouse) {
        FeatureWindow(HubFeature::FindMouse)->Close();
    }
    if (calls.finishLongCapture) {
        FeatureWindow(HubFeature::LongScreenshot)->FinishCapture();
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
    if (calls.keyEcho && EnsureKeyEchoFrame()) {
        FeatureWindow(HubFeature::KeyEcho)->OnMouseEvent(WM_MOUSEMOVE, lastPoint);
    }
    ApplyBroadcast(calls.statsBroadcast);
    if (calls.followCursor) {
        FeatureWindow(HubFeature::FindMouse)->FollowCursor(lastPoint);
    }
    if (calls.trackShake) {
        if (HubFeatureWindow* findMouse = FeatureWindow(HubFeature::FindMouse)) {
            findMouse->TrackShake(moves);  // the slot shows the spotlight itself once it sees a shake
        }
    }
}

LRESULT CInteractionFrame::OnTextSelected(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    handled = TRUE;
    const auto packed = static_cast<std::uintptr_t>(wParam);
    const POINT point{UnpackPointX(packed), UnpackPointY(packed)};
    LogFormat("[Hub] selection point {},{}", point.x, point.y);
    selectionPending_.exchange(false);
    if (!EnsureSelectionToolbar()) {
        return 0;
    }
    std::string text;
    if (Switches().autoCopySelection) {
        text = host_ != nullptr ? host_->CopySelectedText() : std::string(Utils::kNoSelectedText);
    }
    FeatureWindow(HubFeature::SelectionToolbar)->ShowTextToolbar(text, point);
    return 0;
}

void CInteractionFrame::BroadcastInputStatsIfNeeded(bool force) {
    if (host_ == nullptr || stats_ == nullptr ||
        !router_.AdmitSnapshotRequest(host_->IsShowingInputStats(), clock_.SteadyMs(), force)) {
        return;
    }
    void* settings = host_->SettingsWindow();
    InteractionHubHost* host = host_;
    stats_->RequestSnapshot([host, settings](nlohmann::json snapshot) {
        if (settings == nullptr || !::IsWindow(static_cast<HWND>(settings)) || host->SettingsWindow() != settings ||
            !host->IsShowingInputStats()) {
            return;
        }
        host->PostSettingsMessage(snapshot);
    });
}

void CInteractionFrame::ShowFindMouse(POINT point, bool hold) {
    if (EnsureFindMouseFrame()) {
        FeatureWindow(HubFeature::FindMouse)->ShowAt(point, hold);
    }
}

void CInteractionFrame::DestroyWindows() {
    for (int i = 0; i < kHubFeatureCount; ++i) {
        guard_.run("feature window teardown", [&] { DestroyFeature(static_cast<HubFeature>(i)); });
    }
    if (IsWindow()) {
        DestroyWindow();
    }
}

}  // namespace quorv
