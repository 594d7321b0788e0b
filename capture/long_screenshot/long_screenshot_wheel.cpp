#include "capture/long_screenshot/long_screenshot_wheel.h"

#include <algorithm>

namespace quorv {

LongScreenshotWheelStep PlanLongScreenshotWheel(ScreenPoint cursor, int left, int top, int right, int bottom,
                                                int notches) {
    LongScreenshotWheelStep step;
    const bool inside = cursor.x >= left && cursor.x < right && cursor.y >= top && cursor.y < bottom;
    step.pointer = inside ? cursor : ScreenPoint{left + (right - left) / 2, top + (bottom - top) / 2};
    step.delta = -120 * std::max(notches, 1);
    return step;
}

LongScreenshotWheelRoute ChooseLongScreenshotWheelRoute(int systemRouting, bool targetInFront) {
    const bool toFocus = systemRouting == 0 || systemRouting == 1;
    return toFocus && !targetInFront ? LongScreenshotWheelRoute::SendToWindow : LongScreenshotWheelRoute::Inject;
}

}  // namespace quorv
