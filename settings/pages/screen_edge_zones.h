#pragma once
// The eight screen zones of the edge triggers (four edges, four corners) and the drawn monitor on which
// the user picks one. The picked zone lives in the Draft's view state under "edge_zone".

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "lumo/core/geometry.h"
#include "settings/framework/draft.h"

namespace lumo {
class Widget;
}

namespace quorv::settings {

// The zones in picture and list order; a name holding "_" is a corner.
inline const std::array<std::string, 8> kEdgeZoneNames = {"top",      "right",     "bottom",      "left",
                                                          "top_left", "top_right", "bottom_left", "bottom_right"};

// The Draft's view-state key of the picked zone.
inline constexpr const char* kEdgeZoneKey = "edge_zone";

bool IsCornerZone(const std::string& zone);
// "/screen_edge/corners/<name>" for a corner, "/screen_edge/edges/<name>" for an edge.
std::string EdgeZonePointer(const std::string& zone);
// Whether text is one of the eight zone names.
bool IsEdgeZone(const std::string& text);

// The hit rectangle of zone index in a monitor picture width x height: a 16:9 screen centred at the
// top (it fits both the width less 36 and the height less the stand's 55); the edge bands lie 10 to 28
// inside their edge and stop 38 short of the corners, the corner squares 10 to 28 inside their corner.
lumo::Rect MonitorZoneRect(float width, float height, std::size_t index);

// The monitor picture, 310 high: a marker per zone (accent when picked, light violet when on, grey when
// off); a primary press on a zone's rectangle picks it and posts "refresh_native".
std::shared_ptr<lumo::Widget> MakeMonitor(const Page& page);

}  // namespace quorv::settings
