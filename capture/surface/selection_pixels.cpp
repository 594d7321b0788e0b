#include "capture/surface/selection_pixels.h"

#include <cmath>

namespace quorv {

namespace {

// Far above the error of a float's division and multiplication by a display scale, far below a pixel.
constexpr double kScaleRoundingError = 1.0 / 256.0;

std::int64_t FirstPixel(float edge) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(edge) + kScaleRoundingError));
}

std::int64_t EndPixel(float edge) {
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(edge) - kScaleRoundingError));
}

}  // namespace

SelectionPixels PixelsOfSelection(const lumo::Rect& selection) {
    return {FirstPixel(selection.left), FirstPixel(selection.top), EndPixel(selection.right),
            EndPixel(selection.bottom)};
}

}  // namespace quorv
