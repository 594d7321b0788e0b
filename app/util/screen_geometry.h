#pragma once
// A point and a rectangle in virtual-screen pixels: the one integer geometry of the program's screen
// positions (pointers, windows, monitors, regions, displays of device sharing). The toolkit keeps its
// own in lumo.

#include <cstdint>

namespace quorv {

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Right and bottom exclusive.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
    // A rectangle counts as present only with a positive width and height.
    bool HasArea() const { return left < right && top < bottom; }
};

}  // namespace quorv
