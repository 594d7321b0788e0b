#pragma once
// The program's floating windows (pins, the long screenshot's panel and outline, the QR code window) float
// above every other window, the program's own Settings and editor windows included, and stay out of every
// screen capture. These are the decisions behind that, apart from the windows: which roles float, when
// they are raised again after another window has come to the front, how long that is followed, and whether
// a window the system could not leave out of captures must be hidden for one. The Windows glue
// (topmost_windows_win, capture_exclusion_win) reads the system and acts.

#include <cstdint>
#include <optional>

#include "app/runtime/window_role.h"

namespace quorv {

// Pins, the long screenshot's panel and outline, the QR code window.
bool IsFloatingRole(WindowRole role);

// The window that has just come to the front.
struct ForegroundFacts {
    bool present = false;                // there is a foreground window
    bool ours = false;                   // it belongs to this process
    WindowRole role = WindowRole::None;  // its role (None for another program's window)
    bool topmost = false;                // it lies in the topmost band
};

enum class FloatingRaise {
    None,    // the floating windows stay where they are
    Once,    // raised once, now
    Follow,  // raised now and again for a while (NextFollowRaiseMs)
};

// restacksOverTopmost: the window system may show a window that has just come to the front over the topmost
// windows, also seconds after the change (Wine does). Elsewhere a topmost floating window stays above every
// window outside the topmost band by itself, and only another topmost window can come over it.
// The program's own menus, tips and capture overlays keep the front they took (they close by themselves),
// and a floating window that came to the front is already there.
FloatingRaise DecideFloatingRaise(const ForegroundFacts& front, bool restacksOverTopmost);

// While following a change `ageMs` old: the delay to the next raise (a tenth of a second during the first
// second, then half a second), nothing once the change is five seconds old.
std::optional<unsigned> NextFollowRaiseMs(std::uint64_t ageMs);

// Whether a floating window must be hidden while the screen is captured: it is shown, it covers part of
// the captured area, and the system has not agreed to leave it out of captures.
constexpr bool HideForCapture(bool visible, bool overlapsCapture, bool excludedBySystem) {
    return visible && overlapsCapture && !excludedBySystem;
}

// Windows 10 version 2004 (build 19041) is the first to leave a window out of captures
// (WDA_EXCLUDEFROMCAPTURE); earlier builds black the window out instead, so it is not asked for there.
constexpr bool SystemExcludesFromCapture(std::uint32_t major, std::uint32_t build) {
    return major > 10 || (major == 10 && build >= 19041);
}

}  // namespace quorv
