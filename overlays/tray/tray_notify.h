#pragma once
// The notification area's callback message of a tray icon, and what the frame does for it. An icon set to
// NOTIFYICON_VERSION_4 reports the event in the low word of lParam and the icon's id in the high word (its
// anchor point in wParam); an older shell, or an icon whose version request failed, reports the icon's id
// in wParam and the mouse message in lParam. The ids are never 0, so the high word tells the two apart.
// A versioned icon gets WM_CONTEXTMENU for the keyboard and, for a right click, next to the WM_RBUTTONUP
// (Windows sends both, in an order Wine does not keep), and NIN_SELECT or NIN_KEYSELECT when it is chosen.

#include <cstdint>

namespace quorv {

inline constexpr unsigned kTrayLeftButtonUp = 0x0202;     // WM_LBUTTONUP
inline constexpr unsigned kTrayLeftDoubleClick = 0x0203;  // WM_LBUTTONDBLCLK
inline constexpr unsigned kTrayRightButtonUp = 0x0205;    // WM_RBUTTONUP
inline constexpr unsigned kTrayContextMenu = 0x007B;      // WM_CONTEXTMENU
inline constexpr unsigned kTraySelect = 0x0400;           // NIN_SELECT
inline constexpr unsigned kTrayKeySelect = 0x0401;        // NIN_KEYSELECT

struct TrayNotice {
    unsigned iconId = 0;
    unsigned event = 0;
    bool versioned = false;
    int x = 0;  // the anchor, versioned notices only
    int y = 0;
    // Set by the frame: the other notice of the same right click (WM_RBUTTONUP or WM_CONTEXTMENU) opened
    // the menu, which is still shown.
    bool menuOpenedByItsPair = false;
};

TrayNotice DecodeTrayCallback(std::uintptr_t wParam, std::intptr_t lParam);

enum class TrayAction { None, OpenSettings, OpenMenu, RestoreWindow };

// programIcon: the program's own icon; otherwise the icon of a window hidden to the tray.
TrayAction DecideTrayAction(const TrayNotice& notice, bool programIcon);

}  // namespace quorv
