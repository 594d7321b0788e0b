#pragma once
// What the exclusion rules and the gesture rules read from the desktop: windows, their processes and
// the tick count. The system reads live in the Windows glue; tests hand in a fake.

#include <cstdint>
#include <string>

namespace quorv {

// A window handle as the portable code carries it (an HWND converts to it implicitly).
using WindowHandle = void*;

class DesktopFacts {
public:
    virtual ~DesktopFacts() = default;

    // Milliseconds of the steady clock (base::SteadyClock).
    virtual std::uint64_t TickMs() const = 0;
    virtual WindowHandle ForegroundWindow() const = 0;
    // The root window (GetAncestor with GA_ROOT), or null.
    virtual WindowHandle RootWindow(WindowHandle window) const = 0;
    // The id of the window's process, 0 when it cannot be read.
    virtual std::uint32_t WindowProcessId(WindowHandle window) const = 0;
    virtual std::uint32_t CurrentProcessId() const = 0;
    // The window covers the monitor nearest to it exactly and is not a protected system window.
    virtual bool IsFullscreenWindow(WindowHandle window) const = 0;
    // Each of these is empty when the window is null or the system refuses the query.
    virtual std::wstring ProcessImagePath(WindowHandle window) const = 0;
    virtual std::wstring WindowTitle(WindowHandle window) const = 0;
    virtual std::wstring WindowClass(WindowHandle window) const = 0;
};

// The live desktop (a stand-in without windows in the native build).
const DesktopFacts& SystemDesktopFacts();

// The three window readers behind SystemDesktopFacts.
std::wstring ReadProcessImagePath(WindowHandle window);
std::wstring ReadWindowTitle(WindowHandle window);
std::wstring ReadWindowClass(WindowHandle window);

}  // namespace quorv
