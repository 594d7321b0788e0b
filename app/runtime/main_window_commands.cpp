#include "app/runtime/main_window_commands.h"

namespace quorv {
namespace {

MainWindowCommands* g_installedMainWindow = nullptr;

}  // namespace

MainWindowCommands* InstalledMainWindow() {
    return g_installedMainWindow;
}

void InstallMainWindow(MainWindowCommands* window) {
    g_installedMainWindow = window;
}

}  // namespace quorv
