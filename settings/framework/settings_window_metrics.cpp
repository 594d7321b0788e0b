#include "settings/framework/settings_window_metrics.h"

#include <algorithm>
#include <cmath>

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

WindowSize InitialWindowSize(int workWidth, int workHeight, unsigned dpi) {
    return {std::max(0, std::min(DipToPixels(kInitialWidthDip, dpi), workWidth)),
            std::max(0, std::min(DipToPixels(kInitialHeightDip, dpi), workHeight))};
}

}  // namespace quorv::settings
