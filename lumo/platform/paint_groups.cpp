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

std::vector<PaintGroup> splitIntoRuns(const PaintGroup& group, const std::vector<PixelBox>& boxes,
                                      long long runPixels) {
    const std::vector<std::size_t>& members = group.members;
    const std::size_t count = members.size();
    if (count < 2 || count > 256)
        return {group};
    // best[j]: the least cost of drawing the first j members; start[j]: where the last of those runs starts.
    std::vector<long long> best(count + 1, 0);
    std::vector<std::size_t> start(count + 1, 0);
    for (std::size_t j = 1; j <= count; ++j) {
        PixelBox box = boxes[members[j - 1]];
        best[j] = -1;
        for (std::size_t i = j; i-- > 0;) {
            box = unitedBox(box, boxes[members[i]]);
            const long long cost = best[i] + box.area() + runPixels;
            if (best[j] < 0 || cost < best[j]) {
                best[j] = cost;
                start[j] = i;
            }
        }
    }
    std::vector<PaintGroup> runs;
    for (std::size_t end = count; end > 0; end = start[end]) {
        PaintGroup run{boxes[members[start[end]]], {}};
        for (std::size_t i = start[end]; i < end; ++i) {
            run.region = unitedBox(run.region, boxes[members[i]]);
            run.members.push_back(members[i]);
        }
        runs.push_back(std::move(run));
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

}  // namespace lumo
