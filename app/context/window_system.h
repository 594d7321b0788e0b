#pragma once
// What the action context reads of the live system, behind one small interface so that the
// decisions of the context can be tested without windows. The real readers live in
// window_system_win.cpp; window_system_posix.cpp is the native stand-in (no windows at all).

#include <cstdint>
#include <optional>
#include <string>

#include "app/context/action_context.h"

namespace quorv {

// What one live window tells about itself. Strings that cannot be read stay empty; a process
// that cannot be opened leaves processPath empty.
struct WindowIdentity {
    std::uint32_t processId = 0;
    ScreenRect rect;
    std::wstring title;
    std::wstring className;
    std::wstring processPath;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual bool IsWindow(WindowHandle window) = 0;
    // Called only for a handle for which IsWindow held.
    virtual WindowIdentity Describe(WindowHandle window) = 0;
    virtual WindowHandle ForegroundWindow() = 0;
    // Nothing when the cursor position cannot be read.
    virtual std::optional<ScreenPoint> CursorPosition() = 0;
};

// The platform's readers, which start-up hands to those who read windows.
WindowSystem& PlatformWindowSystem();

}  // namespace quorv
