// Native stand-in: there are no windows and no cursor outside Windows.
#include "app/context/window_system.h"

namespace quorv {

namespace {

class NoWindows final : public WindowSystem {
public:
    bool IsWindow(WindowHandle) override { return false; }
    WindowIdentity Describe(WindowHandle) override { return {}; }
    WindowHandle ForegroundWindow() override { return nullptr; }
    std::optional<ScreenPoint> CursorPosition() override { return std::nullopt; }
};

}  // namespace

WindowSystem& PlatformWindowSystem() {
    static NoWindows system;
    return system;
}

}  // namespace quorv
