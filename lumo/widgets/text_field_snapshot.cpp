// TextField's accessibility geometry: the snapshot of its display text for the text pattern (where the
// layout lies in the window, the selection, range rectangles), and scrolling a range into view.

#include <algorithm>
#include <memory>

#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/text_field.h"

namespace lumo {

namespace {

Rect boundsOf(const std::vector<Rect>& rects) {
    Rect box = rects.front();
    for (const Rect& r : rects)
        box = box.united(r);
    return box;
}

Rect boundsOf(const Point (&corners)[4]) {
    Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners)
        box = box.united(Rect{p.x, p.y, p.x, p.y});
    return box;
}

}  // namespace

std::optional<TextLayoutSnapshot> TextField::textLayoutSnapshot() const {
    auto* self = const_cast<TextField*>(this);  // the layout cache is filled on demand
    const Font font = displayFont();
    const std::string shown = displayText();
    const bool laidOut = self->cachedLayout(shown, font, contentWidth(), multiline) != nullptr;
    if (!laidOut && !shown.empty())
        return std::nullopt;
    TextLayoutSnapshot base;
    base.text = shown;
    base.textColor = ColorSpec::fromRole(kRoleOnBackground).resolve(theme());
    if (composing) {
        base.selectionStart = base.selectionEnd = displayCaret();
    } else {
        base.selectionStart = anchor;
        base.selectionEnd = extent;
    }
    base.readOnly = false;
    base.selectable = true;
    base.selectionChangeAllowed = !composing;
    base.graphemes = cachedGraphemeBoundaries(shown, graphemeRules);
    Point origin{alignmentOffset(font) + textInsetLeft() - scrollX, 0.0f};
    if (laidOut) {
        const std::shared_ptr<const LayoutCache> cache = layoutCache;
        base.layoutWidth = self->laidOutTextWidth(font);
        base.layoutHeight = cache->whole.height;
        base.layout = cache;
        base.engineLayout = cache->layout->layout;
        base.selectionRects = [cache](size_t start, size_t end) { return cachedRangeRects(*cache, start, end); };
        base.caretRect = [cache](size_t position) { return cachedCaretRect(*cache, position, false); };
        origin.y = textOriginY(cache->layout.get(), scrollY);
    } else {
        // The engine lays out no empty text: the caret alone, one line of the font high, where the painter
        // puts it.
        const float lineHeight = font.size();
        base.layoutHeight = lineHeight;
        base.selectionRects = [](size_t, size_t) { return std::vector<Rect>{}; };
        base.caretRect = [lineHeight](size_t) { return std::optional<Rect>(Rect{0.0f, 0.0f, 1.0f, lineHeight}); };
        origin.y = multiline ? 8.0f - scrollY : (frame().height - lineHeight) / 2.0f;
    }
    TextLayoutSnapshot s = makeTextLayoutSnapshot(*this, std::move(base), origin);
    const float right = std::max(frame().width - horizontalInset, horizontalInset);
    const Point corners[4] = {localToGlobal({horizontalInset, 0.0f}), localToGlobal({right, 0.0f}),
                              localToGlobal({right, frame().height}), localToGlobal({horizontalInset, frame().height})};
    s.visibleBounds = s.visibleBounds.intersected(boundsOf(corners));
    return s;
}

bool TextField::scrollTextRangeIntoView(size_t start, size_t end, bool alignToStart) {
    const std::optional<TextLayoutSnapshot> snapshot = textLayoutSnapshot();
    if (!snapshot)
        return false;
    std::vector<Rect> rects = snapshot->selectionRects(start, end);
    if (start == end) {
        if (std::optional<Rect> caretAt = snapshot->caretRect(start))
            rects.push_back(*caretAt);
    }
    if (rects.empty())
        return false;
    const Rect box = boundsOf(rects);
    const float cw = contentWidth();
    if (multiline) {
        const float v = std::max(frame().height - 16.0f, 1.0f);
        scrollY = std::clamp(alignToStart ? box.top : box.bottom - v, 0.0f, std::max(snapshot->layoutHeight - v, 0.0f));
        scrollX = 0.0f;
    } else {
        scrollX = std::clamp(alignToStart ? box.left : box.right - cw, 0.0f,
                             std::max(snapshot->layoutWidth - cw + 1.0f, 0.0f));
    }
    scrollToCaretPending = false;
    repaintNow();

    // The range's box in local coordinates after the scroll, cut to the text area, for the scroll views.
    if (const std::optional<TextLayoutSnapshot> after = textLayoutSnapshot()) {
        const Point origin = globalToLocal(after->origin);
        const Rect local = box.translated(origin.x, origin.y)
                               .intersected(Rect{textInsetLeft(), 0.0f, textInsetLeft() + cw, frame().height});
        if (!local.isEmpty())
            scrollIntoView(this, local, alignToStart);
    }
    return true;
}

}  // namespace lumo
