#include "lumo/platform/base_frame_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace lumo {
namespace {

// The renderer's channel arithmetic: a word's channels scaled by a/256 with a raised by one, and a
// channel scaled by an 8-bit alpha rounding up.
inline std::uint32_t scaleWord(std::uint32_t c, std::uint32_t a) {
    ++a;
    return ((((c >> 8) & 0x00ff00ffu) * a) & 0xff00ff00u) + ((((c & 0x00ff00ffu) * a) >> 8) & 0x00ff00ffu);
}

inline std::uint32_t scaleChannel(std::uint32_t c, std::uint32_t a) {
    return (c * a + 0xffu) >> 8;
}

// One rectangle's colour, premultiplied, ready for the row loop.
struct RowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t color = 0;
    std::uint32_t inverse = 0;  // 255 - alpha; 0 for an opaque fill
};

}  // namespace

void composeBaseFrame(std::uint32_t* target, int width, int height, const std::uint32_t* source, int sourceWidth,
                      int sourceHeight, int dx, int dy, const std::vector<SolidPixelRect>& rects) {
    if (width <= 0 || height <= 0 || dx > 0 || dy > 0 || dx + sourceWidth < width || dy + sourceHeight < height)
        return;
    std::vector<RowRect> shown;
    shown.reserve(rects.size());
    for (const SolidPixelRect& rect : rects) {
        RowRect row{std::clamp(rect.left, 0, width), std::clamp(rect.top, 0, height), std::clamp(rect.right, 0, width),
                    std::clamp(rect.bottom, 0, height)};
        if (row.left >= row.right || row.top >= row.bottom || rect.a == 0)
            continue;
        std::uint32_t r = rect.r, g = rect.g, b = rect.b;
        const std::uint32_t a = rect.a;
        if (a < 255) {
            r = scaleChannel(r, a);
            g = scaleChannel(g, a);
            b = scaleChannel(b, a);
        }
        row.color = (a << 24) | (r << 16) | (g << 8) | b;
        row.inverse = 255 - a;
        shown.push_back(row);
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* line = target + std::size_t(y) * std::size_t(width);
        const std::uint32_t* from = source + std::size_t(y - dy) * std::size_t(sourceWidth) + std::size_t(-dx);
        std::memcpy(line, from, std::size_t(width) * 4);
        for (const RowRect& rect : shown) {
            if (y < rect.top || y >= rect.bottom)
                continue;
            std::uint32_t* dst = line + rect.left;
            const std::size_t count = std::size_t(rect.right - rect.left);
            if (rect.inverse == 0) {
                std::fill_n(dst, count, rect.color);
                continue;
            }
            for (std::size_t x = 0; x < count; ++x)
                dst[x] = rect.color + scaleWord(dst[x], rect.inverse);
        }
    }
}

}  // namespace lumo
