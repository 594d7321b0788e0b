#pragma once
// The gesture overlay's frame ("Quorv_GestureFrame"): receives the gesture phases from the hub (the hooks'
// own gesture-phase message, passed on unchanged), keeps the stroke in screen pixels, shows the trail on a
// click-through popup that covers the part of the virtual screen the stroke needs (grown as the stroke goes
// on) and the live recognition's card on a second one of the card's size above it, and at release runs the
// action bound to the recognised shape. Two popups keep the trail's small: every frame of the trail hands
// the window system its whole popup (a layered window's update costs it as much as the window is large),
// while the card changes seldom. UI thread.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/i18n/translator.h"
#include "base/steady_clock.h"
#include "input/gestures/gesture_match.h"
#include "overlays/gesture/gesture_decisions.h"
#include "overlays/gesture/gesture_frame_map_win.h"
#include "overlays/gesture/gesture_host.h"
#include "overlays/host/feature_guard.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class GestureSurface;

class CGestureFrame : public GestureFrameMap {
public:
    static constexpr UINT_PTR kStationaryTimer = 2;
    static constexpr UINT_PTR kThemeTimer = 3;
    static constexpr UINT_PTR kTrimTimer = 4;

    // config: the overlay's settings, theme and matching sensitivity; rules: the shapes and the actions
    // bound to them; host: the action runner and the settings window; texts: the shape, action and status
    // texts; clock: the stroke's timing (tests step their own).
    CGestureFrame(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                  const Translator& texts, const base::SteadyClock& clock = base::SystemSteadyClock());
    ~CGestureFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    bool OverlayShown() const { return stroke_.Active() && stroke_.Started(); }
    const GestureStroke& Stroke() const { return stroke_; }
    LumoPopup& Popup() { return popup_; }
    LumoPopup& CardPopup() { return cardPopup_; }
    const std::shared_ptr<GestureSurface>& Surface() const { return surface_; }

    void BeginGesture(POINT point);
    void AddPoint(POINT point);
    void Finish(POINT point, bool cancel);

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnGestureInput(WPARAM phase, LPARAM point) override;
    LRESULT OnRefreshAppearance(WPARAM wParam) override;
    void ResetOnDestroy() override;

private:
    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(clock_.SteadyMs()); }
    std::string Text(const std::string& key, const std::string& fallback) const {
        return texts_.Translate(key, fallback);
    }
    void ShowOverlay();
    void HideOverlay();
    void SubmitTrail();
    // Grows the trail's popup to cover the trail when it reaches past it.
    void FitWindow();
    // Places the card's popup over the card, and shows it above the trail's once that shows.
    void PlaceCard();
    // Gives a popup its rectangle (screen pixels): the first placement gives it its surface and starts
    // its render thread; later ones move it and shift the drawing (`placed` holds its rectangle).
    void MovePopup(LumoPopup& popup, const std::shared_ptr<GestureSurface>& surface, const GestureRectI& rect,
                   GestureRectI& placed);
    void UpdateUI();
    void Recognise();
    void NoteTarget();
    // The action bound to the shape for the window: the one resolved for the card while drawing when the
    // shape, the window and the rules are the same, else resolved now and kept.
    bool ResolveBinding(HWND window, const std::string& shape, std::string& action, std::string& script);

    // The recognised shape of a trail at the configured sensitivity.
    bool MatchShape(const std::vector<GesturePointI>& trail, std::string& name) const;

    const ConfigManager& config_;
    const GestureMatch& rules_;
    GestureActionHost& host_;
    const Translator& texts_;
    const base::SteadyClock& clock_;
    LumoPopup popup_;      // the trail
    LumoPopup cardPopup_;  // the result card, above it
    std::shared_ptr<GestureSurface> surface_;
    std::shared_ptr<GestureSurface> cardSurface_;
    GestureStroke stroke_;
    GestureSettings settings_;
    bool dark_ = false;
    HWND targetWindow_ = nullptr;
    std::wstring processPath_;
    RECT overlayRect_{};           // the virtual screen the overlay's coordinates start at
    GestureRectI windowRect_{};    // the trail's popup, a part of it
    GestureRectI cardWindowRect_{};  // the card's popup; empty before it is placed
    GestureRectI strokeBounds_{};  // the points handed to the surface
    GestureRectI cardRect_{};      // the result card with its shadow; empty while none shows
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
    FeatureGuard guard_;        // a failure in the message map destroys the window
    FeatureGuard renderGuard_;  // a failure on the render thread closes it
};

// The hub's gesture slot.
class GestureFeatureWindow : public FrameSlot<CGestureFrame> {
public:
    GestureFeatureWindow(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                         const Translator& texts)
        : FrameSlot<CGestureFrame>(kOverlayStyle, kOverlayExStyle, config, rules, host, texts) {}
    bool IsShowing() const override { return frame.OverlayShown(); }
};

}  // namespace quorv
