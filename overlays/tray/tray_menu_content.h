#pragma once
// The tray menu's widgets: five rows (settings, pause, start with Windows, web site, exit) with their gaps
// and separators on a card, inside a margin whose click closes the menu. Taps and keys only post messages:
// a row's command goes to the tray frame window with the menu window's handle, closing goes to the menu
// window. Built on the UI thread, then owned by the menu window's render thread.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/i18n/translator.h"
#include "overlays/shared/window_message.h"
#include "overlays/shared/menu_theme.h"

namespace lumo {
class Switch;
class Widget;
}  // namespace lumo

namespace quorv {

// The command a row posts to the tray frame: wParam the row index, lParam the menu window.
inline constexpr unsigned kMsgTrayMenuCommand = 0x8000 + 0x421;  // WM_APP + 0x421

enum class TrayMenuRow : int { Settings = 0, Pause = 1, Startup = 2, Website = 3, Exit = 4 };
inline constexpr int kTrayMenuRowCount = 5;

inline constexpr int kPauseSwitchRgb = 0xf59e0b;

using TrayMenuTexts = std::array<std::string, kTrayMenuRowCount>;

// The rows' texts in the active language.
TrayMenuTexts TranslateTrayMenuTexts(const Translator& language);
// The menu width for these texts, measured in "Segoe UI" at 14.
float MeasureTrayMenuWidth(const TrayMenuTexts& texts);

struct TrayMenuState {
    bool paused = false;
    bool startWithWindows = false;
};

struct TrayMenuSwitches {
    std::weak_ptr<lumo::Switch> pause;
    std::weak_ptr<lumo::Switch> startup;
};

struct TrayMenuTree {
    std::shared_ptr<lumo::Widget> root;  // the fading entrance
    std::shared_ptr<LumoMenuRow> card;
    std::array<std::shared_ptr<LumoMenuRow>, kTrayMenuRowCount> rows;
    TrayMenuSwitches switches;
};

// menuWindow: the menu's own window (closed on Escape, a click beside the card or a failing callback);
// frameWindow: the tray frame that receives the commands and closes when the entrance fails.
TrayMenuTree BuildTrayMenu(const MenuTheme& theme, const TrayMenuTexts& texts, TrayMenuState state, float width,
                           WindowMessageTarget menuWindow, WindowMessageTarget frameWindow, bool animate);

// Moves the switches that are still alive to the state (render thread).
void ApplyTrayMenuState(const TrayMenuSwitches& switches, TrayMenuState state);

void LogMenuCallbackFailure(const std::exception* error);

// Wraps a menu callback: a failure is logged and closes (hides) the menu window.
template <typename... Args, typename Callable>
std::function<void(Args...)> GuardMenuCallback(WindowMessageTarget menuWindow, Callable callable) {
    return [menuWindow, callable = std::move(callable)](Args... args) mutable {
        try {
            callable(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            LogMenuCallbackFailure(&e);
            menuWindow.Post(kWindowMsgClose, 0, 0);
        } catch (...) {
            LogMenuCallbackFailure(nullptr);
            menuWindow.Post(kWindowMsgClose, 0, 0);
        }
    };
}

}  // namespace quorv
