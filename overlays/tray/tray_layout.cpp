#include "overlays/tray/tray_layout.h"

#include <algorithm>
#include <cmath>

namespace quorv {

float TrayMenuWidth(const std::vector<float>& textWidths) {
    float width = kTrayMenuMinWidth;
    for (float text : textWidths) {
        width = std::max(width, text + kTrayMenuTextAllowance);
    }
    return std::min(width, kTrayMenuMaxWidth);
}

MenuBounds PlaceTrayMenu(int pointX, int pointY, const ScreenRect& monitor, float scale, float menuWidth,
                         float menuHeight) {
    const int margin = static_cast<int>(std::ceil(kTrayMenuMargin * scale));
    const int w = static_cast<int>(std::ceil(scale * menuWidth));
    const int h = static_cast<int>(std::ceil(scale * menuHeight));
    int x = pointX + w > monitor.right ? pointX - w : pointX;
    int y = pointY + h > monitor.bottom ? pointY - h : pointY;
    x = std::clamp(x, monitor.left, std::max(monitor.left, monitor.right - w));
    y = std::clamp(y, monitor.top, std::max(monitor.top, monitor.bottom - h));
    return {x - margin, y - margin, w + 2 * margin, h + 2 * margin};
}

std::uint32_t TrayIconIds::Take() {
    const std::uint32_t id = next_;
    ++next_;
    if (next_ < kFirst) {
        next_ = kFirst;
    }
    return id;
}

std::u16string TrayTipText(std::u16string_view title) {
    if (title.size() <= kTrayTipMaxChars) {
        return std::u16string(title);
    }
    std::size_t length = kTrayTipMaxChars;
    const char16_t last = title[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF) {
        --length;  // the pair's second half would be cut off
    }
    return std::u16string(title.substr(0, length));
}

}  // namespace quorv
