#pragma once
// Portable decisions of the window and monitor queries; the queries themselves are in
// utils_window_win.h.

#include <array>
#include <string_view>

#include "app/util/screen_geometry.h"

namespace quorv::Utils {

// Top-left corner that centres a window of the given size in the work area; a window larger than the
// work area goes to its left and top edges.
ScreenPoint CenterInWorkArea(int width, int height, const ScreenRect& workArea);

// System windows that the program's window commands never act on (the desktop, the taskbars, the
// Start menu and the task switcher). Compared without regard to case.
inline constexpr std::array<std::wstring_view, 6> kProtectedWindowClasses = {
    L"Progman",
    L"WorkerW",
    L"Shell_TrayWnd",
    L"Shell_SecondaryTrayWnd",
    L"Windows.UI.Core.CoreWindow",
    L"MultitaskingViewFrame",
};

}  // namespace quorv::Utils
