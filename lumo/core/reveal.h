#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/core/text_snapshot.h"

namespace lumo {

class Widget;

// Implemented by widgets that scroll their content (the scroll view, list views), so that focus reveal,
// scroll-into-view and coordinate mapping can reach them without knowing their classes.
class ScrollContainer {
public:
    virtual ~ScrollContainer() = default;
    virtual bool scrollsHorizontally() const = 0;
    virtual float currentScrollOffset() const = 0;
    virtual float maximumScrollOffset() const = 0;
    virtual float viewportExtent() const = 0;
    // Jumps without animation to a finite offset, clamped to [0, maximum] by the container.
    virtual void jumpToScrollOffset(float offset) = 0;
    // True when the container shifts its child by the offset (so coordinate mapping across it must too).
    virtual bool offsetsChildCoordinates() const = 0;
};

// How far to scroll so that a box [a, b] (relative to the viewport start) becomes visible in a viewport of
// length v: 0 when already visible or larger than the viewport on both sides.
float revealDistance(float a, float b, float v);

// After a focus gain: every enclosing scroll container, nearest first, scrolls so that the widget's box is
// shown. Nothing when the widget or an ancestor is invisible.
void revealInScrollContainers(Widget* widget);

// Scrolls every enclosing scroll container that contains the widget so that rect (widget-local) is shown,
// aligned to the viewport's start or end. False at once when the widget or an ancestor is invisible; true
// when any container moved.
bool scrollIntoView(Widget* widget, const Rect& rect, bool alignToStart);

// Maps a rectangle from source-local into target-local coordinates (bounding box of the corners).
Rect mapRectBetweenWidgets(Widget* target, Widget* source, const Rect& rect);

// Parses a text range "start:end": two runs of ASCII digits split at the first colon, nothing else, each
// fitting 64 bits and at most `count`; start may exceed end. False (outputs untouched) for anything else.
bool parseTextRange(const std::string& argument, uint64_t count, uint64_t& start, uint64_t& end);
// Parses "start:end:flag" (flag 0 or 1; the range unbounded); false for anything else.
bool parseTextRangeArgument(const std::string& argument, uint64_t& start, uint64_t& end, bool& alignToStart);

// Builds the window placement of a text widget's layout whose (0, 0) sits at `origin` (widget-local).
TextLayoutSnapshot makeTextLayoutSnapshot(const Widget& widget, TextLayoutSnapshot base, Point origin);

// The index of the caret rectangle nearest to a point: the nearest line first (the vertical distance to the
// rectangle, 0 inside it), then the nearest left edge; the first of equals. None for an empty list.
std::optional<size_t> nearestCaretRect(const std::vector<Rect>& carets, Point p);

// Window rectangles of a text range, cut to the snapshot's visible bounds.
std::vector<Rect> textRangeRects(const TextLayoutSnapshot& snapshot, size_t start, size_t end);

}  // namespace lumo
