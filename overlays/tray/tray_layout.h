#pragma once
// The arithmetic of the tray: the menu's width and its place on the monitor, the ids of the icons of
// windows hidden to the tray, and the tip text of those icons.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/util/utils_window.h"

namespace quorv {

// Menu size in logical pixels; the card sits inside a transparent margin.
inline constexpr float kTrayMenuMinWidth = 238.0f;
inline constexpr float kTrayMenuTextAllowance = 76.0f;  // card and row padding around a text
inline constexpr float kTrayMenuSwitchAllowance = 18.0f;  // a switch (34) and its gap (12) less the slack above
inline constexpr float kTrayMenuMaxWidth = 420.0f;  // wider texts end in an ellipsis
inline constexpr float kTrayMenuHeight = 239.52f;
inline constexpr float kTrayMenuMargin = 24.0f;

// The largest of the minimum width and every row text's width plus the allowance, at most the maximum
// width. A row with a switch counts its text's width plus kTrayMenuSwitchAllowance.
float TrayMenuWidth(const std::vector<float>& textWidths);

// The menu window's bounds in physical pixels, margin included.
struct MenuBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Opens the menu at the point, to the left of it when it would pass the monitor's right edge and above it
// when it would pass the bottom; then keeps the card inside the monitor (its top-left corner wins on a
// monitor smaller than the card). scale: physical pixels per logical pixel.
MenuBounds PlaceTrayMenu(int pointX, int pointY, const ScreenRect& monitor, float scale, float menuWidth,
                         float menuHeight);

// Ids of the tray icons of hidden windows: 1000 upwards, never reused within a run; after the largest
// value the count starts at 1000 again. Ids below 1000 belong to the program's own icon.
class TrayIconIds {
public:
    static constexpr std::uint32_t kFirst = 1000;

    // The next id; the counter advances.
    std::uint32_t Take();
    std::uint32_t Peek() const { return next_; }
    void SetNext(std::uint32_t next) { next_ = next < kFirst ? kFirst : next; }

private:
    std::uint32_t next_ = kFirst;
};

// A tray icon's tip holds at most 127 characters; longer titles are cut (never inside a surrogate pair).
inline constexpr std::size_t kTrayTipMaxChars = 127;
std::u16string TrayTipText(std::u16string_view title);

}  // namespace quorv
