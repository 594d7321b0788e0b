#pragma once
// The arithmetic of a pinned image: its margin, the opacity steps of the wheel, the arrow-key nudges
// that stop with the image (not its margin) at the virtual screen's edge, and the double-click test of
// the pin's own press handling. Physical pixels unless said otherwise.

#include <cstdint>

#include "app/util/utils_window.h"
#include "capture/pin/pin_commands.h"

namespace quorv {

inline constexpr float kPinMarginUnits = 16.0f;
inline constexpr float kPinOpacityStep = 0.05f;
inline constexpr float kPinMinOpacity = 0.1f;
inline constexpr float kPinMaxOpacity = 1.0f;
inline constexpr std::uint64_t kPinOpacityLabelMs = 700;

// round(16 * scale): the room around the image for its shadow.
int PinMargin(float scale);

// One wheel notch up or down, kept within [0.1, 1.0].
float StepPinOpacity(float opacity, bool up);

// The window's new top-left corner after a nudge command (left, right, up or down by 1, or 5 with
// Shift). window: the pin's window rectangle; screen: the virtual screen; margin: the pin's margin.
ScreenPoint NudgePinWindow(const ScreenRect& window, PinCommand command, bool shift, const ScreenRect& screen,
                           int margin);

// The system's double-click rule for the pin's presses.
struct PinClick {
    std::uint64_t tick = 0;  // 0: no press counts as the first of a pair
    ScreenPoint point;
};
struct DoubleClickRule {
    std::uint64_t timeMs = 500;
    int width = 4;  // the largest distance on each axis
    int height = 4;
};
bool IsPinDoubleClick(const PinClick& last, std::uint64_t now, ScreenPoint point, const DoubleClickRule& rule);

}  // namespace quorv
