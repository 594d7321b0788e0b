#pragma once
// The window-procedure side of a window without the system's frame, whose content draws its own title
// strip and borders: the client area covers the whole window, the system is told where the caption and
// the resize borders are, and the window keeps a smallest size and maximises to the work area.

#include <windows.h>

#include <functional>
#include <optional>

namespace quorv {

struct FramelessChrome {
    // The hit-test code (HTCAPTION, HTLEFT, ..., HTCLIENT) of a client point of a client area of the
    // given size, both in pixels at the window's DPI.
    std::function<LRESULT(POINT client, SIZE area, UINT dpi, bool maximized)> hitTest;
    // The smallest window size in pixels at the window's DPI.
    std::function<SIZE(HWND window, UINT dpi)> minimumTrackSize;
};

// The result of WM_NCCALCSIZE, WM_NCHITTEST and WM_GETMINMAXINFO for such a window; empty for any other
// message, and for those the system's default handling answers (WM_NCCALCSIZE without rectangles, a
// point that cannot be mapped).
std::optional<LRESULT> FramelessChromeMessage(const FramelessChrome& chrome, HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam);

}  // namespace quorv
