#pragma once
// The visible top-level windows in z-order, top first, that the screenshot overlay offers.

#include <windows.h>

#include <vector>

namespace quorv {

struct WindowRectEntry {
    HWND window = nullptr;
    int x = 0;  // screen pixels
    int y = 0;
    int width = 0;
    int height = 0;
};

// False when the enumeration failed (the list then holds what was read).
bool CollectTopLevelWindowRects(std::vector<WindowRectEntry>& windows);

// The topmost candidate window that contains the centre of the screen rectangle, or null.
HWND FindTargetWindow(const RECT& selection);

}  // namespace quorv
