#pragma once
// The toolkit's pop-up menu: a rounded card of rows inside a transparent 24-pixel margin, shown in a
// topmost transparent window at the pointer (Win32Window::showContextMenuAtCursor). This header holds the
// portable part: the entries, the row widget, the sizes, the placement and the widget tree.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/geometry.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/fonts.h"

namespace lumo {

class Image;

struct ContextMenuItem {
    std::string label;
    std::string shortcut;  // shown at the right end of the row; may be empty
    std::string icon;      // image data (an SVG document or PNG bytes); may be empty
    bool enabled = true;
};

// The menu's colours for the theme mode: 1 dark, anything else light.
struct ContextMenuColors {
    Color card;
    Color border;
    Color label;
    Color mutedLabel;  // disabled labels and every shortcut
    Color highlight;   // row background while hovered or focused
    static ContextMenuColors forMode(ThemeMode mode);
};

// Logical geometry.
inline constexpr float kContextMenuMargin = 24.0f;
inline constexpr float kContextMenuRowHeight = 40.0f;
inline constexpr float kContextMenuPadding = 8.0f;
inline constexpr float kContextMenuMinWidth = 224.0f;

// The fonts the rows draw their label and shortcut with; the card is measured with the same ones.
Font contextMenuLabelFont();
Font contextMenuShortcutFont();

// The card in logical pixels: the widest entry's label and shortcut plus 96 (at least 224) by 40 per entry
// plus 16.
Size contextMenuCardSize(const std::vector<ContextMenuItem>& items);
// The window in physical pixels: the card plus the margins, times the scale, rounded up.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize contextMenuWindowSize(Size card, float scale);

// A rectangle in physical pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// Where the window goes so that the card's top-left corner lands at the pointer, shifted to stay inside the
// work area (at its left or top edge when it does not fit).
struct PixelPoint {
    int x = 0;
    int y = 0;
};
PixelPoint placeContextMenu(PixelPoint pointer, PixelSize window, PixelRect workArea, float scale);

// One menu row: paints its icon, label and shortcut; shows focus and hover with its background rather than a
// focus ring.
class MenuItemRow : public WidgetOf<MenuItemRow> {
public:
    MenuItemRow(const ContextMenuItem& item, const ContextMenuColors& colors);
    ~MenuItemRow() override;

    bool showsFocusRing() const override { return false; }
    void onPaint(Canvas* canvas) override;

    std::string label;
    std::string shortcut;
    std::shared_ptr<Image> icon;
    ContextMenuColors colors;
};

// What the rows do: choose delivers the entry's index, dismiss closes without a choice. Each is called at
// most once per menu by the tree (the caller closes the window).
struct ContextMenuActions {
    std::function<void(size_t)> choose;
    std::function<void()> dismiss;
};

// The menu's widget tree: the margin (a click there dismisses), the card and one row per entry.
std::shared_ptr<Widget> buildContextMenuTree(const std::vector<ContextMenuItem>& items, const ContextMenuColors& colors,
                                             ContextMenuActions actions);

}  // namespace lumo
