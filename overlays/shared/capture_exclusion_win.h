#pragma once
// Asks the system to leave one of the program's floating windows out of screen captures: its display
// affinity becomes WDA_EXCLUDEFROMCAPTURE where the system offers it (Windows 10 version 2004 and later; the
// functions are looked up at run time, and earlier builds, which would black the window out instead, are not
// asked). The affinity is read back, because a system can accept the call without honouring it (Wine): a
// window it did not take for is hidden for each capture instead (FloatingWindowsHidden). UI thread.

#include <windows.h>

namespace quorv {

// True when the system now leaves the window out of captures.
bool ExcludeFromCapture(HWND window);
// Whether the system leaves the window out of captures (its affinity reads WDA_EXCLUDEFROMCAPTURE).
bool ExcludedFromCapture(HWND window);

}  // namespace quorv
