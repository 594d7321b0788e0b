#pragma once
// The system clipboard behind lumo::Clipboard (lumo/core/clipboard.h).

#include <memory>

#include "lumo/core/clipboard.h"

namespace lumo {

// On Windows the clipboard's owner is one window on a thread of its own that pumps messages, so other
// programs never wait on a thread that does not; a write from any thread is carried out there and waited
// for with a bound. The thread starts with the first write and ends with the object. Elsewhere the object
// holds one text.
std::unique_ptr<Clipboard> makeSystemClipboard();

}  // namespace lumo
