// The tray menu's part of TrayController: the menu opened at a screen point in the main window's state,
// and the rows' commands.

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "app/util/debug_log.h"
#include "app/util/utils_shell_win.h"
#include "overlays/tray/tray_controller_win.h"

namespace quorv {
namespace {

// The program's web site. Empty while it has none: the row then only logs.
constexpr wchar_t kWebsiteAddress[] = L"";

}  // namespace

void TrayController::ShowAt(POINT point) {
    if (openingMenu_) {
        // Asked again from a message answered while the last menu ends: the menu being opened is the one.
        Log("[MenuFrame] a menu is being opened already");
        return;
    }
    openingMenu_ = true;
    struct Opening {
        bool& flag;
        ~Opening() { flag = false; }
    } opening{openingMenu_};
    const MainWindowCommands* mainWindow = MainWindow();
    TrayMenuState state;
    state.paused = mainWindow != nullptr && mainWindow->IsPaused();
    state.startWithWindows = Utils::IsAutostartEnabled();
    menu_.ShowAt(point, state, WindowMessageTarget(SystemWindowMessages(), window_.Handle()));
}

void TrayController::OnMenuRow(int row, std::uint64_t menuToken) {
    // A command of an older menu is dropped.
    if (menuToken == menu_.Token() && menu_.HasMenu()) {
        window_.guard("Menu action", [&] { RunCommand(row); });
    }
}

void TrayController::RunCommand(int index) {
    MainWindowCommands* mainWindow = MainWindow();
    if (mainWindow == nullptr) {
        return;
    }
    const auto row = static_cast<TrayMenuRow>(index);
    if (row == TrayMenuRow::Pause || row == TrayMenuRow::Startup) {
        if (row == TrayMenuRow::Pause) {
            mainWindow->TogglePause();
        } else if (!Utils::SetAutostart(!Utils::IsAutostartEnabled())) {
            Log("[MenuFrame] the start-with-Windows setting could not be changed");
        }
        mainWindow->ApplySettings();
        menu_.ApplyState({mainWindow->IsPaused(), Utils::IsAutostartEnabled()});
        return;
    }
    menu_.Hide();
    switch (row) {
        case TrayMenuRow::Settings:
            mainWindow->ShowSettings();
            break;
        case TrayMenuRow::Website:
            if (kWebsiteAddress[0] == L'\0') {
                Log("[MenuFrame] the web site row has no address to open");
            } else {
                ShellExecuteW(nullptr, L"open", kWebsiteAddress, nullptr, nullptr, SW_SHOWNORMAL);
            }
            break;
        case TrayMenuRow::Exit:
            ::PostMessageW(static_cast<HWND>(mainWindow->WindowHandle()), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace quorv
