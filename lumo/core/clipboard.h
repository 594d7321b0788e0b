#pragma once
// Plain text on the system clipboard, as the text widgets of a window use it. The application hands its
// windows one (WindowOptions::clipboard); a window without one neither copies nor pastes.

#include <string>

namespace lumo {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's Unicode text as UTF-8; empty when there is none or the clipboard stays locked.
    virtual std::string readText() = 0;
    // Puts the text on the clipboard as Unicode text; failures are silent. Any thread.
    virtual void writeText(const std::string& text) = 0;
};

}  // namespace lumo
