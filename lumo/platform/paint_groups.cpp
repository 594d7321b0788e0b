#include "lumo/platform/paint_groups.h"

#include <algorithm>
#include <iterator>

namespace lumo {
namespace {

bool boxesOverlap(const PixelBox& a, const PixelBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PixelBox unitedBox(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

std::vector<PaintGroup> groupApartBoxes(const std::vector<PixelBox>& boxes) {
    std::vector<PaintGroup> groups;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].empty())
            continue;
        PaintGroup joined{boxes[i], {i}};
        // Each absorbed group widens the region, which may then reach groups it missed before.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = groups.begin(); it != groups.end();) {
                if (!boxesOverlap(it->region, joined.region)) {
                    ++it;
                    continue;
                }
                joined.region = unitedBox(joined.region, it->region);
                joined.members.insert(joined.members.end(), it->members.begin(), it->members.end());
                it = groups.erase(it);
                grew = true;
            }
        }
        std::sort(joined.members.begin(), joined.members.end());
        groups.push_back(std::move(joined));
    }
    std::sort(groups.begin(), groups.end(),
              [](const PaintGroup& a, const PaintGroup& b) { return a.members.front() < b.members.front(); });
    return groups;
}

}  // namespace lumo
