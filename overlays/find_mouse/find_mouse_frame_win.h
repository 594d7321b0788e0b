#pragma once
// The find-mouse spotlight's frame ("Quorv_FindMouseFrame"): triggered by the hub (double Ctrl, shake,
// scripts), it shows a click-through popup over the pointer's monitor with the spotlight surface, keeps
// it for the hold time after the show or the last pointer move and hides it with an animation whose
// completion comes back as a message. UI thread; Close may be called from any thread.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "app/util/clock.h"
#include "overlays/find_mouse/find_mouse_frame_map_win.h"
#include "overlays/find_mouse/find_mouse_settings.h"
#include "overlays/find_mouse/find_mouse_shake.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class FindMouseSurface;

class CFindMouseFrame : public FindMouseFrameMap {
public:
    static constexpr UINT_PTR kHoldTimer = 1;
    static constexpr UINT_PTR kFallbackTimer = 2;
    static constexpr UINT_PTR kThemeTimer = 3;
    static constexpr UINT_PTR kTrimTimer = 4;
    static constexpr UINT kFallbackExtraMs = 200;

    // config: the spotlight's settings and theme (it outlives the frame). Hold deadlines and shakes are
    // timed on the clock's steady milliseconds.
    explicit CFindMouseFrame(const ConfigManager& config, const Clock& clock = *SystemClock());
    ~CFindMouseFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    void ShowAt(POINT point, bool hold);
    // Starts the hide; from another thread it is handed to the UI thread.
    void Close();
    void TrackShake(POINT point);
    void FollowCursor(POINT point);

    bool IsShown() const { return shown.load() != 0; }
    bool IsClosing() const { return closing.load(); }
    bool HoldArmed() const { return holdArmed_; }
    std::uint64_t HoldDeadline() const { return holdDeadline_; }
    POINT SpotPoint() const { return spotPoint_; }
    const FindMouseSettings& Settings() const { return settings_; }
    LumoPopup& Popup() { return popup_; }
    bool HasPopup() const { return popup_.Window() != nullptr; }
    const std::shared_ptr<FindMouseSurface>& Surface() const { return surface_; }

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }
    void OnTimer(UINT_PTR id) override;
    LRESULT OnRefreshAppearance(WPARAM wParam) override;
    void HidePopupAndStopRendering() override;
    void TrimIdleResources() override { popup_.TrimIdleResources(); }
    void ReleaseSurface() override;
    void ClearShake() override { shake_.Clear(); }

private:
    void Show(POINT point, bool hold);
    void StartClose();
    void EnsurePopup();
    void PlaceOnMonitor(POINT point);
    void SubmitAppearance();
    void Animate(bool out);
    void ArmHold(UINT milliseconds);
    std::uint64_t NowMs() const;

    // The store's find-mouse settings.
    FindMouseSettings ReadSettings() const;

    const ConfigManager& config_;
    const Clock* clock_;
    ShakeTracker shake_;
    LumoPopup popup_;
    std::shared_ptr<FindMouseSurface> surface_;
    POINT spotPoint_{};
    FindMouseSettings settings_;
    std::uint64_t holdDeadline_ = 0;
    bool holdArmed_ = false;
    POINT popupOrigin_{};
    float scale_ = 1.0f;
    bool dark_ = false;
};

// The hub's find-mouse slot.
class FindMouseFeatureWindow : public FrameSlot<CFindMouseFrame> {
public:
    explicit FindMouseFeatureWindow(const ConfigManager& config)
        : FrameSlot<CFindMouseFrame>(kOverlayStyle, kOverlayExStyle, config) {}
    bool IsShowing() const override { return frame.IsShown() && frame.HasPopup(); }
    bool IsClosing() const override { return frame.IsClosing(); }
    void ShowAt(POINT point, bool hold) override { frame.ShowAt(point, hold); }
    void Close() override { frame.Close(); }
    void FollowCursor(POINT point) override { frame.FollowCursor(point); }
    void TrackShake(POINT point) override { frame.TrackShake(point); }
};

// Fills the hub's find-mouse slot and lets the mouse hook see the spotlight (a right press closes it).
void InstallFindMouse(CInteractionFrame& hub, const ConfigManager& config);

}  // namespace quorv
