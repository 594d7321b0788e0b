#pragma once
// The arithmetic of a tip: the card's limits on the work area of the cursor's monitor, the card's size
// for its measured text, where the tip window goes for each placement and how long it stays. Sizes of
// the card are logical pixels; the work area and the window are physical pixels.

#include <string_view>

#include "app/util/utils_window.h"

namespace quorv {

enum class TipPlacement { BottomRight, Center, Fullscreen };

// "center" and "fullscreen"; any other name is bottom right.
TipPlacement ParseTipPlacement(std::string_view name);

struct TipLimits {
    float maxCardWidth = 1;
    float maxTextWidth = 1;
    float availableHeight = 1;  // the card's maximum height
    float maxTextHeight = 1;
};

// The card is at most 380 wide and leaves 20 on each side of the work area.
TipLimits ComputeTipLimits(int workWidth, int workHeight, float scale);

struct TipCardSize {
    float width = 0;
    float height = 0;
};

// At least 180 x 48, at most the limits, around the text's measured size.
TipCardSize ComputeTipCardSize(const TipLimits& limits, float textWidth, float textHeight);

struct TipWindowBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const TipWindowBounds&, const TipWindowBounds&) = default;
};

// The tip window: the card with a 24 margin for its shadow, never larger than the work area; "fullscreen"
// covers the work area. Bottom right puts the card 20 in from the work area's right and bottom edges.
TipWindowBounds PlaceTipWindow(const ScreenRect& work, const TipCardSize& card, float scale, TipPlacement placement);

// The hide timer: a duration below 2 ms becomes 1 ms.
unsigned TipTimerMs(long long durationMs);

}  // namespace quorv
