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

// The window's visible frame on screen (the compositor's extended frame bounds, else its window
// rectangle); false when neither can be read.
bool WindowBoundsOnScreen(HWND window, RECT& rect);

// False when the enumeration failed (the list then holds what was read).
bool CollectTopLevelWindowRects(std::vector<WindowRectEntry>& windows);

// The target of a selection: the topmost of the windows listed when the overlay opened (z-order, top
// first) whose rectangle holds the selection's centre and that is still a window; else the top-level
// window at that point when it is not one of the program's overlays; else null.
HWND FindTargetWindow(const RECT& selection, const std::vector<WindowRectEntry>& windows);

// The selection relative to the target's client area (its monitor's work area when it is maximised);
// false when the window's place cannot be read or the selection is empty.
bool MapRectToWindowOrigin(HWND target, const RECT& selection, RECT& mapped);

}  // namespace quorv
