#include "overlays/find_mouse/find_mouse_controller_win.h"

#include <stdexcept>
#include <utility>

#include "actions/runtime/runtime_api_services.h"
#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "input/hooks/hook_links.h"
#include "lumo/platform/win32_window.h"
#include "overlays/find_mouse/find_mouse_surface.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr char kHoldTimer[] = "hold";
constexpr char kFallbackTimer[] = "fallback";  // the hide's end did not come back in time
constexpr char kThemeTimer[] = "theme";
constexpr char kTrimTimer[] = "trim";

// What the mouse hook sees of the spotlight. The controller lives as long as the program's objects.
class SpotlightLink final : public FindMouseLink {
public:
    explicit SpotlightLink(FindMouseController& controller) : controller_(controller) {}
    bool IsShown() const override { return controller_.IsShown(); }
    void Close() override { controller_.Close(); }

private:
    FindMouseController& controller_;
};

}  // namespace

FindMouseController::FindMouseController(const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit,
                                         const Clock& clock, unsigned fallbackExtraMs)
    : config_(config),
      clock_(&clock),
      fallbackExtraMs_(fallbackExtraMs),
      window_({"FindMouse", L"Quorv_FindMouseFrame", true}, *this, ui, toolkit) {}

FindMouseController::~FindMouseController() {
    // The render thread ends here, while every part it may call back into is still alive.
    if (window_.IsWindow()) {
        window_.DestroyWindow();
    }
    window_.popup().Destroy();
}

void FindMouseController::OnWindowGone() {
    surface_.reset();
    holdArmed_ = false;
    ++generation_;
    closing_ = false;
    shown_ = 0;
    shake_.Clear();
}

void FindMouseController::ShowAt(POINT point, bool hold) {
    window_.guard("display", [&] { Show(point, hold); });
}

void FindMouseController::Show(POINT point, bool hold) {
    if (window_.ensureWindow() == nullptr) {
        return;
    }
    window_.stopTimer(kTrimTimer);
    spotPoint_ = point;
    if (IsShown() && !IsClosing()) {
        return;  // a trigger while shown only moves the point; the hold is not extended
    }
    EnsurePopup();
    if (!IsShown()) {
        PlaceOnMonitor(point);
    }
    window_.stopTimer(kFallbackTimer);
    SubmitAppearance();
    Animate(false);
    shown_ = 1;
    closing_ = false;
    window_.lumoWindow()->show();
    window_.startTimer(kThemeTimer, kThemePollMs, [this] { OnThemeTimer(); });
    LogFormat("[FindMouse] shown at {},{}", point.x, point.y);
    window_.stopTimer(kHoldTimer);
    holdDeadline_ = NowMs() + static_cast<std::uint64_t>(settings_.holdMs);
    holdArmed_ = hold;
    if (hold && !window_.startTimer(kHoldTimer, static_cast<unsigned>(settings_.holdMs), [this] { OnHoldTimer(); })) {
        throw std::runtime_error("Cannot set find mouse hold timer");
    }
}

void FindMouseController::EnsurePopup() {
    if (window_.lumoWindow() != nullptr) {
        return;
    }
    window_.popup().Create(window_.Handle(), WindowRole::FindMouse, true, 60);
    if (!surface_) {
        SpotlightReplies replies{
            [this](std::uint64_t generation) { window_.post(&FindMouseController::OnHideFinished, generation); },
            window_.renderGuard()};
        surface_ = std::make_shared<FindMouseSurface>(std::move(replies));
    }
    std::weak_ptr<FindMouseSurface> weak = surface_;
    window_.lumoWindow()->onFrame = [weak, guard = window_.renderGuard()] {
        guard.run("input sampling", [&] {
            POINT cursor{};
            if (auto surface = weak.lock(); surface && GetCursorPos(&cursor)) {
                surface->FollowPointer(cursor.x, cursor.y);
            }
        });
    };
}

void FindMouseController::PlaceOnMonitor(POINT point) {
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
    if (!window_.lumoWindow()->setBoundsAndRoot(m.left, m.top, m.right - m.left, height, surface_)) {
        throw std::runtime_error("Cannot commit find mouse overlay");
    }
}

void FindMouseController::SubmitAppearance() {
    lumo::Win32Window* window = window_.lumoWindow();
    if (window == nullptr || !surface_) {
        return;
    }
    dark_ = ThemePalette(config_, "find_mouse").dark;
    settings_ = ReadSettings();
    RECT bounds{};
    if (!GetWindowRect(static_cast<HWND>(window->nativeHandle()), &bounds)) {
        throw std::runtime_error("Cannot query find mouse bounds");
    }
    scale_ = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
    SpotlightAppearance look;
    look.center = {(spotPoint_.x - bounds.left) / scale_, (spotPoint_.y - bounds.top) / scale_};
    look.color = settings_.color;
    look.size = static_cast<float>(settings_.size);
    look.dark = dark_;
    look.originX = bounds.left;
    look.originY = bounds.top;
    look.scale = scale_;
    window_.postToRender("update", [surface = surface_, look] { surface->SetAppearance(look); });
}

void FindMouseController::Animate(bool out) {
    ++generation_;
    if (window_.lumoWindow() == nullptr || !surface_) {
        return;
    }
    const bool reset = !IsShown();
    const int duration = settings_.durationMs;
    const std::uint64_t generation = generation_;
    window_.postToRender("transition", [surface = surface_, out, duration, generation, reset] {
        surface->Animate(out, duration, generation, reset);
    });
}

void FindMouseController::Close() {
    if (!window_.onUiThread()) {
        window_.post(&FindMouseController::Close);
        return;
    }
    window_.guard("close", [&] { StartClose(); });
}

void FindMouseController::StartClose() {
    if (!IsShown() || IsClosing() || window_.lumoWindow() == nullptr) {
        return;
    }
    window_.stopTimer(kHoldTimer);
    holdArmed_ = false;
    closing_ = true;
    Animate(true);
    if (!window_.startTimer(kFallbackTimer, static_cast<unsigned>(settings_.durationMs) + fallbackExtraMs_,
                            [this] { OnFallbackTimer(); })) {
        window_.DestroyWindow();
    }
}

void FindMouseController::TrackShake(const PointerMoves& moves) {
    const int threshold = ReadSettings().shakeThreshold;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const ScreenPoint point = moves[i].point;
        if (shake_.Add(point.x, point.y, moves[i].tickMs, threshold)) {
            ShowAt({point.x, point.y}, true);
            if (i + 1 < moves.size()) {
                FollowCursor({moves.back().point.x, moves.back().point.y});  // the moves after the shake
            }
            return;
        }
    }
}

void FindMouseController::FollowCursor(POINT point) {
    spotPoint_ = point;
    holdDeadline_ = NowMs() + static_cast<std::uint64_t>(settings_.holdMs);
    if (window_.IsWindow() && !holdArmed_) {
        holdArmed_ = true;
        ArmHold(static_cast<unsigned>(settings_.holdMs));
    }
}

void FindMouseController::RefreshAppearance() {
    window_.post(&FindMouseController::OnRefresh);
}

void FindMouseController::OnRefresh() {
    if (window_.lumoWindow() != nullptr) {
        SubmitAppearance();
    }
}

void FindMouseController::OnHideFinished(std::uint64_t generation) {
    if (generation != generation_ || !closing_.load()) {
        return;
    }
    window_.stopTimer(kHoldTimer);
    window_.stopTimer(kFallbackTimer);
    window_.stopTimer(kThemeTimer);
    if (lumo::Win32Window* window = window_.lumoWindow()) {
        holdArmed_ = false;
        window->hide();
        window->stopRenderThread();
        if (!window_.startTimer(kTrimTimer, kTrimDelayMs, [this] { OnTrimTimer(); })) {
            window_.popup().TrimIdleResources();
        }
    }
    closing_ = false;
    shown_ = 0;
    ++generation_;
    shake_.Clear();
}

FindMouseSettings FindMouseController::ReadSettings() const {
    const ConfigManager::Snapshot snapshot = config_.GetSnapshot();
    return FindMouseSettings::FromConfig(snapshot ? *snapshot : nlohmann::json::object(), ClientAreaAnimationEnabled());
}

std::uint64_t FindMouseController::NowMs() const {
    return static_cast<std::uint64_t>(clock_->SteadyMs());
}

void FindMouseController::ArmHold(unsigned milliseconds) {
    if (!window_.startTimer(kHoldTimer, milliseconds, [this] { OnHoldTimer(); })) {
        window_.DestroyWindow();
    }
}

void FindMouseController::OnHoldTimer() {
    const std::uint64_t now = NowMs();
    if (now >= holdDeadline_) {
        window_.stopTimer(kHoldTimer);
        Close();
    } else {
        ArmHold(static_cast<unsigned>(holdDeadline_ - now));
    }
}

void FindMouseController::OnFallbackTimer() {
    Log("[FindMouse] the hide did not complete; closing the window");
    window_.DestroyWindow();
}

void FindMouseController::OnThemeTimer() {
    if (window_.lumoWindow() != nullptr && ThemePalette(config_, "find_mouse").dark != dark_) {
        SubmitAppearance();
    }
}

void FindMouseController::OnTrimTimer() {
    window_.stopTimer(kTrimTimer);
    if (!IsShown()) {
        window_.popup().TrimIdleResources();
    }
}

bool FindMouseFeature::EnsureWindow() {
    if (controller.Window().ensureWindow() != nullptr)
        return true;
    LogFormat("[FindMouse] the window could not be created: {}", GetLastError());
    return false;
}

void FindMouseFeature::ShowAt(POINT point, bool hold) {
    if (EnsureWindow())
        controller.ShowAt(point, hold);
}

void FindMouseFeature::ApplySettings() {
    if (controller.Window().IsWindow() && IsShowing())
        controller.RefreshAppearance();
}

void FindMouseFeature::DestroyWindow() {
    if (controller.Window().IsWindow())
        controller.Window().DestroyWindow();
}

void InstallFindMouse(FindMouseFeature& spotlight, RuntimeApiServices& scripts, HookLinkSlots& hookSlots) {
    hookSlots.PublishFindMouse(std::make_shared<SpotlightLink>(spotlight.controller));
    scripts.ensureFindMouse = [&spotlight] { return spotlight.EnsureWindow(); };
    scripts.showFindMouseHeld = [&spotlight](ScreenPoint point) { spotlight.ShowAt(POINT{point.x, point.y}, true); };
}

}  // namespace quorv
