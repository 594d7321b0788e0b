#pragma once
// Which features react to each hook event, decided from plain values: the hub's window code reads the
// switches, the blocking conditions and the feature windows' state, hands them in with the event and its
// tick, and carries out the calls that come back. The router keeps the key state between events: the keys
// that are down, the double Ctrl press (two lone Ctrl releases less than 300 ms apart shows the spotlight)
// and the double Ctrl+C (two C presses at most 500 ms apart with Ctrl held and no Alt or Windows key; the
// release of the second C asks for the selection toolbar). Statistics counts go straight to the sink.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "app/config/sections/find_mouse_config.h"
#include "app/config/sections/key_echo_config.h"
#include "app/config/sections/switch_sections.h"
#include "overlays/hub/input_stats_routing.h"

namespace quorv {

// The configuration switches of the routing (code defaults for a missing or non-boolean value).
struct RoutingSwitches {
    bool statsEnabled = InputStatsConfig::kEnabled.fallback;
    bool keyEcho = KeyEchoConfig::kEnabled.fallback;
    bool keyEchoKeyboard = KeyEchoConfig::kShowKeyboard.fallback;
    bool keyEchoClicks = KeyEchoConfig::kShowMouseClick.fallback;
    bool keyEchoMoves = KeyEchoConfig::kShowMouseMove.fallback;
    bool findMouse = FindMouseConfig::kEnabled.fallback;
    bool findMouseCtrl = FindMouseConfig::kCtrl.fallback;
    bool findMouseShake = FindMouseConfig::kShake.fallback;
    bool doubleCtrlC = SelectionToolbarConfig::kDoubleCtrlC.fallback;

    // With the sections' schema defaults for missing or mistyped values; never throws.
    static RoutingSwitches FromConfig(const nlohmann::json& config);
};

// What the hub read of the program and the desktop for one event.
struct RoutingScene {
    std::uint64_t nowMs = 0;
    bool paused = false;          // the program is paused
    bool excluded = false;        // the foreground window (keys) or the window under the point (mouse) is excluded
    bool screenshotBusy = false;  // a screenshot capture is active
    bool selectionPending = false;
    bool modifierHeld = false;  // Ctrl, Alt or a Windows key is held (keys only)
    bool toolbarShown = false;  // the selection toolbar exists and is shown
    bool pointInToolbar = false;
    bool findMouseShown = false;
    bool findMouseClosing = false;
    bool longCaptureCapturing = false;  // the long screenshot is in its capturing state
    bool pointOnLongCapture = false;    // the root window under the point is the long screenshot's own
};

// The calls to make for one event, in the order the hub makes them.
struct RoutingCalls {
    bool closeToolbar = false;
    bool finishLongCapture = false;
    StatsBroadcast statsBroadcast = StatsBroadcast::None;
    bool closeFindMouse = false;
    bool showFindMouse = false;     // at the cursor, not held
    bool followCursor = false;      // the spotlight follows the event point
    bool trackShake = false;        // the event point goes to the shake detection
    bool keyEcho = false;           // the event goes to key echo
    bool requestSelection = false;  // set the selection-pending flag and post the selection message at the cursor

    friend bool operator==(const RoutingCalls&, const RoutingCalls&) = default;
};

class HubInputRouter {
public:
    static constexpr std::uint64_t kDoubleCtrlMs = 300;  // releases less than this apart
    static constexpr std::uint64_t kCopyChordMs = 500;   // C presses at most this apart

    // Key messages with the hook's packed key; other messages give no calls.
    RoutingCalls OnKey(unsigned message, std::uintptr_t packedKey, const RoutingScene& scene,
                       const RoutingSwitches& switches, InputStatsSink& sink);
    // Mouse messages with their screen point (a move as a report of that one move).
    RoutingCalls OnMouse(unsigned message, int x, int y, const RoutingScene& scene, const RoutingSwitches& switches,
                         InputStatsSink& sink);
    // One report of plain moves (every move since the report before, in order): the statistics count each
    // of them, the shake test gets each of them (trackShake); key echo and the spotlight follow the last.
    RoutingCalls OnPointerMoves(const PointerMoves& moves, const RoutingScene& scene, const RoutingSwitches& switches,
                                InputStatsSink& sink);
    // Whether a snapshot request goes out now: never while the statistics page is hidden, else one per
    // 500 ms unless forced.
    bool AdmitSnapshotRequest(bool statsPageShown, std::uint64_t nowMs, bool force);

    bool IsKeyDown(std::uint32_t virtualKey) const { return stats_.IsKeyDown(virtualKey); }
    bool CtrlDown() const { return ctrlDown_; }
    bool CopyChordArmed() const { return copyChordArmed_; }

private:
    void TrackCopyKey(std::uint32_t vk, bool repeat, const RoutingScene& scene, const RoutingSwitches& switches);
    void TrackCtrlDown(std::uint32_t vk);
    bool CtrlReleased(const RoutingScene& scene, const RoutingSwitches& switches);

    InputStatsRouter stats_;
    StatsBroadcastThrottle throttle_;
    bool ctrlDown_ = false;
    bool keyDuringCtrl_ = false;
    std::uint64_t lastCtrlReleaseMs_ = 0;  // 0: no release counts
    std::uint64_t lastCopyKeyMs_ = 0;      // 0: no C press counts
    bool copyChordArmed_ = false;
};

}  // namespace quorv
