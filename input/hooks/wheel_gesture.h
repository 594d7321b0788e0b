#pragma once
// Wheel gestures: the wheel turned while the gesture button is held resolves the shape
// "WheelSwitchUp" or "WheelSwitchDown" against the gesture rules of the window under the stroke's
// start and hands the bound action to the UI thread. The hook only resolves and posts; the action
// runs on the UI thread (which brings the window to the front first) and on the action runner.

#include <cstdint>
#include <functional>
#include <string>

#include "app/context/action_context.h"
#include "app/util/utils_window.h"

namespace quorv {

// One scheduled wheel-gesture action: what the UI thread gets.
struct WheelGestureRun {
    void* window = nullptr;  // the root window under the stroke's start
    std::string shape;
    std::string action;
    std::string script;
    // The action context: the window, the pointer at the start and end of the stroke and the rectangle
    // the two span. The runner fills in the window's title, class and process when it takes the action.
    ActionContext context;
};

class WheelGestureSystem {
public:
    virtual ~WheelGestureSystem() = default;
    // The root of the top-level window the user sees at the point, or null.
    virtual void* RootWindowAt(ScreenPoint point) = 0;
    // The image path of the window's process; empty when it cannot be read.
    virtual std::wstring ProcessPath(void* window) = 0;
    // The gesture rules' action for the shape in that window; false when nothing is bound.
    virtual bool ResolveBinding(void* window, const std::wstring& processPath, const std::string& shape,
                                std::string& action, std::string& script) = 0;
    // Hands the run to the UI thread; false when it could not be posted.
    virtual bool PostToUi(WheelGestureRun run) = 0;
};

// The context of a stroke from start to end over window.
ActionContext WheelGestureContext(void* window, ScreenPoint start, ScreenPoint end);

// Hook thread. True when an action was bound and handed to the UI thread; false leaves the wheel
// event to the application.
bool PostDeferredWheelGesture(ScreenPoint start, ScreenPoint end, const std::string& shape, WheelGestureSystem& system);

}  // namespace quorv
