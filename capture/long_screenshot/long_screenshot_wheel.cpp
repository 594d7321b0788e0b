#include "capture/long_screenshot/long_screenshot_wheel.h"

#include <algorithm>

namespace quorv {

LongScreenshotWheelStep PlanLongScreenshotWheel(Utils::ScreenPoint cursor, int left, int top, int right, int bottom,
                                                int notches) {
    LongScreenshotWheelStep step;
    step.pointer = {left + (right - left) / 2, top + (bottom - top) / 2};
    step.movePointer = cursor.x < left || cursor.x >= right || cursor.y < top || cursor.y >= bottom;
    step.delta = -120 * std::max(notches, 1);
    return step;
}

}  // namespace quorv
