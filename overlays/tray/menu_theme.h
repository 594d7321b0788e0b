#pragma once
// The look of the program's menus (the tray menu and the pin menu): the "general" palette with a
// softer border, the violet accent, a danger colour and the row tints; the menu row widget; and the
// card that holds a menu's rows.

#include <memory>

#include "lumo/core/color.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

// A menu row: the action button's rounded highlight with tints the menu sets per row (transparent until
// then), gliding in 160 ms on hover and 100 ms on press along a quadratic ease-out (at once while the
// system's client-area animation is off).
class LumoMenuRow : public LumoActionButton {
public:
    static constexpr int kHoverDurationMs = 160;
    static constexpr int kPressDurationMs = 100;

    static std::shared_ptr<LumoMenuRow> create();
    LumoMenuRow();
};

struct MenuTheme : ThemePalette {
    static constexpr int kAccentRgb = 0x8b5cf6;

    // The palette of the "general" section (following the system theme for "auto").
    MenuTheme();
    explicit MenuTheme(const ThemePalette& palette);

    // The card of a menu: a row widget (not in the keyboard order) holding the content at the given size,
    // padding 8, radius 16, the background, a 1-pixel border and two soft shadows.
    std::shared_ptr<LumoMenuRow> MakeMenuRow(std::shared_ptr<lumo::Widget> content, float width, float height) const;

    lumo::Color accent;
    lumo::Color danger;
    lumo::Color hoverTint;
    lumo::Color pressedTint;
};

}  // namespace quorv
