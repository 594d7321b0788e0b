// Native stand-in: there are no windows to control outside Windows; every command fails.
#include "actions/commands/window_commands.h"
#include "app/util/debug_log.h"

namespace quorv {

namespace {

class NoWindowControl final : public WindowControl {
public:
    bool IsProtected(WindowHandle) override { return false; }
    bool IsMaximized(WindowHandle) override { return false; }
    bool IsTopmost(WindowHandle) override { return false; }
    bool IsVisible(WindowHandle) override { return false; }
    bool PostMenuCommand(WindowHandle, WindowMenuCommand) override { return Refuse(); }
    bool SetTopmost(WindowHandle, bool, bool) override { return Refuse(); }
    void CloseSimilar(WindowHandle) override { Refuse(); }
    bool PostToWindow(WindowHandle, std::uint32_t, std::uint64_t, std::int64_t) override { return Refuse(); }
    std::uint32_t CurrentProcessId() override { return 0; }

private:
    static bool Refuse() {
        Log("[NativeActions] window commands are not available in the native build");
        return false;
    }
};

}  // namespace

WindowControl& PlatformWindowControl() {
    static NoWindowControl control;
    return control;
}

}  // namespace quorv
