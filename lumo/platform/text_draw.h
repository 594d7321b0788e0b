#pragma once
// Text drawing on the vector canvas: the decisions that do not need the system text engine, and the entry
// the platform's engine implements.

#include <cstddef>
#include <cstdint>
#include <string>

#include "lumo/core/geometry.h"
#include "lumo/core/paint.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

class ThorvgCanvas;

// m11 >= 1, m11 == m22 and no rotation or skew; translation is free. Text under such a matrix goes through
// the bitmap path first.
bool isPlainUniformScale(const Matrix& m);
// max(1, max(|first column|, |second column|)) of the 2-D part.
float textDeviceScale(const Matrix& m);

// The least share of the frame's scale at which a text still draws the bitmap made at the frame's scale.
inline constexpr float kReducedTextShareFloor = 0.9f;
// Text under a uniform scale a little below the frame's own (kReducedTextShareFloor up to, not including, the
// frame's scale; no rotation or skew), as a widget scaled during an entrance is drawn: the scale its bitmap is
// made at, max(1, frameScale), so that every step of such an animation and its unscaled end draw one bitmap,
// reduced by the matrix. 0 for any other matrix.
float reducedTextRasterScale(const Matrix& m, float frameScale);

// "NONE", or the names of the set glyph image format bits joined with "|" (leftover bits as 0x%X).
std::string glyphImageFormatNames(std::uint32_t formats);

// Draws a layout that carries a system-engine layout; does nothing where there is no engine.
void drawNativeTextLayout(ThorvgCanvas& canvas, const TextLayout& layout, const NativeTextLayout& native, float x,
                          float y, const Font& font, const Paint& paint);

// Bitmaps in the calling thread's text bitmap cache, how many were rendered on it so far (misses), in how
// many passes (the texts that miss in one frame are rendered together), and how many of those passes went
// to the system's renderer (Direct2D, for colour glyphs; under Wine it brings up the OpenGL stack).
struct TextBitmapCacheStats {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    std::uint64_t rendered = 0;
    std::uint64_t passes = 0;
    std::uint64_t systemPasses = 0;
};
TextBitmapCacheStats textBitmapCacheStats();

// Empties the calling thread's glyph outline cache.
void resetGlyphOutlineCache();

}  // namespace lumo
