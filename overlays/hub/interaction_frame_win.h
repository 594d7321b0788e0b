#pragma once
// The interaction hub: the hidden window "Quorv_InteractionView" (role 1) that receives the input hooks'
// messages on the UI thread, feeds the input statistics and owns the feature windows (creating them on
// demand and as the settings ask). Every handler catches what its work throws.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frames/window_traits_win.h"
#include "base/steady_clock.h"
#include "input/exclusion/exclusion_rules.h"
#include "input/hooks/pointer_moves.h"
#include "overlays/host/feature_guard.h"
#include "overlays/hub/hub_features.h"
#include "overlays/hub/hub_host.h"
#include "overlays/hub/input_routing.h"
#include "overlays/hub/interaction_frame_map_win.h"

namespace quorv {

class ConfigManager;
class InputStatsService;

// One feature window as the hub sees it. The feature's part derives from it (or uses FrameSlot).
class HubFeatureWindow {
public:
    virtual ~HubFeatureWindow() = default;
    // The feature's window, or null while it has none.
    virtual HWND Window() const = 0;
    // Creates the window with the feature's class and styles; null on failure (GetLastError tells why).
    virtual HWND CreateFeatureWindow() = 0;
    // The gesture overlay is on screen; the find-mouse spotlight is shown (and has its popup); the
    // selection toolbar is shown.
    virtual bool IsShowing() const { return false; }
    // Find-mouse: shows the spotlight at the point; hold keeps it for the configured time.
    virtual void ShowAt(POINT, bool) {}
    // Find-mouse: starts hiding the spotlight. Selection toolbar: hides it.
    virtual void Close() {}
    // Find-mouse: the spotlight is hiding; it follows the pointer; the pointer's path (one report of plain
    // moves, in order, with their ticks) goes to the shake test.
    virtual bool IsClosing() const { return false; }
    virtual void FollowCursor(POINT) {}
    virtual void TrackShake(const PointerMoves&) {}
    // Find-mouse, the gesture overlay: the settings changed; the appearance is read again later (the call
    // returns at once).
    virtual void RefreshAppearance() {}
    // Key echo: one key message (virtual key, scan code, hook flags) or one mouse message at its point.
    virtual void OnKeyboardEvent(UINT, UINT, UINT, UINT) {}
    virtual void OnMouseEvent(UINT, POINT) {}
    // Selection toolbar: whether the screen point lies on it (its window rectangle by default); shows it
    // for the text (empty when none was copied) at the point.
    virtual bool ContainsPoint(POINT point) const;
    virtual void ShowTextToolbar(const std::string&, POINT) {}
    // Long screenshot: it is capturing; the window whose clicks do not end the capture; finishes the
    // capture with what it has.
    virtual bool IsCapturing() const { return false; }
    virtual HWND CaptureSurfaceWindow() const { return nullptr; }
    virtual void FinishCapture() {}
};

// A feature window that is a frame of the frame layer, created with the given styles.
template <typename Frame>
class FrameSlot : public HubFeatureWindow {
public:
    // args: what the frame's constructor takes.
    template <typename... Args>
    FrameSlot(DWORD style, DWORD exStyle, Args&&... args)
        : frame(std::forward<Args>(args)...), style_(style), exStyle_(exStyle) {}
    HWND Window() const override { return frame.IsWindow() ? frame.Handle() : nullptr; }
    HWND CreateFeatureWindow() override { return frame.Create(nullptr, nullptr, L"", style_, exStyle_); }

    Frame frame;

private:
    DWORD style_;
    DWORD exStyle_;
};

class CInteractionFrame : public InteractionFrameMap {
public:
    // config: the features' switches and exclusions (it outlives the hub); stats: where the input
    // statistics go and come from (null: none are kept). The clock times the copy chord, the double Ctrl
    // and the statistics broadcasts.
    explicit CInteractionFrame(const ConfigManager& config, InputStatsService* stats = nullptr,
                               const base::SteadyClock& clock = base::SystemSteadyClock());
    ~CInteractionFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Wiring (start-up, before Create; tests).
    void SetHost(InteractionHubHost* host) { host_ = host; }
    // A text-selection message is on its way to this window: set by the input hooks (and the copy chord)
    // when they post one, cleared here when it arrives.
    std::atomic<bool>& SelectionPending() { return selectionPending_; }
    // The plain moves the input hooks' move messages carry (the hooks add, this window takes).
    PointerMoveQueue& MoveQueue() { return moveQueue_; }
    // null: the statistics service given at construction.
    void SetStatsSink(InputStatsSink* sink) { statsSink_ = sink; }
    void SetFeatureWindow(HubFeature feature, std::unique_ptr<HubFeatureWindow> slot);
    HubFeatureWindow* FeatureWindow(HubFeature feature) const;

    // Creates the hub window unless it exists and hides it; false when it cannot be created.
    bool Create();
    void ApplySettings() override;

    // True when the feature's window exists after the call.
    bool EnsureFeature(HubFeature feature);
    bool EnsureFindMouseFrame() { return EnsureFeature(HubFeature::FindMouse); }
    bool EnsureKeyEchoFrame() { return EnsureFeature(HubFeature::KeyEcho); }
    bool EnsureGestureFrame() override { return EnsureFeature(HubFeature::Gesture); }
    bool EnsureScreenshotFrame() { return EnsureFeature(HubFeature::Screenshot); }
    bool EnsureLongScreenshotFrame() { return EnsureFeature(HubFeature::LongScreenshot); }
    bool EnsureSelectionToolbar() { return EnsureFeature(HubFeature::SelectionToolbar); }

    void ShowFindMouse(POINT point, bool hold);

    // The main window's teardown: every feature window and the hub window.
    void DestroyWindows();

    void BroadcastInputStatsIfNeeded(bool force);
    const HubInputRouter& Router() const { return router_; }

protected:
    bool SetRole(HWND window, WindowRole role) override;
    LRESULT OnMouseEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnKeyboardEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnTextSelected(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    HWND GestureWindow() const override;

private:
    HWND FeatureHandle(HubFeature feature) const;
    void DestroyFeature(HubFeature feature);
    InputStatsSink& Stats();
    // The routing switches of the current configuration (read again when it changed).
    const RoutingSwitches& Switches();
    // The blocking conditions and the feature windows' state, as every event needs them.
    RoutingScene ReadScene() const;
    HubFeatureWindow* LiveFeature(HubFeature feature) const;
    void ApplyBroadcast(StatsBroadcast broadcast);
    // One move message: the report of plain moves it carries.
    void RoutePointerMoves(POINT point);

    FeatureGuard guard_{"Hub"};  // logs the failures of its handlers
    InteractionHubHost* host_ = nullptr;
    const ConfigManager& config_;
    InputStatsService* stats_;
    std::unique_ptr<InputStatsSink> serviceSink_;
    InputStatsSink* statsSink_ = nullptr;
    std::array<std::unique_ptr<HubFeatureWindow>, kHubFeatureCount> features_;
    std::array<bool, kHubFeatureCount> notBuiltLogged_{};
    const base::SteadyClock& clock_;
    std::atomic<bool> selectionPending_{false};
    HubInputRouter router_;
    RoutingSwitches switches_;
    std::shared_ptr<const nlohmann::json> switchesSource_;
    ExclusionCache mouseExclusion_;
    PointerMoveQueue moveQueue_;
    // The root window under the pointer at the last button or wheel event; plain moves reuse it.
    HWND pointerRoot_ = nullptr;
    bool pointerRootKnown_ = false;
};

}  // namespace quorv
