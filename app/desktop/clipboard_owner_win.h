#pragma once
// The program's one clipboard owner: a message-only window on the UI thread. Every clipboard
// write opens the clipboard with it, so that emptying the clipboard gives it an owner (with no
// owner, the system may refuse the data placed afterwards).

#include <windows.h>

namespace quorv::Utils {

// The owner window, made on first use on the UI thread. Null on other threads until the UI thread
// has made it (a window of a thread that pumps no messages would block other programs).
HWND ClipboardOwnerWindow();

// OpenClipboard with the owner window (or none, see above).
bool OpenClipboardForWriting();

}  // namespace quorv::Utils
