#pragma once
// The wheel-gesture path of the mouse hook on the live desktop (see wheel_gesture.h).

#include <windows.h>

#include <string>

namespace quorv {
class GestureMatch;
}

namespace quorv::InputManagerDetail {

// Hook thread: resolves the shape for the window under start by the rules and hands its action to the
// UI thread, which brings that window to the front and runs the action. True when an action was scheduled.
bool PostDeferredWheelGestureAction(POINT start, POINT end, const std::string& shape, const GestureMatch& rules);

}  // namespace quorv::InputManagerDetail
