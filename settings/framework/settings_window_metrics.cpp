#include "settings/framework/settings_window_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/util/utils_window.h"

namespace quorv::settings {

HitZone SettingsHitZone(float x, float y, float w, float h, bool maximized) {
    if (!maximized) {
        const float b = kResizeBorderDip;
        const bool top = y < b;
        const bool bottom = y >= h - b;
        const bool left = x < b;
        const bool right = x >= w - b;
        if (top && left)
            return HitZone::TopLeft;
        if (top && right)
            return HitZone::TopRight;
        if (bottom && left)
            return HitZone::BottomLeft;
        if (bottom && right)
            return HitZone::BottomRight;
        if (left)
            return HitZone::Left;
        if (right)
            return HitZone::Right;
        if (top)
            return HitZone::Top;
        if (bottom)
            return HitZone::Bottom;
    }
    const float m = maximized ? 0.0f : kFrameMarginDip;
    if (y >= m && y < m + kCaptionHeightDip && x < w - m - kCaptionButtonZoneDip)
        return HitZone::Caption;
    return HitZone::Client;
}

int DipToPixels(int dip, unsigned dpi) {
    return static_cast<int>(std::lround(static_cast<double>(dip) * dpi / 96.0));
}

WindowSize MinimumWindowSize(int workWidth, int workHeight, unsigned dpi) {
    auto side = [dpi](int minimumDip, int smallestDip, int work) {
        return std::max(DipToPixels(smallestDip, dpi), std::min(DipToPixels(minimumDip, dpi), work));
    };
    return {side(kMinimumWidthDip, kSmallestWidthDip, workWidth),
            side(kMinimumHeightDip, kSmallestHeightDip, workHeight)};
}

WindowSize InitialWindowSize(int workWidth, int workHeight, unsigned dpi) {
    const WindowSize least = MinimumWindowSize(workWidth, workHeight, dpi);
    return {std::max(least.width, std::min(DipToPixels(kInitialWidthDip, dpi), workWidth)),
            std::max(least.height, std::min(DipToPixels(kInitialHeightDip, dpi), workHeight))};
}

ScreenRect InitialWindowBounds(const ScreenRect& workArea, unsigned dpi) {
    // 64-bit differences: a work area from a broken monitor query may span the whole coordinate range.
    auto extent = [](std::int32_t low, std::int32_t high) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(high) - low, 0, 1 << 30));
    };
    const WindowSize size =
        InitialWindowSize(extent(workArea.left, workArea.right), extent(workArea.top, workArea.bottom), dpi);
    const ScreenPoint corner = Utils::CenterInWorkArea(size.width, size.height, workArea);
    auto end = [](std::int32_t start, int length) {
        return static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(start) + length, INT32_MAX));
    };
    return {corner.x, corner.y, end(corner.x, size.width), end(corner.y, size.height)};
}

}  // namespace quorv::settings
