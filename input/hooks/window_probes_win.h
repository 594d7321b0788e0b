#pragma once
// Small questions the hook procedures ask about the desktop under the pointer, and the two Alt-shortcut
// injections. Free functions without locks: the caches are per thread. Every probe answers false or null
// when a system call fails, and none of them logs. (The drag cursor is drag_cursor_win.h.)
//
// None of them waits on another process, except IsListItemAt (an accessibility query that the target
// process answers) and IsEmptyDesktopAt, which uses it: those two are for worker threads. Inside a hook
// use DesktopHitAt and check the list item on a worker.

#include <windows.h>

#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/workers.h"
#include "input/hooks/window_role.h"

namespace quorv {

// The top-level window the user sees at the point (owned windows win over the system's hit test).
HWND TopLevelWindowAt(POINT point);
// The root of the window when Alt drags may move it, else null.
HWND MovableWindowAt(HWND window);

enum class DesktopHit {
    None,      // not the desktop
    Empty,     // empty desktop space
    ListView,  // the desktop's icon view: empty only where no icon is (IsListItemAt)
};
DesktopHit DesktopHitAt(POINT point);
// Waits on the desktop process (see above): not inside a hook.
bool IsEmptyDesktopAt(POINT point);
bool IsListItemAt(POINT point);
bool HasShellViewChild(HWND window);

bool IsEmptyTaskbarAt(POINT point);
bool IsTaskbarWindow(HWND window);

// The last sub-authority of the token's integrity label (0x2000 medium, 0x3000 high); 0 on failure.
std::uint32_t GetProcessIntegrityLevel(HANDLE process);
std::uint32_t GetOwnIntegrityLevel();
// Whether the window's process runs at a higher integrity level than this one. Levels of other
// processes are read in jobs handed to `readLevels` (the background pool) and cached per thread for 5 s;
// until a level arrives (or when its read is refused) the process counts as not elevated.
bool IsElevatedAboveUs(HWND window, const PostJob& readLevels);
// Elevation of the window under the point or else of the foreground window, cached for 150 ms and
// while neither changes (for plain moves, after one more look, until one changes). The window under the
// point is looked up on button events only (`lookUp`); plain moves use the one found at the last button
// event, and the foreground window the hook thread tracks. Levels are read as IsElevatedAboveUs reads them.
bool IsElevatedInputContext(POINT point, bool lookUp, const PostJob& readLevels);

// The foreground window as the hook thread knows it, so that plain moves ask the window system nothing:
// kept by a WinEvent hook on EVENT_SYSTEM_FOREGROUND (on the hook thread, whose message loop receives its
// callbacks) and read afresh on button and key events. Without the watch it is read every time.
HWINEVENTHOOK WatchForeground();
void StopWatchingForeground(HWINEVENTHOOK hook);
HWND TrackedForeground();
HWND RefreshForeground();
// The exclusion rules of the configuration snapshot for the foreground window. `refresh` (button and key
// events): the window is read afresh and an answer older than the cache's lifetime evaluated again;
// otherwise (plain moves) the tracked window's answer stands until it or the configuration changes.
bool IsTrackedForegroundExcluded(bool refresh, const std::shared_ptr<const nlohmann::json>& config);

// Where to put a window dragged to (x, y), snapped to its monitor's work area within 10 pixels.
POINT SnapToWorkArea(HWND window, const RECT& startRect, int x, int y);

// Releases Alt (tagged as the program's own input).
void SendAltUp();
// Alt down, the button down and up at the pointer, Alt up. button: WM_LBUTTONDOWN or WM_RBUTTONDOWN.
void ReplayAltClick(UINT button);

}  // namespace quorv
