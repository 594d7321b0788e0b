#pragma once
// One monitor of a machine in its desktop pixel coordinates; the JSON form in which display lists
// travel in "hello" messages and the settings snapshot, the text form of an announcement entry, and
// the geometry of the outer edges through which the pointer leaves and enters a machine.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/util/screen_geometry.h"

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
// The same without throwing: false (and `out` untouched) where DisplaysFromJson throws.
bool ReadDisplays(const nlohmann::json& value, std::vector<DisplayInfo>& out) noexcept;

// "id,x,y,width,height,1|0": the value of one display entry in an announcement.
std::string DisplayTxt(const DisplayInfo& display);
// The text form back: six fields split at the first five commas (the id must not hold one), numbers
// as in DisplaysFromJson's clamping, primary when the last field is "1". False when malformed.
bool ParseDisplayTxt(std::string_view text, DisplayInfo& out);

// The first outer edge bit (1 left, 2 right, 4 top, 8 bottom) among `edges` that the point lies on,
// checked display by display in list order; an edge another display adjoins at that point does not
// count. A point on a display lies only on that display's own edges; a point beyond a side counts
// only when it is on no display. 0 when none.
int OuterEdgeAt(const std::vector<DisplayInfo>& displays, ScreenPoint point, int edges);

// Where the pointer enters through `edge`: the position `ratio` (0..65535) along the rectangle
// (originX, originY, width, height), moved one pixel inside the nearest display's outer edge of that
// side and away from its corners; the provisional point itself when no display has such an edge.
ScreenPoint PlaceOnEdge(const std::vector<DisplayInfo>& displays, int edge, std::int32_t ratio, std::int32_t originX,
                        std::int32_t originY, std::int32_t width, std::int32_t height);

// The fallback list when the system reports no monitor: the virtual screen as one display.
std::vector<DisplayInfo> FallbackDisplays(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

}  // namespace quorv
