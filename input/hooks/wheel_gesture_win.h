#pragma once
// The wheel-gesture path of the mouse hook on the live desktop (see wheel_gesture.h).

#include <windows.h>

#include <string>

namespace quorv {
class GestureMatch;
class Translator;
}

namespace quorv::InputManagerDetail {

// Hook thread: resolves the shape for the window under start by the rules and hands its action to the
// UI thread, which brings that window to the front (a tip in the texts' language when it stays behind)
// and runs the action. True when an action was scheduled. Rules and texts outlive the UI thread's tasks.
bool PostDeferredWheelGestureAction(POINT start, POINT end, const std::string& shape, const GestureMatch& rules,
                                    const Translator& texts);

}  // namespace quorv::InputManagerDetail
