#pragma once
// The tray menu's widgets: five rows (settings, pause, start with Windows, web site, exit) with their gaps
// and separators on a card, inside a margin whose click closes the menu. Taps and keys only post messages:
// a row's command goes to the tray frame window with the menu window's handle, closing goes to the menu
// window. Built on the UI thread, then owned by the menu window's render thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/i18n/translator.h"
#include "overlays/host/feature_guard.h"
#include "overlays/shared/menu_theme.h"
#include "overlays/shared/window_message.h"

namespace lumo {
class Switch;
class Widget;
}  // namespace lumo

namespace quorv {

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

// Where a menu's rows go.
struct TrayMenuReplies {
    std::function<void(int row, std::uint64_t menuToken)> choose;  // a row (TrayMenuRow) of that menu
    // Failures of the rows' and card's keys ("LUMO callback"): the menu's render guard, which hides it.
    FeatureGuard guard{"MenuFrame"};
};

// menuWindow: the menu's own window (closed on Escape or a click beside the card);
// replies: where the rows' choices go, with the menu's token; entrance: the window closed when the entrance
// fails.
TrayMenuTree BuildTrayMenu(const MenuTheme& theme, const TrayMenuTexts& texts, TrayMenuState state, float width,
                           WindowMessageTarget menuWindow, const TrayMenuReplies& replies, WindowMessageTarget entrance,
                           std::uint64_t menuToken, bool animate);

// Moves the switches that are still alive to the state (render thread).
void ApplyTrayMenuState(const TrayMenuSwitches& switches, TrayMenuState state);

}  // namespace quorv
