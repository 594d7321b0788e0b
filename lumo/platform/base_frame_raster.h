#pragma once
// Direct writes for a frame that starts with a bitmap covering its whole target: the bitmap copied into
// the target and solid rectangles laid over it, each giving the same words the vector renderer gives for
// the same picture (premultiplied ARGB, its integer source-over arithmetic).

#include <cstdint>
#include <vector>

namespace lumo {

// A whole-pixel rectangle [left, right) x [top, bottom) filled with one colour (straight, not premultiplied).
struct SolidPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The bitmap `source` (sourceWidth x sourceHeight words, row-major) placed with its top-left corner at
// (dx, dy) copied into `target` (width x height words, stride = width), and each rectangle, clipped to the
// target, blended over it in turn. The bitmap must cover the target. Row by row, and a row under rectangles
// that do not overlap is blended straight from the bitmap, so a desktop under its dim costs one pass over
// memory.
void composeBaseFrame(std::uint32_t* target, int width, int height, const std::uint32_t* source, int sourceWidth,
                      int sourceHeight, int dx, int dy, const std::vector<SolidPixelRect>& rects);

}  // namespace lumo
