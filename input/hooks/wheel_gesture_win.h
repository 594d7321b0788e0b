#pragma once
// The wheel-gesture path of the mouse hook on the live desktop (see wheel_gesture.h).

#include <windows.h>

#include <string>

#include "input/hooks/hook_action_links.h"

namespace quorv {
class Translator;
}

namespace quorv::InputManagerDetail {

// Hook thread: resolves the shape for the window under start by the links' rules and hands its action to
// the UI thread, which brings that window to the front (a tip in the texts' language, through the links'
// main window, when it stays behind) and runs the action on the links' runner. True when an action was
// scheduled. Links and texts outlive the UI thread's tasks.
bool PostDeferredWheelGestureAction(POINT start, POINT end, const std::string& shape, const HookActionLinks& links,
                                    const Translator& texts);

}  // namespace quorv::InputManagerDetail
