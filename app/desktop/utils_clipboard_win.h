#pragma once
// The system clipboard: text in and out, snapshots that keep the user's clipboard across a copy,
// and reading the text selected in the foreground program.

#include <functional>
#include <string>

#include "app/desktop/utils_clipboard.h"

namespace quorv::Utils {

// Puts text (up to its first NUL) on the clipboard as CF_UNICODETEXT. The clipboard keeps its old
// content when any step fails; failures are reported.
void SetClipboardText(const std::wstring& text);
// The clipboard's CF_UNICODETEXT up to its first NUL; empty when there is none or it cannot be read.
std::wstring GetClipboardText();
// Every format that can be copied: global-memory formats, bitmaps and metafiles, within
// kMaxClipboardSnapshotBytes.
ClipboardSnapshot SaveClipboard();
void RestoreClipboard(const ClipboardSnapshot& snapshot);

// Sends Ctrl+C to the foreground program, reads the text it copied and puts the user's clipboard back.
// kNoSelectedText when the clipboard cannot be read or the program copied nothing.
std::string CopySelectedText();

// CopySelectedText with the copy command and the wait for the program's answer given by the caller.
std::string CopySelectedTextUsing(const std::function<void()>& sendCopy, const std::function<void()>& waitForAnswer);

}  // namespace quorv::Utils
