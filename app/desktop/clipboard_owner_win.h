#pragma once
// The program's one clipboard owner: a message-only window on the UI thread. Every clipboard
// write opens the clipboard with it, so that emptying the clipboard gives it an owner (with no
// owner, the system may refuse the data placed afterwards).

#include <windows.h>

#include <functional>

namespace quorv::Utils {

// The owner window, made on first use on the UI thread. Null on other threads until the UI thread
// has made it (a window of a thread that pumps no messages would block other programs).
HWND ClipboardOwnerWindow();

// OpenClipboard with the owner window (or none, see above), tried again for a short while when
// another program holds the clipboard.
bool OpenClipboardForWriting();
// OpenClipboard without an owner, for reading, with the same retries.
bool OpenClipboardForReading();

// Runs a clipboard step (an open, an OLE clipboard call) until it succeeds or the retries of
// kClipboardRetry are used up, sleeping between two tries.
bool RetryClipboardStep(const std::function<bool()>& tryOnce);

}  // namespace quorv::Utils
