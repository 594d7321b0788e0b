#include "overlays/hub/interaction_frame_win.h"

#include <exception>
#include <utility>

#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "input/hooks/hook_event_text.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/window_probes_win.h"
#include "input/stats/input_stats_service.h"

namespace quorv {
namespace {

constexpr DWORD kCropLockStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr DWORD kCropLockExStyle = WS_EX_TOPMOST;
constexpr wchar_t kHubTitle[] = L"Quorv interaction";
constexpr wchar_t kCropLockTitlePrefix[] = L"Quorv crop lock - ";

// The program's statistics service.
class ServiceStatsSink final : public InputStatsSink {
public:
    void RecordKey(std::string name) override { InputStatsService::Instance().RecordKey(std::move(name)); }
    void RecordLeftClick() override { InputStatsService::Instance().RecordLeftClick(); }
    void RecordRightClick() override { InputStatsService::Instance().RecordRightClick(); }
    void RecordWheel() override { InputStatsService::Instance().RecordWheel(); }
    void RecordMouseMove(int x, int y) override { InputStatsService::Instance().RecordMouseMove({x, y}); }
};

void LogFailure(const char* operation, const std::exception* e) {
    if (e != nullptr) {
        LogFormat("[Hub] {} failed: {}", operation, e->what());
    } else {
        LogFormat("[Hub] {} failed: unknown exception", operation);
    }
}

}  // namespace

CInteractionFrame& CInteractionFrame::Instance() {
    // Never destroyed: the process ends without static destructors.
    static CInteractionFrame* hub = new CInteractionFrame();
    return *hub;
}

CInteractionFrame::CInteractionFrame() = default;
CInteractionFrame::~CInteractionFrame() = default;

BOOL CInteractionFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                             DWORD mapId) {
    try {
        if (message == kHookMsgMouse || message == kHookMsgKey || message == kHookMsgTextSelected ||
            message == kHookMsgGesturePhase) {
            if (auto text = DescribeHookMessage(message, wParam, static_cast<std::uintptr_t>(lParam))) {
                LogFormat("[Debug] hook event: {}", *text);
            }
        }
        return InteractionFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    } catch (const std::exception& e) {
        LogFailure("message handling", &e);
    } catch (...) {
        LogFailure("message handling", nullptr);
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

bool CInteractionFrame::SetRole(HWND window, int role) {
    return SetWindowRole(window, static_cast<WindowRole>(role));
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
            LogFormat("[Hub] the {} window is not part of this build", HubFeatureName(feature));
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

bool CInteractionFrame::ReadSwitch(const char* section, const char* key, bool fallback) const {
    try {
        return ConfigManager::Instance().GetBool(section, key, fallback);
    } catch (const std::exception&) {
        return fallback;  // a value of another type counts as missing
    }
}

void CInteractionFrame::ApplySettings() {
    if (!IsWindow()) {
        return;
    }
    if (ReadSwitch("gesture", "enabled", true)) {
        if (EnsureGestureFrame()) {
            HubFeatureWindow* gesture = FeatureWindow(HubFeature::Gesture);
            if (gesture->IsShowing()) {
                ::PostMessageW(GestureWindow(), kMsgGestureRefresh, 0, 0);
            }
        }
    } else {
        DestroyFeature(HubFeature::Gesture);
    }
    const bool keyEcho = ReadSwitch("key_echo", "enabled", false);
    if (HWND findMouse = FeatureHandle(HubFeature::FindMouse)) {
        if (FeatureWindow(HubFeature::FindMouse)->IsShowing()) {
            ::PostMessageW(findMouse, kMsgFindMouseRefresh, 0, 0);
        }
    }
    if (keyEcho) {
        EnsureKeyEchoFrame();
    } else {
        DestroyFeature(HubFeature::KeyEcho);
    }
    if (ReadSwitch("selection_toolbar", "enabled", false) ||
        ReadSwitch("selection_toolbar", "double_ctrl_c_enabled", false)) {
        EnsureSelectionToolbar();
    } else {
        DestroyFeature(HubFeature::SelectionToolbar);
    }
}

InputStatsSink& CInteractionFrame::Stats() {
    static ServiceStatsSink service;
    return statsSink_ != nullptr ? *statsSink_ : service;
}

void CInteractionFrame::ApplyBroadcast(StatsBroadcast broadcast) {
    if (broadcast != StatsBroadcast::None) {
        BroadcastInputStatsIfNeeded(broadcast == StatsBroadcast::Forced);
    }
}

LRESULT CInteractionFrame::OnKeyboardEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    const auto message = static_cast<unsigned>(wParam);
    if (!IsKeyDownMessage(message) && !IsKeyUpMessage(message)) {
        return 0;
    }
    StatsGate gate;
    gate.paused = host_ != nullptr && host_->IsPaused();
    gate.statsEnabled = ReadSwitch("input_stats", "enabled", false);
    // Only a counted key-down needs the exclusion verdict.
    if (IsKeyDownMessage(message) && !gate.paused && gate.statsEnabled) {
        gate.excluded = IsForegroundWindowExcluded();
    }
    ApplyBroadcast(router_.OnKey(message, static_cast<std::uintptr_t>(lParam), gate, Stats()));
    return 0;
}

LRESULT CInteractionFrame::OnMouseEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    const auto packed = static_cast<std::uintptr_t>(lParam);
    const int x = UnpackPointX(packed);
    const int y = UnpackPointY(packed);
    StatsGate gate;
    gate.paused = host_ != nullptr && host_->IsPaused();
    gate.statsEnabled = ReadSwitch("input_stats", "enabled", false);
    if (!gate.paused && gate.statsEnabled) {
        HWND under = WindowFromPoint(POINT{x, y});
        HWND root = under != nullptr ? GetAncestor(under, GA_ROOT) : nullptr;
        gate.excluded = mouseExclusion_.IsExcluded(root, GetForegroundWindow());
    }
    ApplyBroadcast(router_.OnMouse(static_cast<unsigned>(wParam), x, y, gate, Stats()));
    return 0;
}

LRESULT CInteractionFrame::OnTextSelected(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = TRUE;
    InputManager::Instance().SelectionPending().exchange(false);
    EnsureSelectionToolbar();
    return 0;
}

void CInteractionFrame::BroadcastInputStatsIfNeeded(bool force) {
    if (host_ == nullptr || !host_->IsShowingInputStats()) {
        return;
    }
    if (!broadcastThrottle_.Admit(GetTickCount64(), force)) {
        return;
    }
    void* settings = host_->SettingsWindow();
    InteractionHubHost* host = host_;
    InputStatsService::Instance().RequestSnapshot([host, settings](nlohmann::json snapshot) {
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

bool CInteractionFrame::OpenPin(int x, int y, int width, int height, const std::string& pngDataUrl,
                                const std::wstring& name) {
    if (!pinOpener_) {
        Log("[Hub] pinned images are not part of this build");
        return false;
    }
    return pinOpener_(x, y, width, height, pngDataUrl, name);
}

bool CInteractionFrame::OpenImageEditor(const std::string& image, int width, int height, int displayWidth,
                                        int displayHeight, const std::wstring& name) {
    if (!editorOpener_) {
        Log("[Hub] the image editor is not part of this build");
        return false;
    }
    return editorOpener_(image, width, height, displayWidth, displayHeight, name);
}

void CInteractionFrame::OpenCropLock(HWND target, const RECT& crop, RECT frame) {
    if (!cropLockFactory_) {
        Log("[Hub] crop-lock windows are not part of this build");
        return;
    }
    const UINT dpi = Utils::GetWindowDpi(target != nullptr ? target : Handle());
    Utils::AdjustWindowRectForDpi(&frame, kCropLockStyle, kCropLockExStyle, dpi);
    std::unique_ptr<WindowImpl> lock = cropLockFactory_(target, crop);
    if (!lock) {
        return;
    }
    std::wstring title = kCropLockTitlePrefix;
    if (target != nullptr) {
        wchar_t text[256] = {};
        InternalGetWindowText(target, text, 256);
        title += text;
    }
    if (lock->Create(nullptr, &frame, title.c_str(), kCropLockStyle, kCropLockExStyle) == nullptr) {
        LogFormat("[Hub] the crop-lock window could not be created: {}", GetLastError());
        return;
    }
    lock->ShowWindow(SW_SHOW);
    AdoptCropLock(std::move(lock));
}

void CInteractionFrame::AdoptCropLock(std::unique_ptr<WindowImpl> frame) {
    if (frame) {
        cropLocks_.push_back(std::move(frame));
    }
}

std::unique_ptr<WindowImpl> CInteractionFrame::ReleaseCropLock(WindowImpl* frame) {
    for (auto it = cropLocks_.begin(); it != cropLocks_.end(); ++it) {
        if (it->get() == frame) {
            std::unique_ptr<WindowImpl> owned = std::move(*it);
            cropLocks_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void CInteractionFrame::ClearCropLocks() {
    while (!cropLocks_.empty()) {
        WindowImpl* last = cropLocks_.back().get();
        if (last->IsWindow()) {
            last->DestroyWindow();  // a frame that removes itself leaves the list here
        }
        if (!cropLocks_.empty() && cropLocks_.back().get() == last) {
            cropLocks_.pop_back();
        }
    }
}

void CInteractionFrame::DestroyWindows() {
    for (int i = 0; i < kHubFeatureCount; ++i) {
        try {
            DestroyFeature(static_cast<HubFeature>(i));
        } catch (const std::exception& e) {
            LogFailure("feature window teardown", &e);
        } catch (...) {
            LogFailure("feature window teardown", nullptr);
        }
    }
    ClearCropLocks();
    if (IsWindow()) {
        DestroyWindow();
    }
}

}  // namespace quorv
