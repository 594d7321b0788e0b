#pragma once
// How the toolkit's drawing values become vector-renderer properties: result names for logs, the blend
// mode map, colour bytes and the paint-to-shape rules. Only lumo/platform includes this header.

#include <cstdint>
#include <memory>
#include <string_view>

#include <thorvg.h>

#include "lumo/core/geometry.h"
#include "lumo/core/paint.h"

namespace lumo {

// A software canvas with a memory pool of its own: windows render on threads of their own, and canvases
// that share the renderer's global pool must not draw at the same time. Null when the renderer cannot
// make one.
std::unique_ptr<tvg::SwCanvas> makeSoftwareCanvas();

// The name under which a renderer result code is logged; "Unknown" for codes outside 0..5.
std::string_view tvgResultName(int result);
inline std::string_view tvgResultName(tvg::Result result) {
    return tvgResultName(static_cast<int>(result));
}

// The renderer's blend method for a toolkit blend mode; modes without an own method blend normally.
tvg::BlendMethod toTvgBlendMethod(int blendMode);

// clamp(v) to 0..1, times 255, truncated.
std::uint8_t colorByte(float v);
float clampUnit(float v);

// The 2-D affine part of a column-major 4x4 matrix.
tvg::Matrix toTvgMatrix(const Matrix& m);

// Sets a shape's fill (stroke = false) or stroke from a paint, the canvas's current opacity and its current
// blend mode.
void applyPaint(tvg::Shape& shape, const Paint& paint, bool stroke, float canvasOpacity, int canvasBlendMode);

}  // namespace lumo
