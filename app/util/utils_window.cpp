#include "app/util/utils_window.h"

#include <algorithm>

namespace quorv::Utils {

ScreenPoint CenterInWorkArea(int width, int height, const ScreenRect& area) {
    // 64-bit arithmetic: the differences of extreme rectangles do not fit in 32 bits.
    auto place = [](long long low, long long high, long long size) {
        long long centred = low + (high - low - size) / 2;
        return static_cast<int>(std::max(low, std::min(high - size, centred)));
    };
    return {place(area.left, area.right, width), place(area.top, area.bottom, height)};
}

}  // namespace quorv::Utils
