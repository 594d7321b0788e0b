#pragma once
// The paints drawn over a frame's base go to the renderer in groups that lie apart: each group is drawn
// into its own rectangle of the target, so the pixels between groups are neither cleared nor drawn.

#include <cstddef>
#include <vector>

namespace lumo {

// A rectangle of whole pixels [left, right) x [top, bottom).
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    long long area() const { return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
};

struct PaintGroup {
    PixelBox region;                   // the union of its members' boxes
    std::vector<std::size_t> members;  // indices into the boxes, ascending (drawing order)
};

// Gathers the boxes of paints (in drawing order) into groups whose regions do not overlap: two boxes that
// overlap end in one group, and so do groups whose united regions come to overlap. Paints of different
// groups touch different pixels, so drawing each group alone in its region gives the words drawing them
// all in order gives. Empty boxes (paints that show nothing) belong to no group. Groups come in the order
// of their first members.
std::vector<PaintGroup> groupApartBoxes(const std::vector<PixelBox>& boxes);

// What drawing a run of paints costs besides clearing and drawing its region's pixels (a pass of the
// renderer, a copy of the region's pixels), counted in pixels.
inline constexpr long long kPaintRunPixels = 8192;

// Splits a group into runs of consecutive members, each drawn after the one before in a region of its own
// (the union of its members' boxes): a paint drawn over the pixels an earlier run left gives the words
// drawing them all at once gives, so runs may overlap. A long thin line under a small panel is two small
// regions instead of one box around both. Chosen for the fewest pixels, each run counting `runPixels`
// more; a group of more than 256 members stays one run.
std::vector<PaintGroup> splitIntoRuns(const PaintGroup& group, const std::vector<PixelBox>& boxes,
                                      long long runPixels = kPaintRunPixels);

}  // namespace lumo
