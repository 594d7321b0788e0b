#pragma once
// The page of the screen-edge triggers (the configuration section "screen_edge"): the monitor picture
// and the chips of the eight zones on the left, the picked zone's switch and actions on the right.

#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

// The title key of a zone: "settings.edge.<zone>", with "_edge" after an edge's name.
std::string EdgeLabelKey(const std::string& zone);

// A zone's one-line summary: the titles of its actions other than "none" joined by " / ", or the text of
// "settings.edge.action_none" when it is off or has none.
std::string EdgeZoneSummary(const Page& page, const std::string& zone);

// Picks the zone (in the Draft's view state) and asks for a rebuild.
void SelectEdgeZone(const Page& page, const std::string& zone);

void BuildScreenEdge(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
