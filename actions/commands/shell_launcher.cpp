#include "actions/commands/shell_launcher.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<ShellLauncher*> g_shellLauncherOverride{nullptr};
}  // namespace

ShellLauncher& ActiveShellLauncher() {
    ShellLauncher* launcher = g_shellLauncherOverride.load();
    return launcher != nullptr ? *launcher : PlatformShellLauncher();
}

ShellLauncher* SetShellLauncherForTesting(ShellLauncher* launcher) {
    return g_shellLauncherOverride.exchange(launcher);
}

}  // namespace quorv
