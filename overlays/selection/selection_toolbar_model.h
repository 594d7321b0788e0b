#pragma once
// What the selection toolbar shows and how it is laid out: the buttons of the "selection_toolbar"
// configuration, their icons from the icon set (recoloured for the theme), the card's size on the work
// area and the popup window around the card with its tooltip band. Sizes are logical pixels unless a
// name says physical.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/util/utils_window.h"

namespace quorv {

struct ToolbarButton {
    std::string action;  // name of an entry of "actions"
    std::string icon;    // icon name; "zap" when the entry has none

    friend bool operator==(const ToolbarButton&, const ToolbarButton&) = default;
};

inline constexpr const char* kToolbarFallbackIcon = "zap";

// The enabled buttons of "selection_toolbar"/"buttons" that name an action, in order. An entry that is
// not an object, or whose "enabled" is not a boolean, is skipped with a log line. Empty without the
// section or its array.
std::vector<ToolbarButton> ReadToolbarButtons(const nlohmann::json& config);

// The SVG of the icon of that name, or of "zap" when the set has no text of that name. Throws
// std::runtime_error when the set has no "zap" text either.
std::string ToolbarIconSvg(const nlohmann::json& iconSet, const std::string& name);

// The icon's SVG with every "currentColor" replaced by the theme's icon colour: "#f5f5f5" dark,
// "#18181b" light.
std::string ColourToolbarIcon(std::string svg, bool dark);

inline constexpr float kToolbarButtonSize = 34;
inline constexpr float kToolbarButtonSpacing = 2;

struct ToolbarCard {
    float width = 0;
    float height = 0;
    float contentWidth = 0;  // the buttons and the card's padding
    bool scrolls = false;    // wider than the work area: scrolls across, with room for the scroll bar

    friend bool operator==(const ToolbarCard&, const ToolbarCard&) = default;
};

// The card of that many buttons on a work area that wide (physical pixels) at that scale.
ToolbarCard ComputeToolbarCard(std::size_t buttons, int workWidth, float scale);

struct ToolbarWindow {
    int left = 0;  // physical pixels
    int top = 0;
    int width = 0;
    int height = 0;
    float cardLeft = 0;  // the card inside the window
    float cardTop = 0;
    float tooltipY = 8;  // the tooltip bubble's top: above the card, or below it near the work area's top

    friend bool operator==(const ToolbarWindow&, const ToolbarWindow&) = default;
};

// The popup window around the card's screen rectangle: at least 240 wide, and wide enough for the tooltip
// bubble of the widest button name (`tooltipTextWidth`, logical: the text with the bubble's 10 on each side
// and 8 from the window's edges) up to 480, at most the work area; centred on the card across and clamped
// into the work area, with a 40 band above the card for the tooltip and 40 below. A name wider still ends in
// an ellipsis.
inline constexpr float kToolbarWindowMaxWidth = 480.0f;
ToolbarWindow PlaceToolbarWindow(const ScreenRect& work, const ScreenRect& card, const ToolbarCard& size, float scale,
                                 float tooltipTextWidth = 0.0f);

}  // namespace quorv
