#pragma once
// One monitor of a machine in its desktop pixel coordinates, and the JSON form in which display
// lists travel in "hello" messages and the settings snapshot.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorv {

struct DisplayInfo {
    std::string id;  // the monitor's device name; "DISPLAY" for the fallback entry
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    bool primary = false;

    bool operator==(const DisplayInfo&) const = default;
};

inline constexpr std::size_t kMaxReceivedDisplays = 32;

// One object {"id", "x", "y", "width", "height", "primary"} per display, in list order.
nlohmann::json DisplaysToJson(const std::vector<DisplayInfo>& displays);
// A received list: at most 32 objects; x and y clamped to -1000000..1000000, width and height to
// 1..65535; entries without an id dropped; anything but an array gives an empty list. A member of
// the wrong type throws the JSON library's type error.
std::vector<DisplayInfo> DisplaysFromJson(const nlohmann::json& value);

// The fallback list when the system reports no monitor: the virtual screen as one display.
std::vector<DisplayInfo> FallbackDisplays(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

}  // namespace quorv
