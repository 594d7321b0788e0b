#pragma once
// The system clipboard: text in and out, snapshots that keep the user's clipboard across a copy,
// and reading the text selected in the foreground program.

#include <functional>
#include <string>

#include "app/desktop/utils_clipboard.h"

namespace quorv::Utils {

class ClipboardOwner;

// The writes open the clipboard with the program's owner window (clipboard_owner.h).

// Puts text (up to its first NUL) on the clipboard as CF_UNICODETEXT. The clipboard keeps its old
// content when any step fails; failures are logged and handed to the reporter. True when the clipboard
// holds the text.
bool SetClipboardText(ClipboardOwner& owner, const std::wstring& text, const ClipboardFailureReporter& reporter = {});
// The clipboard's CF_UNICODETEXT up to its first NUL; empty when there is none or it cannot be read.
std::wstring GetClipboardText();
// The formats of the scope that can be copied: global-memory formats, bitmaps and metafiles, within
// kMaxClipboardSnapshotBytes.
ClipboardSnapshot SaveClipboard(ClipboardSnapshotScope scope = ClipboardSnapshotScope::Everything);
// Puts the snapshot back, marked so that clipboard history and cloud clipboard leave it out.
void RestoreClipboard(ClipboardOwner& owner, const ClipboardSnapshot& snapshot);
// The same with an owner window (an HWND) of the caller's.
void RestoreClipboardWith(void* ownerWindow, const ClipboardSnapshot& snapshot);

// Sends Ctrl+C to the foreground program, waits (bounded) for the clipboard to change, reads the text it
// copied and puts the user's clipboard back (the Selection scope's formats; nothing is put back when nothing
// was copied). It waits and may take up to kSelectionCopyLimit: call it off the UI thread. kNoSelectedText when the clipboard cannot be read, the program copied nothing, or the
// foreground window is a console (where Ctrl+C would interrupt the running program).
std::string CopySelectedText(ClipboardOwner& owner);

// Waits on the calling thread until the clipboard's sequence number differs from `before`, for at most
// `limit`: a clipboard listener's update message wakes it (where none can be made, the number is read again
// every kSelectionCopyStep). Made before the copy is asked for, on the thread that waits.
class ClipboardUpdateWait {
public:
    ClipboardUpdateWait();
    ~ClipboardUpdateWait();
    ClipboardUpdateWait(const ClipboardUpdateWait&) = delete;
    ClipboardUpdateWait& operator=(const ClipboardUpdateWait&) = delete;
    // True when it changed.
    bool For(std::uint32_t before, std::chrono::milliseconds limit);
    bool Listening() const { return listening_; }
    // Its message-only window (an HWND) on the thread that made it; null when none could be made.
    void* Window() const { return window_; }

private:
    void* window_ = nullptr;
    bool listening_ = false;
};

// CopySelectedText with the copy command and the wait for the program's answer given by the caller.
std::string CopySelectedTextUsing(ClipboardOwner& owner, const std::function<void()>& sendCopy,
                                  const std::function<void()>& waitForAnswer);
// The same with the owner window (an HWND) of the restore given.
std::string CopySelectedTextWith(void* ownerWindow, const std::function<void()>& sendCopy,
                                 const std::function<void()>& waitForAnswer);

}  // namespace quorv::Utils
