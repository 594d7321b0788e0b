#include "devices/display_info.h"

#include <algorithm>

namespace quorv {

namespace {

constexpr std::int64_t kCoordinateLimit = 1000000;
constexpr std::int64_t kSizeLimit = 65535;

std::int32_t ClampedInt(const nlohmann::json& object, const char* key, std::int64_t fallback, std::int64_t low,
                        std::int64_t high) {
    const std::int64_t value = object.value(key, fallback);
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

}  // namespace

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
        display.id = element.value("id", std::string());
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

std::vector<DisplayInfo> FallbackDisplays(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return {DisplayInfo{"DISPLAY", x, y, std::max(width, 1), std::max(height, 1), true}};
}

}  // namespace quorv
