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

}  // namespace

void copyBaseBitmap(std::uint32_t* target, int width, int height, const std::uint32_t* source, int sourceWidth,
                    int sourceHeight, int dx, int dy) {
    if (width <= 0 || height <= 0 || dx > 0 || dy > 0 || dx + sourceWidth < width || dy + sourceHeight < height)
        return;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = source + std::size_t(y - dy) * std::size_t(sourceWidth) + std::size_t(-dx);
        std::memcpy(target + std::size_t(y) * std::size_t(width), row, std::size_t(width) * 4);
    }
}

void blendSolidRects(std::uint32_t* target, int width, int height, const std::vector<SolidPixelRect>& rects) {
    for (const SolidPixelRect& rect : rects) {
        const int left = std::clamp(rect.left, 0, width);
        const int right = std::clamp(rect.right, 0, width);
        const int top = std::clamp(rect.top, 0, height);
        const int bottom = std::clamp(rect.bottom, 0, height);
        if (left >= right || top >= bottom || rect.a == 0)
            continue;
        std::uint32_t r = rect.r, g = rect.g, b = rect.b;
        const std::uint32_t a = rect.a;
        if (a < 255) {
            r = scaleChannel(r, a);
            g = scaleChannel(g, a);
            b = scaleChannel(b, a);
        }
        const std::uint32_t color = (a << 24) | (r << 16) | (g << 8) | b;
        const std::size_t count = std::size_t(right - left);
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* dst = target + std::size_t(y) * std::size_t(width) + std::size_t(left);
            if (a == 255) {
                std::fill_n(dst, count, color);
                continue;
            }
            const std::uint32_t inverse = 255 - a;
            for (std::size_t x = 0; x < count; ++x)
                dst[x] = color + scaleWord(dst[x], inverse);
        }
    }
}

}  // namespace lumo
