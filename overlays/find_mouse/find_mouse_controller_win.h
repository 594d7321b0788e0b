#pragma once
// The find-mouse spotlight's controller: triggered by the hub (double Ctrl, shake, scripts), it shows a
// click-through lumo window over the pointer's monitor with the spotlight content, keeps it for the hold
// time after the show or the last pointer move and hides it with an animation whose end comes back as a
// posted call. Its host window has the class "Quorv_FindMouseFrame". UI thread; Close may be called from
// any thread, IsShown and IsClosing are read by the mouse hook.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/util/clock.h"
#include "overlays/find_mouse/find_mouse_settings.h"
#include "overlays/find_mouse/find_mouse_shake.h"
#include "overlays/host/feature_window_win.h"
#include "overlays/hub/hub_inputs.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class FindMouseSurface;
class HookLinkSlots;
struct RuntimeApiServices;

class FindMouseController final : public FeatureController {
public:
    // How long after the hide animation's duration its completion may take before the window is destroyed
    // instead of hidden (a render thread that no longer answers).
    static constexpr unsigned kFallbackExtraMs = 1000;
    static constexpr unsigned kThemePollMs = 500;
    static constexpr unsigned kTrimDelayMs = 2000;

    // config: the spotlight's settings and theme; ui: where its calls from other threads are posted (both
    // outlive the controller). Hold deadlines and shakes are timed on the clock's steady milliseconds;
    // fallbackExtraMs replaces kFallbackExtraMs.
    FindMouseController(const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit,
                        const Clock& clock = *SystemClock(), unsigned fallbackExtraMs = kFallbackExtraMs);
    ~FindMouseController() override;

    void ShowAt(POINT point, bool hold);
    // Starts the hide; from another thread it is handed to the UI thread.
    void Close();
    // One report of plain moves in order: each goes to the shake test with its tick; after a shake the
    // spotlight follows the report's last point.
    void TrackShake(const PointerMoves& moves);
    void FollowCursor(POINT point);
    // The settings changed: the appearance is read again (posted; the caller goes on at once).
    void RefreshAppearance();

    // Posted calls.
    // The hide animation of that generation ended: the lumo window is hidden and, a while later, trimmed.
    void OnHideFinished(std::uint64_t generation);
    void OnRefresh();

    bool IsShown() const { return shown_.load() != 0; }
    bool IsClosing() const { return closing_.load(); }
    bool HoldArmed() const { return holdArmed_; }
    std::uint64_t HoldDeadline() const { return holdDeadline_; }
    std::uint64_t Generation() const { return generation_; }
    POINT SpotPoint() const { return spotPoint_; }
    const FindMouseSettings& Settings() const { return settings_; }
    FeatureWindow<FindMouseController>& Window() { return window_; }
    const FeatureWindow<FindMouseController>& Window() const { return window_; }
    LumoPopup& Popup() { return window_.popup(); }
    bool HasPopup() const { return window_.lumoWindow() != nullptr; }
    const std::shared_ptr<FindMouseSurface>& Surface() const { return surface_; }

private:
    void OnWindowGone() override;
    void Show(POINT point, bool hold);
    void StartClose();
    void EnsurePopup();
    void PlaceOnMonitor(POINT point);
    void SubmitAppearance();
    void Animate(bool out);
    void ArmHold(unsigned milliseconds);
    void OnHoldTimer();
    void OnFallbackTimer();
    void OnThemeTimer();
    void OnTrimTimer();
    std::uint64_t NowMs() const;

    // The store's find-mouse settings.
    FindMouseSettings ReadSettings() const;

    const ConfigManager& config_;
    const Clock* clock_;
    unsigned fallbackExtraMs_;
    FeatureWindow<FindMouseController> window_;
    ShakeTracker shake_;
    std::shared_ptr<FindMouseSurface> surface_;
    // Read by the mouse hook without locks.
    std::atomic<std::uint8_t> shown_{0};
    std::atomic<bool> closing_{false};
    std::uint64_t generation_ = 0;
    POINT spotPoint_{};
    FindMouseSettings settings_;
    std::uint64_t holdDeadline_ = 0;
    bool holdArmed_ = false;
    float scale_ = 1.0f;
    bool dark_ = false;
};

// The spotlight's owner in the program: the hub and scripts show it (its window is made when missing), a
// settings change reaches a shown spotlight.
class FindMouseFeature final : public SpotlightInput {
public:
    FindMouseFeature(const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit)
        : controller(config, ui, toolkit) {}

    bool IsShowing() const override { return controller.IsShown() && controller.HasPopup(); }
    bool IsClosing() const override { return controller.IsClosing(); }
    void ShowAt(POINT point, bool hold) override;
    void FollowCursor(POINT point) override { controller.FollowCursor(point); }
    void TrackShake(const PointerMoves& moves) override { controller.TrackShake(moves); }
    void Close() override { controller.Close(); }

    // The window, made when missing; false when it cannot be made (logged).
    bool EnsureWindow();
    // The settings changed: a shown spotlight reads its appearance again (later: the call returns at once).
    void ApplySettings();
    void DestroyWindow();

    FindMouseController controller;
};

// Lets the mouse hook see the spotlight (a right press closes it) and scripts show it.
void InstallFindMouse(FindMouseFeature& spotlight, RuntimeApiServices& scripts, HookLinkSlots& hookSlots);

}  // namespace quorv
