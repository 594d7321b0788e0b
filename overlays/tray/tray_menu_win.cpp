// The tray menu of TrayController: the host's lumo window with the menu card, opened at a screen point,
// hidden on deactivation, Escape or a click beside the card, and rebuilt at every opening.

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "app/util/debug_log.h"
#include "app/util/utils_shell_win.h"
#include "lumo/core/window.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/tray/tray_controller_win.h"

namespace quorv {
namespace {

// The program's web site. Empty while it has none: the row then only logs.
constexpr wchar_t kWebsiteAddress[] = L"";

}  // namespace

void TrayController::DestroyMenuPopup() {
    menuState_ = nullptr;
    ++menuToken_;
    window_.popup().Destroy();
}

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
    DestroyMenuPopup();
    const std::uint64_t token = menuToken_;
    // A menu that could not be shown is not left half made.
    struct Unfinished {
        TrayController& tray;
        bool shown = false;
        ~Unfinished() {
            if (!shown) {
                tray.DestroyMenuPopup();
            }
        }
    } unfinished{*this};
    {
        window_.popup().Create(window_.Handle(), WindowRole::TrayMenu, false, 0);
        lumo::Win32Window* window = window_.popup().Window();
        HWND menu = static_cast<HWND>(window->nativeHandle());
        window->setPosition(point.x, point.y);

        const MenuTheme theme(config_);
        const TrayMenuTexts texts = TranslateTrayMenuTexts(texts_);
        const float width = MeasureTrayMenuWidth(texts);

        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
            throw std::runtime_error("Cannot query menu monitor");
        }
        const ScreenRect monitor{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
        const MenuBounds bounds =
            PlaceTrayMenu(point.x, point.y, monitor, window->scaleFactor(), width, kTrayMenuHeight);

        window->onActivate = [window](bool active) {
            if (!active && IsWindowVisible(static_cast<HWND>(window->nativeHandle()))) {
                Log("[MenuFrame] menu hidden: another window took the activation");
                window->hide();
            }
        };
        window->onClose = [window] {
            window->hide();
            return false;  // the window stays until the next menu replaces it
        };

        const MainWindowCommands* mainWindow = MainWindow();
        TrayMenuState state;
        state.paused = mainWindow != nullptr && mainWindow->IsPaused();
        state.startWithWindows = Utils::IsAutostartEnabled();
        const WindowMessageTarget menuTarget(SystemWindowMessages(), menu);
        TrayMenuReplies replies;
        replies.choose = [this](int row, std::uint64_t menuToken) {
            window_.post(&TrayController::OnMenuRow, row, menuToken);
        };
        TrayMenuTree tree = BuildTrayMenu(theme, texts, state, width, menuTarget, replies,
                                          WindowMessageTarget(SystemWindowMessages(), window_.Handle()), token, true);
        if (!window->setBoundsAndRoot(bounds.x, bounds.y, bounds.width, bounds.height, tree.root)) {
            throw std::runtime_error("Cannot lay out the tray menu");
        }
        SetWindowPos(menu, HWND_TOPMOST, bounds.x, bounds.y, bounds.width, bounds.height, SWP_NOACTIVATE);

        const TrayMenuSwitches switches = tree.switches;
        menuState_ = [window, guard = MenuCallbackGuard(replies.guard, menuTarget), switches](bool paused,
                                                                                              bool startWithWindows) {
            const TrayMenuState next{paused, startWithWindows};
            window->postToRenderThread(
                [guard, switches, next] { guard.run("LUMO callback", [&] { ApplyTrayMenuState(switches, next); }); });
        };

        window->focusManager.requestFocus(tree.card.get());
        window->show();
        SetForegroundWindow(menu);
        SetFocus(menu);
        LogFormat("[MenuFrame] menu shown at {},{} ({}x{})", bounds.x, bounds.y, bounds.width, bounds.height);
        unfinished.shown = true;
    }
}

void TrayController::OnMenuRow(int row, std::uint64_t menuToken) {
    // A command of an older menu is dropped.
    if (menuToken == menuToken_ && window_.lumoWindow() != nullptr) {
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
        if (menuState_) {
            menuState_(mainWindow->IsPaused(), Utils::IsAutostartEnabled());
        }
        return;
    }
    if (lumo::Win32Window* window = window_.popup().Window()) {
        window->hide();
    }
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
