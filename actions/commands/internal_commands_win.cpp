// The internal commands' steps that need Windows: the clipboard and Ctrl+C of getSelection, the
// main window's commands, the desktop icons and the data folder in the shell.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "actions/commands/internal_commands.h"
#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/private_messages.h"
#include "app/telemetry/clipboard_reports.h"
#include "app/util/debug_log.h"
#include "app/util/utils_input_win.h"
#include "app/util/utils_shell_win.h"

namespace quorv {

namespace {

// Posts the message to the main window while it exists.
void PostToMainFrame(const MainWindowCommands& mainWindow, const char* name, UINT message) {
    HWND window = static_cast<HWND>(mainWindow.WindowHandle());
    if (window == nullptr) {
        LogFormat("[InternalCommand] {}: there is no main window", name);
        return;
    }
    if (!PostMessageW(window, message, 0, 0)) {
        LogFormat("[InternalCommand] {}: the main window could not be reached ({})", name,
                  static_cast<unsigned>(GetLastError()));
    }
}

}  // namespace

void AddPlatformInternalCommands(InternalCommandHost& host, const ConfigManager& config, MainWindowCommands& mainWindow,
                                 ErrorReports& reports, Utils::ClipboardOwner& clipboard) {
    host.getClipboardText = [] { return Utils::GetClipboardText(); };
    host.setClipboardText = [&clipboard, reporter = ClipboardReportsTo(reports)](const std::wstring& text) {
        Utils::SetClipboardText(clipboard, text, reporter);
    };
    host.pressCopy = [] { Utils::SendKeyChord({VK_CONTROL, 'C'}); };
    host.wait = [](int ms) { Sleep(static_cast<DWORD>(ms)); };
    host.togglePause = [&mainWindow] { mainWindow.TogglePause(); };
    host.toggleTheme = [&mainWindow] { mainWindow.ToggleDarkTheme(); };
    host.setDarkTheme = [&mainWindow](bool dark) { mainWindow.SetDarkTheme(dark); };
    host.toggleDesktopIcons = [] {
        if (!Utils::ToggleDesktopIcons()) {
            Log("[InternalCommand] toggleDesktopIcons: the desktop view could not be changed");
        }
    };
    host.showSettings = [&mainWindow] { PostToMainFrame(mainWindow, "showSettings", kMsgShowSettings); };
    host.exitApp = [&mainWindow] {
        Log("[InternalCommand] exitApp: closing the main window");
        PostToMainFrame(mainWindow, "exitApp", WM_CLOSE);
    };
    host.openUserDataFolder = [&config] {
        const std::filesystem::path folder = config.DataFolder();
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
            Log("[InternalCommand] openUserDataFolder: the data folder does not exist");
            return;
        }
        Utils::OpenWithShell(folder.wstring());
    };
}

}  // namespace quorv
