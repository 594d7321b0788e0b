#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/geometry.h"

namespace lumo {

// Where a text widget's laid-out text sits in the window, and how to ask the layout for range geometry.
// The layout itself belongs to the text engine of the platform layer; the core reaches it only through the
// two queries, which answer in layout units.
struct TextLayoutSnapshot {
    std::string text;
    // Rectangles covering the text range [start, end); empty for an empty range.
    std::function<std::vector<Rect>(size_t start, size_t end)> selectionRects;
    // The caret rectangle at a position, when the layout gives one.
    std::function<std::optional<Rect>(size_t position)> caretRect;
    // The layout's height limit; above 0 it clamps range rectangles vertically.
    float maxHeight = 0.0f;
    float layoutWidth = 0.0f;
    float layoutHeight = 0.0f;
    Color textColor{0, 0, 0, 1};
    // Selection data of a text field, stored unchanged.
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
    // The text cannot be edited; it has a selection that can be read and set; the selection may be set now
    // (not during an input-method composition).
    bool readOnly = true;
    bool selectable = false;
    bool selectionChangeAllowed = false;
    // Placement in the window: origin of layout (0, 0), displacement of one layout unit along x and y,
    // and the window rectangle in which the text can be seen.
    Point origin;
    Point xAxis{1, 0};
    Point yAxis{0, 1};
    Rect visibleBounds;
    // Grapheme-cluster boundaries of `text` in code points (with 0 and the length); empty when each code
    // point stands alone.
    std::vector<size_t> graphemes;
    // Keeps the platform's layout object alive for as long as the snapshot.
    std::shared_ptr<const void> layout;
    // The system engine's layout object inside it (IDWriteTextLayout), for its text attributes; null
    // without one.
    void* engineLayout = nullptr;
};

}  // namespace lumo
