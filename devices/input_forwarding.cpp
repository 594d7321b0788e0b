#include "devices/input_forwarding.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "app/util/json_integer.h"
#include "devices/device_text.h"

namespace quorv {

std::uint32_t KeyIdOf(const HeldKey& key) {
    if (key.scanCode != 0)
        return (static_cast<std::uint32_t>(key.extended) << 16) | key.scanCode;
    return key.virtualKey + 0x20000u;
}

int OppositeEdge(int edge) {
    switch (edge) {
        case kEdgeLeft:
            return kEdgeRight;
        case kEdgeRight:
            return kEdgeLeft;
        case kEdgeTop:
            return kEdgeBottom;
        default:
            return kEdgeTop;
    }
}

std::int32_t EdgeRatio(std::int32_t coordinate, std::int32_t origin, std::int32_t size) {
    const std::int64_t span = std::max<std::int64_t>(static_cast<std::int64_t>(size) - 1, 1);
    const std::int64_t ratio = (static_cast<std::int64_t>(coordinate) - origin) * 65535 / span;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ratio, 0, 65535));
}

std::int32_t RatioAlongEdge(int edge, ScreenPoint point, const InjectionScreen& screen) {
    if (edge == kEdgeTop || edge == kEdgeBottom)
        return EdgeRatio(point.x, screen.x, screen.width);
    return EdgeRatio(point.y, screen.y, screen.height);
}

bool PointerNeedsPlacing(bool displayLagsInjectedMoves, ScreenPoint reported, ScreenPoint target) {
    return displayLagsInjectedMoves || reported != target;
}

ScreenPoint ParkPoint(const InjectionScreen& screen) {
    return {screen.x + std::max(screen.width, 1) / 2, screen.y + std::max(screen.height, 1) / 2};
}

ScreenPoint NextParkPoint(const InjectionScreen& screen, ScreenPoint current) {
    const ScreenPoint centre = ParkPoint(screen);
    if (current.x != centre.x || current.y != centre.y || screen.width < 2)
        return centre;
    return {centre.x - 1, centre.y};
}

void SeenPointerPositions::Note(ScreenPoint point, std::uint64_t timeMs) {
    entries_[next_] = {point, timeMs};
    next_ = (next_ + 1) % entries_.size();
    count_ = std::min(count_ + 1, entries_.size());
}

bool SeenPointerPositions::Contains(ScreenPoint point, std::uint64_t timeMs) const {
    for (std::size_t i = 0; i < count_; ++i) {
        const Entry& entry = entries_[i];
        // A clock that went back counts as no time passed.
        if (entry.point == point && (timeMs < entry.timeMs || timeMs - entry.timeMs <= kWindowMs))
            return true;
    }
    return false;
}

nlohmann::json KeysToJson(const HeldKeys& keys) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, key] : keys)
        list.push_back({{"vk", key.virtualKey}, {"scan", key.scanCode}, {"extended", key.extended}});
    return list;
}

std::uint32_t UnsignedMember(const nlohmann::json& message, const char* name, std::uint32_t fallback,
                             std::uint32_t limit) {
    const auto found = message.find(name);
    const std::optional<std::uint32_t> value =
        found == message.end() ? std::nullopt : JsonInteger<std::uint32_t>(*found);
    return value && *value <= limit ? *value : fallback;
}

std::int32_t SignedMember(const nlohmann::json& message, const char* name, std::int32_t fallback) {
    const auto found = message.find(name);
    if (found == message.end())
        return fallback;
    return ClampedJsonInteger(*found, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max())
        .value_or(fallback);
}

std::optional<HeldKey> KeyFromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    const auto extended = value.find("extended");
    if (extended != value.end() && !extended->is_boolean())
        return std::nullopt;
    HeldKey key;
    key.virtualKey = static_cast<std::uint16_t>(UnsignedMember(value, "vk", 0, 0xFFFF));
    key.scanCode = static_cast<std::uint16_t>(UnsignedMember(value, "scan", 0, 0xFFFF));
    key.extended = extended != value.end() && extended->get<bool>();
    if (key.virtualKey == 0 && key.scanCode == 0)
        return std::nullopt;
    return key;
}

HeldKeys KeysFromJson(const nlohmann::json& value) {
    HeldKeys keys;
    if (!value.is_array())
        return keys;
    for (const nlohmann::json& entry : value) {
        if (const auto key = KeyFromJson(entry))
            keys[KeyIdOf(*key)] = *key;
    }
    return keys;
}

nlohmann::json MouseRecord(const MouseEvent& event, ScreenPoint park) {
    nlohmann::json record = {{"type", "mouse"}, {"message", event.systemMessage}};
    switch (event.systemMessage) {
        case kMsgMouseMove:
            record["dx"] = static_cast<std::int64_t>(event.point.x) - park.x;
            record["dy"] = static_cast<std::int64_t>(event.point.y) - park.y;
            break;
        case kMsgMouseWheel:
        case kMsgMouseHWheel:
            record["data"] = static_cast<std::int16_t>(static_cast<std::uint16_t>(event.mouseData >> 16));
            break;
        case kMsgXButtonDown:
        case kMsgXButtonUp:
            record["data"] = static_cast<std::uint16_t>(event.mouseData >> 16);
            break;
        default:
            break;
    }
    return record;
}

std::optional<ButtonChange> RemoteButton(std::uint32_t message, std::int64_t data) {
    switch (message) {
        case kMsgLButtonDown:
            return ButtonChange{kButtonLeft, true};
        case kMsgLButtonUp:
            return ButtonChange{kButtonLeft, false};
        case kMsgRButtonDown:
            return ButtonChange{kButtonRight, true};
        case kMsgRButtonUp:
            return ButtonChange{kButtonRight, false};
        case kMsgMButtonDown:
            return ButtonChange{kButtonMiddle, true};
        case kMsgMButtonUp:
            return ButtonChange{kButtonMiddle, false};
        case kMsgXButtonDown:
        case kMsgXButtonUp:
            if (data != 1 && data != 2)
                return std::nullopt;
            return ButtonChange{data == 1 ? kButtonX1 : kButtonX2, message == kMsgXButtonDown};
        default:
            return std::nullopt;
    }
}

}  // namespace quorv
