#pragma once
// Keeps the program's floating windows (pins and the long screenshot's panel) above other programs'
// windows. They are topmost, yet some systems (Wine among them) show a window that has just come to the
// front over the topmost windows of another program; so once the foreground has changed, each of them is
// put at the top of the topmost band again, in its order. UI thread.

#include <windows.h>

namespace quorv {

// Follows the foreground for every floating window of the program (one for the program, handed to each).
class FloatingWindowRaiser {
public:
    // Called from the floating windows' own timers (a tenth of a second or so apart): when another
    // program's window has come to the front, RaiseFloatingWindows at every call during the next second,
    // then every half second until five seconds have passed (on a busy machine that program shows its
    // window over ours seconds after it took the foreground). True when it raised.
    bool RaiseAfterForegroundChange();

private:
    HWND lastForeground_ = nullptr;
    bool following_ = false;
    ULONGLONG changedAt_ = 0;
    ULONGLONG raisedAt_ = 0;
};

// Puts every visible floating window of the process at the top of the topmost band, keeping their order.
void RaiseFloatingWindows();

}  // namespace quorv
