#include "devices/display_info.h"

#include <algorithm>
#include <limits>

#include "app/util/json_integer.h"
#include "devices/device_text.h"
#include "devices/peer_text.h"

namespace quorv {

namespace {

constexpr std::int64_t kCoordinateLimit = 1000000;
constexpr std::int64_t kSizeLimit = 65535;

std::int32_t ClampedInt(const nlohmann::json& object, const char* key, std::int64_t fallback, std::int64_t low,
                        std::int64_t high) {
    return static_cast<std::int32_t>(ClampedIntegerMember(object, key, fallback, low, high));
}

// The range of a display along an edge: rows for left and right, columns for top and bottom.
struct Span {
    std::int64_t first;
    std::int64_t last;
};

bool IsVerticalEdge(int edge) {
    return edge == kEdgeLeft || edge == kEdgeRight;
}

Span SpanAlong(const DisplayInfo& display, int edge) {
    return IsVerticalEdge(edge) ? Span{display.y, std::int64_t{display.y} + display.height - 1}
                                : Span{display.x, std::int64_t{display.x} + display.width - 1};
}

bool Covers(const DisplayInfo& display, int edge, std::int64_t along) {
    const Span span = SpanAlong(display, edge);
    return along >= span.first && along <= span.last;
}

// Another display lies right beyond this display's edge `edge` at the position `along`.
bool Adjoined(const std::vector<DisplayInfo>& displays, const DisplayInfo& self, int edge, std::int64_t along) {
    for (const DisplayInfo& other : displays) {
        if (&other == &self || !Covers(other, edge, along))
            continue;
        const std::int64_t otherX = other.x, otherY = other.y;
        const bool adjoins = (edge == kEdgeLeft && otherX + other.width == self.x) ||
                             (edge == kEdgeRight && otherX == std::int64_t{self.x} + self.width) ||
                             (edge == kEdgeTop && otherY + other.height == self.y) ||
                             (edge == kEdgeBottom && otherY == std::int64_t{self.y} + self.height);
        if (adjoins)
            return true;
    }
    return false;
}

bool Contains(const DisplayInfo& display, ScreenPoint point) {
    return point.x >= display.x && point.x < std::int64_t{display.x} + display.width && point.y >= display.y &&
           point.y < std::int64_t{display.y} + display.height;
}

// The point lies on the display's edge `edge`: on its outermost column or row when the point is on
// that display, or beyond that side when the point is on no display at all (`onAnyDisplay` false).
bool OnEdge(const DisplayInfo& display, int edge, ScreenPoint point, bool onAnyDisplay) {
    const std::int64_t right = std::int64_t{display.x} + display.width - 1;
    const std::int64_t bottom = std::int64_t{display.y} + display.height - 1;
    if (Contains(display, point)) {
        switch (edge) {
            case kEdgeLeft:
                return point.x == display.x;
            case kEdgeRight:
                return point.x == right;
            case kEdgeTop:
                return point.y == display.y;
            default:
                return point.y == bottom;
        }
    }
    if (onAnyDisplay)
        return false;
    switch (edge) {
        case kEdgeLeft:
            return point.x <= display.x;
        case kEdgeRight:
            return point.x >= right;
        case kEdgeTop:
            return point.y <= display.y;
        default:
            return point.y >= bottom;
    }
}

std::int64_t AlongOf(ScreenPoint point, int edge) {
    return IsVerticalEdge(edge) ? point.y : point.x;
}

// A whole decimal number of 32 bits (an optional "-", then digits) ended by a comma at `at`, which
// then moves past the comma.
bool ReadNumberField(const char*& at, const char* end, std::int32_t& out) {
    const bool negative = at != end && *at == '-';
    const char* digit = negative ? at + 1 : at;
    const char* const first = digit;
    std::int64_t magnitude = 0;
    for (; digit != end && *digit >= '0' && *digit <= '9'; ++digit) {
        magnitude = magnitude * 10 + (*digit - '0');
        if (magnitude > std::int64_t{1} << 31)
            return false;
    }
    if (digit == first || digit == end || *digit != ',')
        return false;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    at = digit + 1;
    return true;
}

}  // namespace

std::string DisplayTxt(const DisplayInfo& display) {
    return display.id + "," + std::to_string(display.x) + "," + std::to_string(display.y) + "," +
           std::to_string(display.width) + "," + std::to_string(display.height) + "," + (display.primary ? "1" : "0");
}

bool ParseDisplayTxt(std::string_view text, DisplayInfo& out) {
    // One pass: the id up to the first comma, four whole numbers each ended by a comma, the rest.
    const std::size_t idEnd = text.find(',');
    if (idEnd == std::string_view::npos)
        return false;
    const char* at = text.data() + idEnd + 1;
    const char* const end = text.data() + text.size();
    std::int32_t numbers[4] = {};
    for (std::int32_t& number : numbers) {
        if (!ReadNumberField(at, end, number))
            return false;
    }
    out.id = CleanPeerText(text.substr(0, idEnd), kMaxDisplayIdBytes);
    out.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(numbers[0], -kCoordinateLimit, kCoordinateLimit));
    out.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(numbers[1], -kCoordinateLimit, kCoordinateLimit));
    out.width = static_cast<std::int32_t>(std::clamp<std::int64_t>(numbers[2], 1, kSizeLimit));
    out.height = static_cast<std::int32_t>(std::clamp<std::int64_t>(numbers[3], 1, kSizeLimit));
    out.primary = std::string_view(at, static_cast<std::size_t>(end - at)) == "1";
    return true;
}

int OuterEdgeAt(const std::vector<DisplayInfo>& displays, ScreenPoint point, int edges) {
    const bool onAnyDisplay = std::any_of(displays.begin(), displays.end(),
                                          [&](const DisplayInfo& display) { return Contains(display, point); });
    for (const DisplayInfo& display : displays) {
        for (const int edge : {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom}) {
            if ((edges & edge) == 0 || !OnEdge(display, edge, point, onAnyDisplay))
                continue;
            const std::int64_t along = AlongOf(point, edge);
            if (Covers(display, edge, along) && !Adjoined(displays, display, edge, along))
                return edge;
        }
    }
    return 0;
}

ScreenPoint PlaceOnEdge(const std::vector<DisplayInfo>& displays, int edge, std::int32_t ratio, std::int32_t originX,
                        std::int32_t originY, std::int32_t width, std::int32_t height) {
    const std::int64_t r = std::clamp(ratio, 0, 65535);
    const std::int64_t px = originX + (std::max<std::int64_t>(width, 1) - 1) * r / 65535;
    const std::int64_t py = originY + (std::max<std::int64_t>(height, 1) - 1) * r / 65535;
    const auto provisional = ScreenPoint{static_cast<std::int32_t>(std::clamp<std::int64_t>(px, INT32_MIN, INT32_MAX)),
                                         static_cast<std::int32_t>(std::clamp<std::int64_t>(py, INT32_MIN, INT32_MAX))};
    if (edge != kEdgeLeft && edge != kEdgeRight && edge != kEdgeTop && edge != kEdgeBottom)
        return provisional;
    const std::int64_t along = IsVerticalEdge(edge) ? py : px;

    const DisplayInfo* winner = nullptr;
    std::int64_t best = 0;
    for (const DisplayInfo& display : displays) {
        const Span span = SpanAlong(display, edge);
        const std::int64_t clamped = std::clamp(along, span.first, span.last);
        ScreenPoint probe;
        const auto across =
            static_cast<std::int32_t>(edge == kEdgeLeft    ? display.x
                                      : edge == kEdgeRight ? std::int64_t{display.x} + display.width - 1
                                      : edge == kEdgeTop   ? display.y
                                                           : std::int64_t{display.y} + display.height - 1);
        if (IsVerticalEdge(edge))
            probe = {across, static_cast<std::int32_t>(clamped)};
        else
            probe = {static_cast<std::int32_t>(clamped), across};
        if (OuterEdgeAt(displays, probe, edge) != edge)
            continue;
        const std::int64_t distance = along < span.first  ? span.first - along
                                      : along > span.last ? along - span.last
                                                          : 0;
        if (!winner || distance < best) {
            winner = &display;
            best = distance;
        }
    }
    if (!winner)
        return provisional;

    const Span span = SpanAlong(*winner, edge);
    const std::int64_t size = span.last - span.first + 1;
    const std::int64_t placedAlong =
        size <= 2 ? std::clamp(along, span.first, span.last) : std::clamp(along, span.first + 1, span.last - 1);
    std::int64_t placedAcross = 0;
    switch (edge) {
        case kEdgeLeft:
            placedAcross = winner->width <= 1 ? winner->x : std::int64_t{winner->x} + 1;
            break;
        case kEdgeRight:
            placedAcross = winner->width <= 2 ? winner->x : std::int64_t{winner->x} + winner->width - 2;
            break;
        case kEdgeTop:
            placedAcross = winner->height <= 1 ? winner->y : std::int64_t{winner->y} + 1;
            break;
        default:
            placedAcross = winner->height <= 2 ? winner->y : std::int64_t{winner->y} + winner->height - 2;
            break;
    }
    if (IsVerticalEdge(edge))
        return {static_cast<std::int32_t>(placedAcross), static_cast<std::int32_t>(placedAlong)};
    return {static_cast<std::int32_t>(placedAlong), static_cast<std::int32_t>(placedAcross)};
}

nlohmann::json DisplaysToJson(const std::vector<DisplayInfo>& displays) {
    nlohmann::json list = nlohmann::json::array();
    for (const DisplayInfo& display : displays) {
        list.push_back({{"id", display.id},
                        {"x", display.x},
                        {"y", display.y},
                        {"width", display.width},
                        {"height", display.height},
                        {"primary", display.primary}});
    }
    return list;
}

std::vector<DisplayInfo> DisplaysFromJson(const nlohmann::json& value) {
    std::vector<DisplayInfo> displays;
    if (!value.is_array())
        return displays;
    for (const nlohmann::json& element : value) {
        if (!element.is_object() || displays.size() >= kMaxReceivedDisplays)
            continue;
        DisplayInfo display;
        display.id = CleanPeerText(element.value("id", std::string()), kMaxDisplayIdBytes);
        display.x = ClampedInt(element, "x", 0, -kCoordinateLimit, kCoordinateLimit);
        display.y = ClampedInt(element, "y", 0, -kCoordinateLimit, kCoordinateLimit);
        display.width = ClampedInt(element, "width", 1, 1, kSizeLimit);
        display.height = ClampedInt(element, "height", 1, 1, kSizeLimit);
        display.primary = element.value("primary", false);
        if (!display.id.empty())
            displays.push_back(std::move(display));
    }
    return displays;
}

bool ReadDisplays(const nlohmann::json& value, std::vector<DisplayInfo>& out) noexcept {
    try {
        out = DisplaysFromJson(value);
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<DisplayInfo> FallbackDisplays(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return {DisplayInfo{"DISPLAY", x, y, std::max(width, 1), std::max(height, 1), true}};
}

}  // namespace quorv
