#pragma once
// The selection toolbar's widgets: an icon drawn from its SVG in the theme's colour, the surface that
// holds the card and paints the tooltip bubble of the hovered button, and the content built from the
// shown buttons. They live on the popup's render thread and answer their controller through its replies.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"
#include "overlays/selection/selection_toolbar_model.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class Image;
}

namespace quorv {

// An 18 x 18 icon. Throws std::runtime_error "Cannot load toolbar SVG" when the recoloured SVG does not
// decode to an image with a size.
class ToolbarIcon : public lumo::WidgetOf<ToolbarIcon> {
public:
    static constexpr float kSize = 18;

    ToolbarIcon(const std::string& svg, bool dark);
    void onPaint(lumo::Canvas* canvas) override;

    const lumo::Image& image() const { return *image_; }

private:
    std::shared_ptr<lumo::Image> image_;
};

// The popup's root: the card placed absolutely, and the bubble naming the hovered button.
class ToolbarSurface : public lumo::WidgetOf<ToolbarSurface, lumo::Container> {
public:
    ToolbarSurface(ThemePalette palette, float tooltipY);

    void setTooltipText(std::string text);
    std::string tooltipText() const;
    void setTooltipY(float y) { tooltipY_ = y; }
    float tooltipY() const { return tooltipY_; }

    void onPaint(lumo::Canvas* canvas) override;

private:
    ThemePalette palette_;
    float tooltipY_;
    mutable std::mutex textMutex_;
    std::string tooltipText_;
};

// One shown button: its action, its label (for the tooltip and the accessibility tree) and its icon.
struct ToolbarButtonView {
    std::string action;
    std::string label;
    std::string svg;
};

// The width of the widest button name as the tooltip bubble draws it (logical pixels).
float ToolbarTooltipTextWidth(const std::vector<ToolbarButtonView>& buttons);

// How the toolbar's widgets answer their controller, on the render thread.
struct ToolbarReplies {
    std::function<void(std::size_t index)> press;  // the button of that index was tapped (or Enter, Space)
    std::function<void()> dismiss;                 // Escape on a button
    FeatureGuard guard{"SelectionToolbar"};        // failures of the hover updates
};

struct ToolbarContent {
    std::shared_ptr<ToolbarSurface> surface;
    std::shared_ptr<lumo::Container> card;
    std::vector<std::shared_ptr<LumoActionButton>> buttons;
};

// The surface with its card of buttons. Button i answers press(i); hovering it shows its label in the
// bubble. A failing hover update goes to the replies' guard.
ToolbarContent BuildToolbarContent(const std::vector<ToolbarButtonView>& buttons, const ThemePalette& palette,
                                   const ToolbarCard& card, const ToolbarReplies& replies);

// Puts the card at its place in the surface and the bubble above or below it.
void PlaceToolbarCard(const ToolbarContent& content, const ToolbarWindow& window);

}  // namespace quorv
