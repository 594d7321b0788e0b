#pragma once
// Opening the clipboard: for writing with the program's owner window (clipboard_owner.h), for reading
// without one, each tried again while another program holds it.

#include <windows.h>

#include <functional>

#include "app/desktop/clipboard_owner.h"

namespace quorv::Utils {

// OpenClipboard with the owner's window (or none, see ClipboardOwner::Window), tried again for a short
// while when another program holds the clipboard.
bool OpenClipboardForWriting(ClipboardOwner& owner);
// The same with a window of the caller's (it stays the clipboard's owner after the write).
bool OpenClipboardForWritingWith(HWND window);
// OpenClipboard without an owner, for reading, with the same retries.
bool OpenClipboardForReading();

// Runs a clipboard step (an open, an OLE clipboard call) until it succeeds or the retries of
// kClipboardRetry are used up, sleeping between two tries.
bool RetryClipboardStep(const std::function<bool()>& tryOnce);

}  // namespace quorv::Utils
