#include "input/triggers/edge_trigger_state.h"

#include "app/config/config_schema.h"
#include "app/config/config_sections.h"
#include "app/config/sections/switch_sections.h"

namespace quorv {
namespace {

using nlohmann::json;

enum class Band { Top, Bottom, Left, Right };
constexpr Band kBandOrder[] = {Band::Top, Band::Bottom, Band::Left, Band::Right};

const char* BandName(Band band) {
    switch (band) {
        case Band::Top:
            return "top";
        case Band::Bottom:
            return "bottom";
        case Band::Left:
            return "left";
        case Band::Right:
            return "right";
    }
    return "";
}

struct Bands {
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;

    bool Holds(Band band) const {
        switch (band) {
            case Band::Top:
                return top;
            case Band::Bottom:
                return bottom;
            case Band::Left:
                return left;
            case Band::Right:
                return right;
        }
        return false;
    }
};

Bands BandsAt(ScreenPoint p, const ScreenRect& r) {
    return {p.y <= r.top + kEdgeBand, p.y >= r.bottom - kEdgeBand, p.x <= r.left + kEdgeBand,
            p.x >= r.right - kEdgeBand};
}

const char* CornerAt(const Bands& bands) {
    if (bands.left && bands.top) {
        return "top_left";
    }
    if (bands.right && bands.top) {
        return "top_right";
    }
    if (bands.left && bands.bottom) {
        return "bottom_left";
    }
    if (bands.right && bands.bottom) {
        return "bottom_right";
    }
    return nullptr;
}

// entries[name], or an empty object when absent (entries is an object).
const json& EntryOf(const json& entries, const char* name) {
    static const json empty = json::object();
    auto it = entries.find(name);
    return it == entries.end() ? empty : *it;
}

bool IsBoundName(const json& value) {
    if (!value.is_string()) {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text != "none";
}

// The entry's "enabled" is the boolean true (false when absent; another type throws).
bool EntryEnabled(const json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    auto it = entry.find("enabled");
    return it != entry.end() && it->get<bool>();
}

}  // namespace

void EdgeTriggerState::RefreshConfig() {
    std::shared_ptr<const json> current = system_.ConfigSnapshot();
    if (current == snapshot) {
        return;
    }
    snapshot = current;
    json section = json::object();
    if (current) {
        if (auto it = current->find(kScreenEdgeSection); it != current->end()) {
            section = *it;
        }
    }
    // The switch never throws (a value of another type reads as its default). Bindings of another type
    // throw from here on; the snapshot is already remembered, so the values read before stay in use until
    // the configuration changes again.
    const bool newEnabled = current ? SectionReader(*current, ScreenEdgeConfig::kSection)(ScreenEdgeConfig::kEnabled)
                                    : ScreenEdgeConfig::kEnabled.fallback;
    json newEdges = json::object();
    json newCorners = json::object();
    if (auto it = section.find("edges"); it != section.end()) {
        newEdges = it->get<json::object_t>();
    }
    if (auto it = section.find("corners"); it != section.end()) {
        newCorners = it->get<json::object_t>();
    }
    enabled = newEnabled;
    edges = std::move(newEdges);
    corners = std::move(newCorners);
    cornersOn = false;
    for (const json& entry : corners) {
        if (!entry.is_object()) {
            continue;
        }
        // An "enabled" of another type throws when the corner is entered, as before: it counts as on here.
        const auto it = entry.find("enabled");
        cornersOn = cornersOn || (it != entry.end() && !(it->is_boolean() && !it->get<bool>()));
    }
}

bool EdgeTriggerState::MonitorStale(ScreenPoint p) const {
    const bool inside = p.x >= monitorRect.left && p.x < monitorRect.right && p.y >= monitorRect.top &&
                        p.y < monitorRect.bottom;
    const Bands bands = BandsAt(p, monitorRect);
    return !inside || bands.top || bands.bottom || bands.left || bands.right;
}

void EdgeTriggerState::RefreshMonitor(ScreenPoint point, bool reread) {
    void* nearest = system_.MonitorFromPoint(point);
    if (nearest != nullptr && nearest == monitor && !reread) {
        return;
    }
    std::optional<ScreenRect> rect;
    if (nearest != nullptr) {
        rect = system_.MonitorRect(nearest);
    }
    if (rect) {
        monitor = nearest;
        monitorRect = *rect;
    } else {
        // Asked again at the next event.
        monitorRect = system_.MonitorRectAt(point);
    }
}

bool EdgeTriggerState::OnMouse(const MouseEvent& event) {
    if (event.message != MouseMessage::Wheel && event.message != MouseMessage::MiddleDown &&
        event.message != MouseMessage::Move) {
        return false;
    }
    RefreshConfig();
    if (!enabled) {
        return false;
    }
    if (event.message == MouseMessage::Move && !cornersOn && !latched) {
        return false;  // no corner to enter or leave
    }
    const bool expired = monitor == nullptr || event.timeMs - monitorTime >= kMonitorRecheckMs;
    if (expired || event.message != MouseMessage::Move || MonitorStale(event.point)) {
        RefreshMonitor(event.point, expired);
        if (expired) {
            monitorTime = event.timeMs;
        }
    }
    const Bands bands = BandsAt(event.point, monitorRect);
    const DeferredActionPoster post = [this](const std::string& text) { return system_.PostDeferredAction(text); };

    switch (event.message) {
        case MouseMessage::Wheel:
            // Only the first band is tried, in a corner too.
            for (Band band : kBandOrder) {
                if (bands.Holds(band)) {
                    return RunEdgeScroll(event.wheelDelta, EntryOf(edges, BandName(band)), post);
                }
            }
            return false;
        case MouseMessage::MiddleDown:
            for (Band band : kBandOrder) {
                if (bands.Holds(band) && RunEdgeClick(EntryOf(edges, BandName(band)), post)) {
                    return true;
                }
            }
            return false;
        case MouseMessage::Move:
            OnCornerMove(event);
            return false;
        default:
            return false;
    }
}

bool EdgeTriggerState::OnCornerMove(const MouseEvent& event) {
    const ScreenPoint p = event.point;
    const char* corner = CornerAt(BandsAt(p, monitorRect));
    if (latched) {
        const long long dx = static_cast<long long>(p.x) - latchPoint.x;
        const long long dy = static_cast<long long>(p.y) - latchPoint.y;
        if (corner == nullptr &&
            dx * dx + dy * dy >= static_cast<long long>(kCornerRearmDistance) * kCornerRearmDistance) {
            latched = false;
        }
        return false;
    }
    if (corner == nullptr) {
        return false;
    }
    const json& entry = EntryOf(corners, corner);
    if (!EntryEnabled(entry)) {
        return false;
    }
    json action;
    if (auto it = entry.find("action"); it != entry.end()) {
        action = *it;
    }
    const std::uint64_t now = event.timeMs;
    if (lastFireTime != 0 && now - lastFireTime < kCornerDebounceMs) {
        latched = true;
        latchPoint = p;
        return false;
    }
    if (IsBoundName(action) && system_.PostDeferredAction(action.get<std::string>())) {
        latched = true;
        latchPoint = p;
        lastFireTime = now;
        return true;
    }
    return false;
}

bool BindingHasAction(const json& binding) {
    if (binding.is_string()) {
        return IsBoundName(binding);
    }
    if (binding.is_array()) {
        for (const json& element : binding) {
            if (IsBoundName(element)) {
                return true;
            }
        }
    }
    return false;
}

void RunBinding(const json& binding, const DeferredActionPoster& post) {
    if (binding.is_string()) {
        post(binding.get<std::string>());
        return;
    }
    if (binding.is_array()) {
        // The unbound names go too; running them does nothing.
        for (const json& element : binding) {
            if (element.is_string()) {
                post(element.get<std::string>());
            }
        }
    }
}

bool RunEdgeScroll(int delta, const json& entry, const DeferredActionPoster& post) {
    if (!EntryEnabled(entry)) {
        return false;
    }
    json binding;
    if (auto it = entry.find(delta > 0 ? "scroll_up" : "scroll_down"); it != entry.end()) {
        binding = *it;
    }
    if (!BindingHasAction(binding)) {
        return false;
    }
    RunBinding(binding, post);
    return true;
}

bool RunEdgeClick(const json& entry, const DeferredActionPoster& post) {
    if (!EntryEnabled(entry)) {
        return false;
    }
    auto it = entry.find("click");
    if (it == entry.end() || !BindingHasAction(*it)) {
        return false;
    }
    RunBinding(*it, post);
    return true;
}

}  // namespace quorv
