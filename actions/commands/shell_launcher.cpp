#include "actions/commands/shell_launcher.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<ShellLauncher*> g_override{nullptr};
}  // namespace

ShellLauncher& ActiveShellLauncher() {
    ShellLauncher* launcher = g_override.load();
    return launcher != nullptr ? *launcher : PlatformShellLauncher();
}

ShellLauncher* SetShellLauncherForTesting(ShellLauncher* launcher) {
    return g_override.exchange(launcher);
}

}  // namespace quorv
