#pragma once
// Screen-edge and corner triggers. The wheel turned on a monitor's edge runs that edge's scroll
// binding, a middle press on an edge its click binding, and moving the pointer into a corner runs the
// corner's action once per visit. Bindings never run on the hook thread: each action name is handed
// to the UI thread (PostDeferredAction, action_text.h).
//
// EdgeTriggerState decides from plain values; what it needs of the system (the configuration, the
// monitors, the post to the UI thread) comes through EdgeTriggerSystem, so tests replay recorded
// events against a fake desktop. The event's timeMs is the clock of the corner debounce.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/util/utils_window.h"
#include "input/events/mouse_event.h"

namespace quorv {

class ConfigManager;

// Edge band width: the left and top bands are kEdgeBand + 1 pixels wide (right and bottom of a
// monitor rectangle are exclusive), the right and bottom bands kEdgeBand.
inline constexpr int kEdgeBand = 5;
// A latched corner re-arms once the pointer is outside every corner and this far from the latch point.
inline constexpr int kCornerRearmDistance = 10;
// A corner entered this soon after the last firing latches without firing.
inline constexpr std::uint64_t kCornerDebounceMs = 200;
// Plain moves ask for the monitor under them only on an edge band or outside the monitor known; its
// rectangle is read again (a display change) by the first event this long after the last read.
inline constexpr std::uint64_t kMonitorRecheckMs = 1000;

class EdgeTriggerSystem {
public:
    virtual ~EdgeTriggerSystem() = default;

    // The current configuration snapshot; compared by identity to know when to re-read it.
    virtual std::shared_ptr<const nlohmann::json> ConfigSnapshot() = 0;
    // The monitor nearest to the point (an opaque handle).
    virtual void* MonitorFromPoint(ScreenPoint point) = 0;
    // The monitor's full rectangle (taskbar included); nothing when its information cannot be read.
    virtual std::optional<ScreenRect> MonitorRect(void* monitor) = 0;
    // The nearest monitor's rectangle, or the virtual screen when no monitor information is available.
    virtual ScreenRect MonitorRectAt(ScreenPoint point) = 0;
    // Hands one action text to the UI thread; false when it could not be posted.
    virtual bool PostDeferredAction(const std::string& text) = 0;
};

struct ActionTextEffects;
class UiPoster;

// The system of the running program: the configuration store, the real monitors and the UI thread `ui`
// reaches, which runs the action texts with actionTexts (the store, the effects and `ui` outlive the system).
std::unique_ptr<EdgeTriggerSystem> MakeProgramEdgeTriggerSystem(const ConfigManager& config,
                                                                const ActionTextEffects& actionTexts, UiPoster& ui);

class EdgeTriggerState {
public:
    explicit EdgeTriggerState(EdgeTriggerSystem& system) : system_(system) {}

    // True when a binding was handed on and the event is to be swallowed (wheel and middle press on
    // an edge). Corner moves run their action but are never swallowed. While no corner is switched on
    // (and none is latched), plain moves ask nothing of the monitors. A configuration section of the
    // wrong JSON type throws the JSON library's type error; the new snapshot is remembered first, so
    // the previous values stay in use until the next configuration change.
    bool OnMouse(const MouseEvent& event);

    bool latched = false;
    ScreenPoint latchPoint;
    std::uint64_t lastFireTime = 0;  // 0: never
    std::shared_ptr<const nlohmann::json> snapshot;
    nlohmann::json edges = nlohmann::json::object();
    nlohmann::json corners = nlohmann::json::object();
    bool enabled = true;
    bool cornersOn = false;  // a corner entry is (or may be) switched on
    void* monitor = nullptr;
    ScreenRect monitorRect;
    std::uint64_t monitorTime = 0;  // the event time of the last timed read of the rectangle

private:
    void RefreshConfig();
    // The nearest monitor; its rectangle is read when the monitor changed or `reread`.
    void RefreshMonitor(ScreenPoint point, bool reread);
    // Whether a move at the point must ask for its monitor: outside the known one or on an edge band.
    bool MonitorStale(ScreenPoint point) const;
    bool OnCornerMove(const MouseEvent& event);

    EdgeTriggerSystem& system_;
};

using DeferredActionPoster = std::function<bool(const std::string& text)>;

// An action name is bound when it is a non-empty string other than "none"; an array binding when at
// least one element is.
bool BindingHasAction(const nlohmann::json& binding);
// Hands a string binding, or every string element of an array binding in order, to post.
void RunBinding(const nlohmann::json& binding, const DeferredActionPoster& post);
// The edge entry's scroll_up (delta > 0) or scroll_down binding; true when it was bound and handed on.
bool RunEdgeScroll(int delta, const nlohmann::json& entry, const DeferredActionPoster& post);
// The edge entry's click binding; true when it was bound and handed on.
bool RunEdgeClick(const nlohmann::json& entry, const DeferredActionPoster& post);

}  // namespace quorv
