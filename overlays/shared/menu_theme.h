#pragma once
// The look of the program's menus (the tray menu and the pin menu): the "general" palette with a
// softer border, the violet accent, a danger colour and the row tints; the menu row widget; and the
// card that holds a menu's rows.

#include <memory>
#include <string>

#include "lumo/core/color.h"
#include "lumo/core/widget_of.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class KeyEvent;
class Widget;
}  // namespace lumo

namespace quorv {

// Row geometry of the menus, logical pixels.
inline constexpr float kMenuRowHeight = 39.68f;
inline constexpr float kMenuRowGap = 2.56f;
inline constexpr float kMenuSeparatorHeight = 9.0f;
inline constexpr float kMenuTextSize = 14.0f;
inline constexpr int kMenuTextWeight = 500;
inline constexpr float kMenuRowPadding = 14.08f;

// Down and Up move the focus among the focusable widgets of the widget's window.
void MoveMenuFocusByKey(lumo::Widget& widget, lumo::KeyEvent& key);

// A menu row: the action button's rounded highlight with tints the menu sets per row (transparent until
// then), gliding in 160 ms on hover and 100 ms on press along a quadratic ease-out (at once while the
// system's client-area animation is off).
class LumoMenuRow : public lumo::WidgetOf<LumoMenuRow, LumoActionButton> {
public:
    static constexpr int kHoverDurationMs = 160;
    static constexpr int kPressDurationMs = 100;

    static std::shared_ptr<LumoMenuRow> create();
    LumoMenuRow();
};

struct MenuTheme : ThemePalette {
    static constexpr int kAccentRgb = 0x8b5cf6;

    // The palette of the store's "general" section (following the system theme for "auto").
    explicit MenuTheme(const ConfigManager& config);
    explicit MenuTheme(const ThemePalette& palette);

    // The card of a menu: a row widget (not in the keyboard order) holding the content at the given size,
    // padding 8, radius 16, the background, a 1-pixel border and two soft shadows.
    std::shared_ptr<LumoMenuRow> MakeMenuRow(std::shared_ptr<lumo::Widget> content, float width, float height) const;
    // The space between two rows of one group, and the thin line between two groups.
    std::shared_ptr<lumo::Widget> MakeMenuGap() const;
    std::shared_ptr<lumo::Widget> MakeMenuSeparator() const;
    // A row of the menu: the label (in the danger colour for a destructive row) filling a line, followed by
    // the optional trailing widget; focusable, with the row tints and the label as its accessible name.
    std::shared_ptr<LumoMenuRow> MakeMenuItem(const std::string& label, bool destructive,
                                              std::shared_ptr<lumo::Widget> trailing = nullptr) const;

    lumo::Color accent;
    lumo::Color danger;
    lumo::Color hoverTint;
    lumo::Color pressedTint;
};

}  // namespace quorv
