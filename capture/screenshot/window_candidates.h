#pragma once
// Which top-level windows the screenshot overlay offers as hover candidates.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime/window_role.h"
#include "app/util/utils_window.h"

namespace quorv {

// What is known of one top-level window when the overlay lists them.
struct WindowCandidateFacts {
    bool visible = false;
    bool minimized = false;
    bool cloaked = false;       // hidden by the compositor (another virtual desktop, a suspended app)
    bool clickThrough = false;  // layered and transparent to the mouse
    std::wstring className;
    WindowRole role = WindowRole::None;  // the program's own window role, None for other programs' windows
    int width = 0;
    int height = 0;
};

// The program's own windows that never count: service, tray menu, tips, pin menu, selection toolbar,
// the overlays, the capture surfaces, key echo and crop-locks (roles 1-3, 8-14 and 16).
bool IsOwnOverlayRole(WindowRole role);

// Visible, not minimised, not cloaked, not click-through, not the desktop's own windows ("WorkerW",
// "Progman"), not one of the overlay roles, and not empty.
bool IsWindowCandidate(const WindowCandidateFacts& facts);

// A selection in screen pixels relative to a window: to the top-left corner of its client area, or of
// its monitor's work area when the window is maximised. Nothing for an empty selection.
std::optional<ScreenRect> MapRectToOrigin(const ScreenRect& selection, ScreenPoint clientOrigin, bool maximized,
                                          const ScreenRect& workArea);

// The index of the first rectangle, in z-order (top first), that holds the selection's centre (integer
// halves; right and bottom edges excluded); empty rectangles never hold it. Nothing when none does.
std::optional<std::size_t> FindRectUnderCentre(const std::vector<ScreenRect>& rects, const ScreenRect& selection);

}  // namespace quorv
