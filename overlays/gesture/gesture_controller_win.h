#pragma once
// The gesture overlay's controller: it receives the mouse hook's gesture phases from the hub as posted
// calls with the hook's screen point (its host window is "Quorv_GestureFrame"), keeps the stroke in screen
// pixels, shows the trail on a click-through lumo window that covers the part of the virtual screen
// the stroke needs (grown as the stroke goes on) and the live recognition's card on a second one of the
// card's size above it, and at release runs the action bound to the recognised shape. Two lumo windows keep
// the trail's small: every frame of the trail hands the window system its whole window (a layered window's
// update costs it as much as the window is large), while the card changes seldom. UI thread.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/i18n/translator.h"
#include "base/steady_clock.h"
#include "input/gestures/gesture_match.h"
#include "overlays/gesture/gesture_decisions.h"
#include "overlays/gesture/gesture_host.h"
#include "overlays/host/feature_window_win.h"
#include "overlays/hub/hub_inputs.h"
#include "overlays/shared/present_tally.h"

namespace quorv {

class ToolkitApplication;

class GestureSurface;

class GestureController final : public FeatureController {
public:
    // The host's lumo windows: the trail, and the result card above it.
    static constexpr std::size_t kTrailWindow = 0;
    static constexpr std::size_t kCardWindow = 1;
    static constexpr unsigned kThemePollMs = 500;
    static constexpr unsigned kTrimDelayMs = 2000;

    // config: the overlay's settings, theme and matching sensitivity; rules: the shapes and the actions
    // bound to them; host: the action runner and the settings window; texts: the shape, action and status
    // texts; ui: where calls from other threads are posted (all outlive the controller); clock: the
    // stroke's timing (tests step their own).
    GestureController(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                      const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit,
                      const base::SteadyClock& clock = base::SystemSteadyClock());
    ~GestureController() override;

    // The settings changed: the appearance is read again while the overlay shows (posted; the caller goes
    // on at once).
    void RefreshAppearance();
    // Posted call.
    void OnRefresh();

    bool OverlayShown() const { return stroke_.Active() && stroke_.Started(); }
    const GestureStroke& Stroke() const { return stroke_; }
    const GestureSettings& Settings() const { return settings_; }
    FeatureWindow<GestureController>& Window() { return window_; }
    const FeatureWindow<GestureController>& Window() const { return window_; }
    LumoPopup& Popup() { return window_.popup(kTrailWindow); }
    LumoPopup& CardPopup() { return window_.popup(kCardWindow); }
    const std::shared_ptr<GestureSurface>& Surface() const { return surface_; }

    // Posted call: one phase of the mouse hook's gesture, at the hook's point.
    void OnGesturePhase(GesturePhase phase, ScreenPoint point);
    void BeginGesture(ScreenPoint point);
    void AddPoint(ScreenPoint point);
    void Finish(ScreenPoint point, bool cancel);

private:
    void OnWindowGone() override;
    void OnStationaryTimer();
    void OnThemeTimer();
    void OnTrimTimer();

    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(clock_.SteadyMs()); }
    std::string Text(const std::string& key, const std::string& fallback) const {
        return texts_.Translate(key, fallback);
    }
    void ShowOverlay();
    void HideOverlay();
    void SubmitTrail();
    // Grows the trail's window to cover the trail when it reaches past it.
    void FitWindow();
    // Places the card's window over the card, and shows it above the trail's once that shows.
    void PlaceCard();
    // Gives a lumo window its rectangle (screen pixels): the first placement gives it its surface and
    // starts its render thread; later ones move it and shift the drawing (`placed` holds its rectangle).
    void MovePopup(std::size_t index, const std::shared_ptr<GestureSurface>& surface, const GestureRectI& rect,
                   GestureRectI& placed);
    void UpdateUI();
    void Recognise();
    void NoteTarget();
    // The action bound to the shape for the window: the one resolved for the card while drawing when the
    // shape, the window and the rules are the same, else resolved now and kept.
    bool ResolveBinding(HWND window, const std::string& shape, std::string& action, std::string& script);

    // The recognised shape of a trail at the configured sensitivity.
    bool MatchShape(const std::vector<ScreenPoint>& trail, std::string& name) const;

    const ConfigManager& config_;
    const GestureMatch& rules_;
    GestureActionHost& host_;
    const Translator& texts_;
    const base::SteadyClock& clock_;
    FeatureWindow<GestureController> window_;
    std::shared_ptr<GestureSurface> surface_;
    std::shared_ptr<GestureSurface> cardSurface_;
    // What the trail's window handed the window system while the overlay showed (logged as it hides).
    std::shared_ptr<PresentTally> trailPresents_ = std::make_shared<PresentTally>();
    GestureStroke stroke_;
    GestureSettings settings_;
    bool dark_ = false;
    HWND targetWindow_ = nullptr;
    std::wstring processPath_;
    RECT overlayRect_{};             // the virtual screen the overlay's coordinates start at
    GestureRectI windowRect_{};      // the trail's window, a part of it
    GestureRectI cardWindowRect_{};  // the card's window; empty before it is placed
    GestureRectI strokeBounds_{};    // the points handed to the surface
    GestureRectI cardRect_{};        // the result card with its shadow; empty while none shows
    float scale_ = 1.0f;
    HMONITOR labelMonitor_ = nullptr;
    std::size_t submittedCount_ = 0;
    std::string resultText_;
    std::string actionName_;
    std::string shapeName_;
    struct ResolvedBinding {
        std::shared_ptr<const GestureMatch::State> rules;
        HWND window = nullptr;
        std::wstring processPath;
        std::string shape;
        bool found = false;
        std::string action;
        std::string script;
    };
    ResolvedBinding binding_;
};

// The gesture overlay's owner in the program: the hub hands it the phases (the window is made at the
// first one when missing), and a settings change makes or removes the window by the gesture switch.
class GestureFeature final : public GestureInput {
public:
    // As the controller's (all outlive the feature).
    GestureFeature(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                   const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit);

    void OnGesturePhase(GesturePhase phase, ScreenPoint point) override;
    // The settings changed: the switch makes or removes the window; a shown overlay reads its appearance
    // again (later: the call returns at once).
    void ApplySettings();
    void DestroyWindow();

    GestureController controller;

private:
    const ConfigManager& config_;
};

}  // namespace quorv
