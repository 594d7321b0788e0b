#pragma once
// The whole image pixels a selection covers: what a capture of it takes, and what its size badge
// shows. A selection edge dragged at a display scale other than 1 is a whole pixel give or take the
// error of dividing the pointer's pixels by the scale and multiplying them back; that error neither
// widens the region by a pixel nor narrows it.

#include <cstdint>

#include "lumo/core/geometry.h"

namespace quorv {

// Image pixels, right and bottom exclusive.
struct SelectionPixels {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return bottom - top; }
    friend bool operator==(const SelectionPixels&, const SelectionPixels&) = default;
};

// The pixels from the one the left (top) edge lies in to the one the right (bottom) edge ends.
SelectionPixels PixelsOfSelection(const lumo::Rect& selection);

}  // namespace quorv
