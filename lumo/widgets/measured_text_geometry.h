#pragma once
// Geometry of a laid-out text measured line by line with its font, for text engines that lay text out but
// cannot hit-test it. Positions are code-point indices into the laid-out text; the rectangles are in layout
// coordinates. The layout's lines hold their text without line-break characters; each line's place in the
// whole text is recovered by walking the text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

// The width of a stretch of one line's text.
using MeasureWidth = std::function<float(std::string_view)>;

struct MeasuredLine {
    std::size_t start = 0;  // code-point position of the line's first code point
    std::size_t end = 0;    // position after its last code point, before any line break
    bool softEnd = false;   // the next line continues at `end` (a wrap, not a line break)
};

// Where each line of the layout lies in `text`.
std::vector<MeasuredLine> measuredLines(std::string_view text, const TextLayout& layout);

// The caret rectangle (1 wide, line high) at a position; with trailing set at a wrap, the end of the line
// before it. None when the layout has no lines.
std::optional<Rect> measuredCaretRect(std::string_view text, const TextLayout& layout, const MeasureWidth& width,
                                      std::size_t position, bool trailing);
// One rectangle per line that the range [a, b) (either order) touches; empty for an empty range.
std::vector<Rect> measuredRangeRects(std::string_view text, const TextLayout& layout, const MeasureWidth& width,
                                     std::size_t a, std::size_t b);

struct MeasuredHit {
    std::size_t position = 0;
    bool trailing = false;  // the point lies past the end of a wrapped line
};
// The nearest caret position to a point: the line under y (the first or last line beyond them), then the
// nearer edge of the code point under x.
MeasuredHit measuredPositionAtPoint(std::string_view text, const TextLayout& layout, const MeasureWidth& width, float x,
                                    float y);

}  // namespace lumo
