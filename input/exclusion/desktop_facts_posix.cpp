// The native build has no desktop: no windows, and every window query answers with its neutral value.

#include <unistd.h>

#include "base/steady_clock.h"
#include "input/exclusion/desktop_facts.h"

namespace quorv {

namespace {

class NoDesktop final : public DesktopFacts {
public:
    std::uint64_t TickMs() const override { return static_cast<std::uint64_t>(base::SystemSteadyClock().SteadyMs()); }
    WindowHandle ForegroundWindow() const override { return nullptr; }
    WindowHandle RootWindow(WindowHandle) const override { return nullptr; }
    std::uint32_t WindowProcessId(WindowHandle) const override { return 0; }
    std::uint32_t CurrentProcessId() const override { return static_cast<std::uint32_t>(::getpid()); }
    bool IsFullscreenWindow(WindowHandle) const override { return false; }
    std::wstring ProcessImagePath(WindowHandle window) const override { return ReadProcessImagePath(window); }
    std::wstring WindowTitle(WindowHandle window) const override { return ReadWindowTitle(window); }
    std::wstring WindowClass(WindowHandle window) const override { return ReadWindowClass(window); }
};

}  // namespace

std::wstring ReadProcessImagePath(WindowHandle) {
    return {};
}
std::wstring ReadWindowTitle(WindowHandle) {
    return {};
}
std::wstring ReadWindowClass(WindowHandle) {
    return {};
}

const DesktopFacts& SystemDesktopFacts() {
    static const NoDesktop facts;
    return facts;
}

}  // namespace quorv
