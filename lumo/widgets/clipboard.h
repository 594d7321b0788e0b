#pragma once
// Plain text on the system clipboard.

#include <string>

namespace lumo {

// The clipboard's Unicode text as UTF-8; empty when there is none or the clipboard stays locked.
std::string readClipboardText();
// Puts the text on the clipboard as Unicode text; failures are silent. The clipboard's owner is one window
// on a thread of its own that pumps messages, so other programs never wait on a thread that does not; a
// write from any thread is carried out there and waited for with a bound.
void writeClipboardText(const std::string& text);

}  // namespace lumo
