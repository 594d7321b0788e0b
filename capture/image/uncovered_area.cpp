#include "capture/image/uncovered_area.h"

#include <algorithm>
#include <cstddef>

namespace quorv {

bool SamePixelsIn(const PixelImage& a, const PixelImage& b, std::span<const ScreenRect> rects) {
    if (!a.IsValid() || !b.IsValid() || a.width != b.width || a.height != b.height)
        return false;
    for (const ScreenRect& rect : rects) {
        const std::int32_t left = std::max(rect.left, 0);
        const std::int32_t top = std::max(rect.top, 0);
        const std::int32_t right = std::min(rect.right, a.width);
        const std::int32_t bottom = std::min(rect.bottom, a.height);
        for (std::int32_t y = top; y < bottom && left < right; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width);
            if (!std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(row + left),
                            a.pixels.begin() + static_cast<std::ptrdiff_t>(row + right),
                            b.pixels.begin() + static_cast<std::ptrdiff_t>(row + left)))
                return false;
        }
    }
    return true;
}

bool AreaUncovered(const PixelImage& shown, const PixelImage& last, const PixelImage& now,
                   std::span<const ScreenRect> rects) {
    return !SamePixelsIn(shown, now, rects) && SamePixelsIn(last, now, rects);
}

}  // namespace quorv
