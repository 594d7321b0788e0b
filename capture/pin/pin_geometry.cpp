#include "capture/pin/pin_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorv {

int PinMargin(float scale) {
    return static_cast<int>(std::lround(kPinMarginUnits * scale));
}

float StepPinOpacity(float opacity, bool up) {
    const float next = opacity + (up ? kPinOpacityStep : -kPinOpacityStep);
    return std::clamp(next, kPinMinOpacity, kPinMaxOpacity);
}

ScreenPoint NudgePinWindow(const ScreenRect& window, PinCommand command, bool shift, const ScreenRect& screen,
                           int margin) {
    const int step = shift ? 5 : 1;
    int dx = 0;
    int dy = 0;
    switch (command) {
        case PinCommand::NudgeLeft:
            dx = -step;
            break;
        case PinCommand::NudgeRight:
            dx = step;
            break;
        case PinCommand::NudgeUp:
            dy = -step;
            break;
        case PinCommand::NudgeDown:
            dy = step;
            break;
        default:
            break;
    }
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int minX = screen.left - margin;
    const int maxX = screen.right + margin - width;
    const int minY = screen.top - margin;
    const int maxY = screen.bottom + margin - height;
    return {std::clamp(window.left + dx, minX, std::max(minX, maxX)),
            std::clamp(window.top + dy, minY, std::max(minY, maxY))};
}

bool IsPinDoubleClick(const PinClick& last, std::uint64_t now, ScreenPoint point, const DoubleClickRule& rule) {
    return last.tick != 0 && now - last.tick <= rule.timeMs && std::abs(point.x - last.point.x) <= rule.width &&
           std::abs(point.y - last.point.y) <= rule.height;
}

}  // namespace quorv
