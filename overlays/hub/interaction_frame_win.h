#pragma once
// The interaction hub: the hidden window "Quorv_InteractionView" (role 1) that receives the input hooks'
// messages on the UI thread and decides where each goes: the statistics, the feature inputs the object
// graph connects (overlays/hub/hub_inputs.h) and the copy chord's selection message. It owns no feature:
// each feature's owner makes and removes its windows. Every handler catches what its work throws.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/frames/window_impl_win.h"
#include "app/frames/window_traits_win.h"
#include "app/runtime/window_role.h"
#include "base/steady_clock.h"
#include "input/exclusion/exclusion_rules.h"
#include "input/hooks/pointer_moves.h"
#include "overlays/host/feature_guard.h"
#include "overlays/hub/hub_host.h"
#include "overlays/hub/hub_inputs.h"
#include "overlays/hub/input_routing.h"

namespace quorv {

class ConfigManager;

class CInteractionFrame : public WindowImpl {
public:
    // config: the routing's switches and exclusions (it outlives the hub). The clock times the copy chord,
    // the double Ctrl and the statistics broadcasts.
    explicit CInteractionFrame(const ConfigManager& config, const base::SteadyClock& clock = base::SystemSteadyClock());
    ~CInteractionFrame() override;

    // Takes the program's window role at WM_CREATE (or is not created) and hands each hook event
    // (input/hooks/hook_messages.h) to its handler; a handler that throws is logged and the message counts
    // as handled (WM_CREATE as failed).
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Wiring (start-up, before Create; tests): the program's state and where the input goes (they outlive
    // the hub).
    void SetHost(InteractionHubHost* host) { host_ = host; }
    void Connect(const HubInputs& inputs) { inputs_ = inputs; }
    // A text-selection message is on its way to this window: set by the input hooks (and the copy chord)
    // when they post one, cleared here when it arrives.
    std::atomic<bool>& SelectionPending() { return selectionPending_; }
    // The plain moves the input hooks' move messages carry (the hooks add, this window takes).
    PointerMoveQueue& MoveQueue() { return moveQueue_; }

    // Creates the hub window unless it exists and hides it; false when it cannot be created.
    bool Create();
    // The main window's teardown.
    void DestroyWindows();

    const HubInputRouter& Router() const { return router_; }

protected:
    // Virtual so that a test sees which message reaches which handler.
    virtual bool SetRole(HWND window, WindowRole role);
    virtual LRESULT OnMouseEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnKeyboardEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnTextSelected(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnGesturePhase(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }

private:
    enum class Input : unsigned { Spotlight, KeyEcho, SelectionToolbar, Gesture, Count };
    // The input, or null after logging once that the program has none.
    template <typename Interface>
    Interface* Connected(Interface* input, Input which);
    InputStatsSink& Stats();
    // The routing switches of the current configuration (read again when it changed).
    const RoutingSwitches& Switches();
    // The blocking conditions and the features' state, as every event needs them.
    RoutingScene ReadScene() const;
    void ApplyBroadcast(StatsBroadcast broadcast);
    void ShowSpotlight(POINT point);
    // One move message: the report of plain moves it carries.
    void RoutePointerMoves(POINT point);

    FeatureGuard guard_{"Hub"};  // logs the failures of its handlers
    InteractionHubHost* host_ = nullptr;
    HubInputs inputs_;
    const ConfigManager& config_;
    const base::SteadyClock& clock_;
    unsigned missingLogged_ = 0;  // one bit per Input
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
