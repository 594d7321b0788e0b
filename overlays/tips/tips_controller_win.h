#pragma once
// The tips window: shows one short notice at a time as a card on a click-through, never-activated lumo
// window over the work area of the cursor's monitor. Its host window ("Quorv_TipsFrame", logged as
// "TipsFrame") is made at the first tip and destroyed when the tip's time is up; a new tip replaces the
// one on screen. UI thread.

#include <string>

#include "app/runtime/tip_shower.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;

class TipsController final : public FeatureController, public TipShower {
public:
    // config: the theme of the store's "general" section; ui: where the window's calls are posted (both
    // outlive the controller).
    TipsController(const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit);
    ~TipsController() override;

    // Placement "center", "fullscreen", anything else bottom right. A failure is logged, destroys the
    // tips window and answers false.
    bool ShowTip(const std::string& text, int durationMs, const std::string& placement) override;
    // Destroys the window when it exists.
    void Destroy();

    bool IsShown() const { return window_.IsWindow(); }
    FeatureWindow<TipsController>& Window() { return window_; }
    LumoPopup& Popup() { return window_.popup(); }

private:
    void OnWindowGone() override {}
    void Present(const std::string& text, unsigned durationMs, const std::string& placement);

    const ConfigManager& config_;
    FeatureWindow<TipsController> window_;
};

}  // namespace quorv
