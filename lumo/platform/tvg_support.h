#pragma once
// How the toolkit's drawing values become vector-renderer properties: result names for logs, the blend
// mode map, colour bytes and the paint-to-shape rules. Only lumo/platform includes this header.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include <thorvg.h>

#include "lumo/core/geometry.h"
#include "lumo/core/paint.h"
#include "lumo/platform/software_canvas.h"

namespace lumo {

// A software canvas with a memory pool of its own: windows render on threads of their own, and canvases
// that share the renderer's global pool must not draw at the same time. Null when the renderer cannot
// make one.
SoftwareCanvas makeSoftwareCanvas();

// Points a software canvas at `width` x `height` pixels of 32-bit premultiplied ARGB (bytes B, G, R, A in
// memory), rows `stride` pixels apart, top row first: the one pixel format the toolkit rasterises into.
tvg::Result targetSoftwarePixels(tvg::SwCanvas& canvas, std::uint32_t* pixels, int stride, int width, int height);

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

// The nine pieces of a w x h image around its stretchable `center` (clamped into the image), mapped into
// `destination` with the corners at their own size: calls piece(source, destination) for each non-empty pair,
// row by row.
template <typename Piece>
void forEachNinePiece(float w, float h, const Rect& center, const Rect& destination, const Piece& piece) {
    const float left = std::clamp(center.left, 0.0f, w);
    const float top = std::clamp(center.top, 0.0f, h);
    const float right = std::clamp(center.right, left, w);
    const float bottom = std::clamp(center.bottom, top, h);
    const Rect& d = destination;
    const float sx[4] = {0, left, right, w};
    const float sy[4] = {0, top, bottom, h};
    const float dx[4] = {d.left, d.left + left, d.right - (w - right), d.right};
    const float dy[4] = {d.top, d.top + top, d.bottom - (h - bottom), d.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect src{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            const Rect dst{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                piece(src, dst);
        }
    }
}

// Sets a shape's fill (stroke = false) or stroke from a paint, the canvas's current opacity and its current
// blend mode.
void applyPaint(tvg::Shape& shape, const Paint& paint, bool stroke, float canvasOpacity, int canvasBlendMode);

}  // namespace lumo
