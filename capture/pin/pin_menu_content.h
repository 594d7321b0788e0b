#pragma once
// The pin menu's widgets: five rows (copy, save as, edit, thumbnail mode, close) with their gaps and
// separators on the menu card, inside a margin whose click closes the menu. A row posts its index and
// the menu's token to the menu frame; Escape and a click beside the card close the frame. Built on the
// UI thread, then owned by the menu window's render thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/pin/pin_menu_messages.h"
#include "overlays/shared/menu_theme.h"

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

struct PinMenuTree {
    std::shared_ptr<lumo::Widget> root;  // the fading entrance
    std::shared_ptr<LumoMenuRow> card;
    std::array<std::shared_ptr<LumoMenuRow>, kPinMenuRowCount> rows;
};

// frameWindow: the menu frame, which receives the rows' choices and the close requests.
PinMenuTree BuildPinMenu(const MenuTheme& theme, const PinMenuTexts& texts, float width,
                         WindowMessageTarget frameWindow, std::uint64_t menuToken, bool animate);

}  // namespace quorv
