#pragma once
// The accessibility elements of a window as screen rectangles, read through UI Automation.

#include <windows.h>

#include <functional>
#include <vector>

#include "app/util/utils_window.h"

namespace quorv {

// The pickable elements of the window, clipped to its frame on the virtual screen, in walk order and
// each once (see WalkElementRects). Initialises COM on the calling thread itself and may run on any
// thread; walks for about 250 ms at most and ends early when stop says so. Empty when the window is gone
// or UI Automation offers nothing for it.
std::vector<ScreenRect> CollectUiaElementRects(HWND window, const std::function<bool()>& stop = {});

}  // namespace quorv
