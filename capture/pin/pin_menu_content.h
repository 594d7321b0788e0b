#pragma once
// The pin menu's widgets: five rows (copy, save as, edit, thumbnail mode, close) with their gaps and
// separators on the menu card, inside a margin whose click closes the menu. A row answers its index with
// the menu's token; Escape and a click beside the card ask to close. Built on the UI thread, then owned
// by the menu window's render thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "overlays/host/feature_guard.h"
#include "overlays/shared/menu_theme.h"
#include "overlays/shared/window_message.h"

namespace lumo {
class Widget;
}

namespace quorv {

class Translator;

enum class PinMenuRow : int { Copy = 0, Save = 1, Edit = 2, Thumbnail = 3, Close = 4, Dismiss = 5 };
inline constexpr int kPinMenuRowCount = 5;

// Menu size in logical pixels; the card sits inside a transparent margin.
inline constexpr float kPinMenuMinWidth = 238.0f;
inline constexpr float kPinMenuLabelAllowance = 40.0f;
inline constexpr float kPinMenuHeight = 239.52f;
inline constexpr float kPinMenuMargin = 24.0f;

using PinMenuTexts = std::array<std::string, kPinMenuRowCount>;

// The rows' texts in the languages given.
PinMenuTexts TranslatePinMenuTexts(const Translator& language);
// The largest of the minimum width and every label's width plus the allowance, but no wider than the
// work area (logical pixels).
float PinMenuWidth(const std::vector<float>& labelWidths, float workWidth);
// The label widths of the texts, measured in "Segoe UI" at 14.
std::vector<float> MeasurePinMenuLabels(const PinMenuTexts& texts);

// How the menu's widgets answer its controller, on the render thread.
struct PinMenuReplies {
    std::function<void(int row, std::uint64_t menuToken)> choose;  // a row (PinMenuRow) of that menu
    std::function<void()> close;                                   // Escape, or a click beside the card
    FeatureGuard guard{"PinMenu"};                                 // failures of the card's keys
};

struct PinMenuTree {
    std::shared_ptr<lumo::Widget> root;  // the fading entrance
    std::shared_ptr<LumoMenuRow> card;
    std::array<std::shared_ptr<LumoMenuRow>, kPinMenuRowCount> rows;
};

// replies: where the rows' choices and the close requests go; entrance: the window closed when the
// card's fade fails.
PinMenuTree BuildPinMenu(const MenuTheme& theme, const PinMenuTexts& texts, float width, const PinMenuReplies& replies,
                         WindowMessageTarget entrance, std::uint64_t menuToken, bool animate);

}  // namespace quorv
