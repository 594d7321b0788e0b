#pragma once
// The wheel-gesture path of the mouse hook on the live desktop (see wheel_gesture.h).

#include <windows.h>

#include <string>

#include "input/hooks/hook_action_links.h"

namespace quorv::InputManagerDetail {

// Hook thread: resolves the shape for the window under start by the links' rules and hands its action to
// the UI thread, which brings that window to the front and runs the action on the links' runner. True when
// an action was scheduled.
bool PostDeferredWheelGestureAction(POINT start, POINT end, const std::string& shape, const HookActionLinks& links);

}  // namespace quorv::InputManagerDetail
