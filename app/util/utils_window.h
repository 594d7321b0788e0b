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

// The session's state as SHQueryUserNotificationState reports it (QUERY_USER_NOTIFICATION_STATE, 1 to 7).
enum class UserNotificationState {
    Unknown,               // not asked, or the query failed
    NotPresent,            // a screen saver runs, the machine is locked or a fast user switch is under way
    Busy,                  // a full-screen program runs, or presentation settings are applied
    D3DFullScreen,         // a full-screen (exclusive) Direct3D program runs
    PresentationMode,      // the user turned on presentation mode
    AcceptsNotifications,  // none of the others
    QuietTime,             // the first hour after a new user's first sign-in
    App,                   // a Store app runs
};
UserNotificationState UserNotificationStateOf(int value);

// Whether a window counts as full screen: it covers its whole monitor (a borderless window a pixel larger than
// the monitor included), or it is the foreground window while the session reports a full-screen program
// (busy, exclusive Direct3D, presentation mode). A running Store app (App) is no sign: it may be windowed.
bool IsFullscreenWindowRule(const ScreenRect& window, const ScreenRect& monitor, bool foreground,
                            UserNotificationState state);

// Whether the pointer is confined: the cursor's clip rectangle leaves part of the virtual screen out (a game
// that holds the pointer in its window). An empty or unreadable clip means free.
bool IsPointerConfined(const ScreenRect& clip, const ScreenRect& virtualScreen);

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
