#include "overlays/find_mouse/find_mouse_frame_win.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "app/config/config_manager.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/debug_log.h"
#include "input/hooks/mouse_links.h"
#include "lumo/platform/win32_window.h"
#include "overlays/find_mouse/find_mouse_surface.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

// Runs a render-thread task; a failure is logged and closes the frame window.
template <typename Task>
void GuardRenderTask(const char* what, HWND owner, Task&& task) {
    try {
        task();
    } catch (const std::exception& e) {
        LogFormat("[FindMouse] {} failed: {}", what, e.what());
        PostMessageW(owner, WM_CLOSE, 0, 0);
    } catch (...) {
        LogFormat("[FindMouse] {} failed: unknown exception", what);
        PostMessageW(owner, WM_CLOSE, 0, 0);
    }
}

// Runs a UI-thread step; a failure is logged and destroys the frame window.
template <typename Step>
void GuardUiStep(const char* what, WindowImpl& frame, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        LogFormat("[FindMouse] {} failed: {}", what, e.what());
        DestroyWindowIfValid(frame);
    } catch (...) {
        LogFormat("[FindMouse] {} failed: unknown exception", what);
        DestroyWindowIfValid(frame);
    }
}

// What the mouse hook sees of the spotlight. The frame lives in the hub's slot for the process's life.
class FrameLink final : public FindMouseLink {
public:
    explicit FrameLink(CFindMouseFrame& frame) : frame_(frame) {}
    bool IsShown() const override { return frame_.IsShown(); }
    void Close() override { frame_.Close(); }

private:
    CFindMouseFrame& frame_;
};

}  // namespace

CFindMouseFrame::CFindMouseFrame(const ConfigManager& config, const Clock& clock) : config_(config), clock_(&clock) {}
CFindMouseFrame::~CFindMouseFrame() = default;

BOOL CFindMouseFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                           DWORD mapId) {
    const char* what = message == WM_TIMER ? "timer" : message == kMsgFindMouseRefresh ? "refresh" : "message";
    try {
        return FindMouseFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    } catch (const std::exception& e) {
        LogFormat("[FindMouse] {} failed: {}", what, e.what());
    } catch (...) {
        LogFormat("[FindMouse] {} failed: unknown exception", what);
    }
    result = 0;
    DestroyWindowIfValid(*this);
    return TRUE;
}

void CFindMouseFrame::ReleaseSurface() {
    surface_.reset();
    holdArmed_ = false;
}

void CFindMouseFrame::HidePopupAndStopRendering() {
    holdArmed_ = false;
    if (lumo::Win32Window* window = popup_.Window()) {
        window->hide();
        window->stopRenderThread();
    }
}

void CFindMouseFrame::ShowAt(POINT point, bool hold) {
    GuardUiStep("display", *this, [&] { Show(point, hold); });
}

void CFindMouseFrame::Show(POINT point, bool hold) {
    if (!IsWindow()) {
        if (Create(nullptr, nullptr, L"", kOverlayStyle, kOverlayExStyle) == nullptr) {
            LogFormat("[FindMouse] host creation failed: {}", GetLastError());
            return;
        }
    }
    KillTimer(Handle(), kTrimTimer);
    spotPoint_ = point;
    if (IsShown() && !IsClosing()) {
        return;  // a trigger while shown only moves the point; the hold is not extended
    }
    EnsurePopup();
    if (!IsShown()) {
        PlaceOnMonitor(point);
    }
    KillTimer(Handle(), kFallbackTimer);
    SubmitAppearance();
    Animate(false);
    shown = 1;
    closing = false;
    popup_.Window()->show();
    ArmTimer(kThemeTimer, 500);
    LogFormat("[FindMouse] shown at {},{}", point.x, point.y);
    KillTimer(Handle(), kHoldTimer);
    holdDeadline_ = NowMs() + static_cast<std::uint64_t>(settings_.holdMs);
    holdArmed_ = hold;
    if (hold && !ArmTimer(kHoldTimer, static_cast<UINT>(settings_.holdMs))) {
        throw std::runtime_error("Cannot set find mouse hold timer");
    }
}

void CFindMouseFrame::EnsurePopup() {
    if (popup_.Window() != nullptr) {
        return;
    }
    popup_.Create(Handle(), WindowRole::FindMouse, true, 60);
    if (!surface_) {
        surface_ = std::make_shared<FindMouseSurface>(Handle());
    }
    std::weak_ptr<FindMouseSurface> weak = surface_;
    HWND owner = Handle();
    popup_.Window()->onFrame = [weak, owner] {
        GuardRenderTask("input sampling", owner, [&] {
            POINT cursor{};
            if (auto surface = weak.lock(); surface && GetCursorPos(&cursor)) {
                surface->FollowPointer(cursor.x, cursor.y);
            }
        });
    };
}

void CFindMouseFrame::PlaceOnMonitor(POINT point) {
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) {
        throw std::runtime_error("Cannot query find mouse monitor");
    }
    const RECT& m = info.rcMonitor;
    int height = m.bottom - m.top;
    if (height > 0) {
        height -= 1;  // one pixel short: a window covering the monitor counts as full screen
    }
    if (!popup_.Window()->setBoundsAndRoot(m.left, m.top, m.right - m.left, height, surface_)) {
        throw std::runtime_error("Cannot commit find mouse overlay");
    }
}

void CFindMouseFrame::SubmitAppearance() {
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr || !surface_) {
        return;
    }
    dark_ = ThemePalette(config_, "find_mouse").dark;
    settings_ = ReadSettings();
    RECT bounds{};
    if (!GetWindowRect(static_cast<HWND>(window->nativeHandle()), &bounds)) {
        throw std::runtime_error("Cannot query find mouse bounds");
    }
    popupOrigin_ = {bounds.left, bounds.top};
    scale_ = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
    SpotlightAppearance look;
    look.center = {(spotPoint_.x - popupOrigin_.x) / scale_, (spotPoint_.y - popupOrigin_.y) / scale_};
    look.color = settings_.color;
    look.size = static_cast<float>(settings_.size);
    look.dark = dark_;
    look.originX = popupOrigin_.x;
    look.originY = popupOrigin_.y;
    look.scale = scale_;
    HWND owner = Handle();
    window->postToRenderThread(
        [surface = surface_, look, owner] { GuardRenderTask("update", owner, [&] { surface->SetAppearance(look); }); });
}

void CFindMouseFrame::Animate(bool out) {
    ++generation_;
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr || !surface_) {
        return;
    }
    const bool reset = !IsShown();
    const int duration = settings_.durationMs;
    const std::uint64_t generation = generation_;
    HWND owner = Handle();
    window->postToRenderThread([surface = surface_, out, duration, generation, reset, owner] {
        GuardRenderTask("transition", owner, [&] { surface->Animate(out, duration, generation, reset); });
    });
}

void CFindMouseFrame::Close() {
    HWND own = recordedWindow_;
    const bool onFrameThread = own != nullptr && GetWindowThreadProcessId(own, nullptr) == GetCurrentThreadId();
    if (!IsOnUiThread() && !onFrameThread) {
        PostToUi([this] { Close(); });
        return;
    }
    GuardUiStep("close", *this, [&] { StartClose(); });
}

void CFindMouseFrame::StartClose() {
    if (!IsShown() || IsClosing() || popup_.Window() == nullptr) {
        return;
    }
    KillTimer(Handle(), kHoldTimer);
    holdArmed_ = false;
    closing = true;
    Animate(true);
    if (!ArmTimer(kFallbackTimer, static_cast<UINT>(settings_.durationMs) + kFallbackExtraMs)) {
        DestroyWindow();
    }
}

void CFindMouseFrame::TrackShake(POINT point) {
    if (shake_.Add(point.x, point.y, NowMs(), ReadSettings().shakeThreshold)) {
        ShowAt(point, true);
    }
}

void CFindMouseFrame::FollowCursor(POINT point) {
    spotPoint_ = point;
    holdDeadline_ = NowMs() + static_cast<std::uint64_t>(settings_.holdMs);
    if (IsWindow() && !holdArmed_) {
        holdArmed_ = true;
        ArmHold(static_cast<UINT>(settings_.holdMs));
    }
}

FindMouseSettings CFindMouseFrame::ReadSettings() const {
    const ConfigManager::Snapshot snapshot = config_.GetSnapshot();
    return FindMouseSettings::FromConfig(snapshot ? *snapshot : nlohmann::json::object(), ClientAreaAnimationEnabled());
}

std::uint64_t CFindMouseFrame::NowMs() const {
    return static_cast<std::uint64_t>(clock_->SteadyMs());
}

void CFindMouseFrame::ArmHold(UINT milliseconds) {
    if (!ArmTimer(kHoldTimer, milliseconds)) {
        DestroyWindow();
    }
}

void CFindMouseFrame::OnTimer(UINT_PTR id) {
    switch (id) {
        case kHoldTimer: {
            const std::uint64_t now = NowMs();
            if (now >= holdDeadline_) {
                KillTimer(Handle(), kHoldTimer);
                Close();
            } else {
                ArmHold(static_cast<UINT>(holdDeadline_ - now));
            }
            break;
        }
        case kFallbackTimer:
            Log("[FindMouse] the hide did not complete; closing the window");
            DestroyWindow();
            break;
        case kThemeTimer:
            if (popup_.Window() != nullptr && ThemePalette(config_, "find_mouse").dark != dark_) {
                SubmitAppearance();
            }
            break;
        case kTrimTimer:
            KillTimer(Handle(), kTrimTimer);
            if (!IsShown()) {
                popup_.TrimIdleResources();
            }
            break;
        default:
            break;
    }
}

LRESULT CFindMouseFrame::OnRefreshAppearance(WPARAM) {
    if (popup_.Window() != nullptr) {
        SubmitAppearance();
    }
    return 0;
}

void InstallFindMouse(CInteractionFrame& hub, const ConfigManager& config) {
    auto slot = std::make_unique<FindMouseFeatureWindow>(config);
    PublishFindMouseLink(std::make_shared<FrameLink>(slot->frame));
    hub.SetFeatureWindow(HubFeature::FindMouse, std::move(slot));
}

}  // namespace quorv
