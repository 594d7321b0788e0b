#include "input/hooks/wheel_gesture.h"

#include <algorithm>
#include <utility>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

std::wstring FileNamePart(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

}  // namespace

ActionContext WheelGestureContext(void* window, ScreenPoint start, ScreenPoint end) {
    const int left = std::min(start.x, end.x);
    const int top = std::min(start.y, end.y);
    const int right = std::max(start.x, end.x);
    const int bottom = std::max(start.y, end.y);
    ActionContext context;
    context.window = window;
    context.pointerStart = start;
    context.pointerEnd = end;
    // A rectangle without area is no selection.
    if (left < right && top < bottom) {
        context.selectionRect = {left, top, right, bottom};
    }
    return context;
}

bool PostDeferredWheelGesture(ScreenPoint start, ScreenPoint end, const std::string& shape,
                              WheelGestureSystem& system) {
    void* window = system.RootWindowAt(start);
    const std::wstring processPath = system.ProcessPath(window);
    std::string action;
    std::string script;
    if (!system.ResolveBinding(window, processPath, shape, action, script)) {
        return false;
    }
    LogFormat("[InputManager] wheel gesture {} in {}: action {} ({} bytes of script)", shape,
              WideToUtf8(FileNamePart(processPath)), action, script.size());
    WheelGestureRun run{window, shape, std::move(action), std::move(script), WheelGestureContext(window, start, end)};
    if (!system.PostToUi(std::move(run))) {
        LogFormat("[InputManager] wheel gesture {}: cannot hand the action to the UI thread", shape);
        return false;
    }
    return true;
}

}  // namespace quorv
