#include "lumo/core/reveal.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/widget.h"
#include "lumo/core/widget_internal.h"

namespace lumo {

namespace {

constexpr float kTolerance = 0.001f;

bool chainVisible(const Widget* w) {
    for (std::shared_ptr<const Widget> cur = w->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->isVisible())
            return false;
    }
    return true;
}

// Range rectangles in layout units, clamped to the layout's height limit; empty ones dropped.
std::vector<Rect> layoutRangeRects(const TextLayoutSnapshot& s, size_t start, size_t end) {
    std::vector<Rect> rects;
    if (s.selectionRects)
        rects = s.selectionRects(start, end);
    if (start == end && s.caretRect) {
        if (auto caret = s.caretRect(start))
            rects.push_back(*caret);
    }
    std::vector<Rect> out;
    for (Rect r : rects) {
        if (s.maxHeight > 0.0f) {
            r.left = std::clamp(r.left, -1e9f, 1e9f);
            r.right = std::clamp(r.right, -1e9f, 1e9f);
            r.top = std::clamp(r.top, 0.0f, s.maxHeight);
            r.bottom = std::clamp(r.bottom, 0.0f, s.maxHeight);
        }
        if (!r.isEmpty())
            out.push_back(r);
    }
    return out;
}

Point layoutToWindow(const TextLayoutSnapshot& s, float x, float y) {
    return {s.origin.x + x * s.xAxis.x + y * s.yAxis.x, s.origin.y + x * s.xAxis.y + y * s.yAxis.y};
}

Rect boundingBox(const Point* p, int n) {
    Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i) {
        r.left = std::min(r.left, p[i].x);
        r.top = std::min(r.top, p[i].y);
        r.right = std::max(r.right, p[i].x);
        r.bottom = std::max(r.bottom, p[i].y);
    }
    return r;
}

Rect windowBox(const Widget& w) {
    const Point corners[4] = {w.localToGlobal({0, 0}), w.localToGlobal({w.frame().width, 0}),
                              w.localToGlobal({w.frame().width, w.frame().height}),
                              w.localToGlobal({0, w.frame().height})};
    return boundingBox(corners, 4);
}

// Scrolls one container so that [a, b] along its axis (container-local, content offset already applied)
// becomes visible. Returns true when the offset changed.
bool scrollContainerTo(ScrollContainer* sc, float a, float b, const bool* alignToStart) {
    const float v = sc->viewportExtent();
    const float current = sc->currentScrollOffset();
    float target;
    if (alignToStart) {
        target = *alignToStart ? current + a : current + (b - v);
    } else {
        target = current + revealDistance(a, b, v);
    }
    target = std::clamp(target, 0.0f, std::max(0.0f, sc->maximumScrollOffset()));
    if (!std::isfinite(target) || std::fabs(target - current) < kTolerance)
        return false;
    sc->jumpToScrollOffset(target);
    return true;
}

bool revealRect(Widget* widget, const Rect& rect, const bool* alignToStart) {
    bool moved = false;
    for (std::shared_ptr<Widget> anc = widget->parent(); anc; anc = anc->parent()) {
        auto* sc = dynamic_cast<ScrollContainer*>(anc.get());
        if (!sc)
            continue;
        const Rect r = mapRectBetweenWidgets(anc.get(), widget, rect);
        const bool horizontal = sc->scrollsHorizontally();
        const float a = horizontal ? r.left : r.top;
        const float b = horizontal ? r.right : r.bottom;
        if (scrollContainerTo(sc, a, b, alignToStart))
            moved = true;
    }
    return moved;
}

}  // namespace

namespace detail {

Point subtractScrollOffset(const Widget* parent, Point p) {
    auto* sc = dynamic_cast<const ScrollContainer*>(parent);
    if (!sc || !sc->offsetsChildCoordinates())
        return p;
    if (sc->scrollsHorizontally())
        p.x -= sc->currentScrollOffset();
    else
        p.y -= sc->currentScrollOffset();
    return p;
}

Point addScrollOffset(const Widget* parent, Point p) {
    auto* sc = dynamic_cast<const ScrollContainer*>(parent);
    if (!sc || !sc->offsetsChildCoordinates())
        return p;
    if (sc->scrollsHorizontally())
        p.x += sc->currentScrollOffset();
    else
        p.y += sc->currentScrollOffset();
    return p;
}

}  // namespace detail

float revealDistance(float a, float b, float v) {
    if (a < -kTolerance && b < v - kTolerance)
        return std::max(b - v, a);
    if (b > v + kTolerance && a > kTolerance)
        return std::min(b - v, a);
    return 0.0f;
}

void revealInScrollContainers(Widget* widget) {
    if (!widget || !chainVisible(widget))
        return;
    revealRect(widget, {0, 0, widget->frame().width, widget->frame().height}, nullptr);
}

bool scrollIntoView(Widget* widget, const Rect& rect, bool alignToStart) {
    if (!widget || !chainVisible(widget))
        return false;
    return revealRect(widget, rect, &alignToStart);
}

Rect mapRectBetweenWidgets(Widget* target, Widget* source, const Rect& rect) {
    const Point g[4] = {source->localToGlobal({rect.left, rect.top}), source->localToGlobal({rect.right, rect.top}),
                        source->localToGlobal({rect.right, rect.bottom}),
                        source->localToGlobal({rect.left, rect.bottom})};
    const Point l[4] = {target->globalToLocal(g[0]), target->globalToLocal(g[1]), target->globalToLocal(g[2]),
                        target->globalToLocal(g[3])};
    return boundingBox(l, 4);
}

bool Widget::scrollTextRangeIntoView(size_t start, size_t end, bool alignToStart) {
    const auto snapshot = textLayoutSnapshot();
    if (!snapshot)
        return false;
    const auto rects = layoutRangeRects(*snapshot, start, end);
    if (rects.empty())
        return false;
    bool any = false;
    Rect united;
    for (const Rect& r : rects) {
        const Point corners[4] = {globalToLocal(layoutToWindow(*snapshot, r.left, r.top)),
                                  globalToLocal(layoutToWindow(*snapshot, r.right, r.top)),
                                  globalToLocal(layoutToWindow(*snapshot, r.right, r.bottom)),
                                  globalToLocal(layoutToWindow(*snapshot, r.left, r.bottom))};
        const Rect box = boundingBox(corners, 4);
        united = any ? united.united(box) : box;
        any = true;
    }
    scrollIntoView(this, united, alignToStart);
    return true;
}

TextLayoutSnapshot makeTextLayoutSnapshot(const Widget& widget, TextLayoutSnapshot s, Point origin) {
    s.origin = widget.localToGlobal(origin);
    const Point x1 = widget.localToGlobal({origin.x + 1, origin.y});
    const Point y1 = widget.localToGlobal({origin.x, origin.y + 1});
    s.xAxis = {x1.x - s.origin.x, x1.y - s.origin.y};
    s.yAxis = {y1.x - s.origin.x, y1.y - s.origin.y};
    s.visibleBounds = windowBox(widget);
    for (std::shared_ptr<Widget> anc = widget.parent(); anc; anc = anc->parent()) {
        if (anc->boxStyle().clipsContent || dynamic_cast<ScrollContainer*>(anc.get())) {
            s.visibleBounds = s.visibleBounds.intersected(windowBox(*anc));
        }
    }
    return s;
}

std::optional<size_t> nearestCaretRect(const std::vector<Rect>& carets, Point p) {
    std::optional<size_t> best;
    float bestLine = INFINITY;
    float bestX = INFINITY;
    for (size_t i = 0; i < carets.size(); ++i) {
        const Rect& r = carets[i];
        const float line = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom : 0.0f);
        const float x = std::fabs(r.left - p.x);
        if (line < bestLine || (line == bestLine && x < bestX)) {
            best = i;
            bestLine = line;
            bestX = x;
        }
    }
    return best;
}

std::vector<Rect> textRangeRects(const TextLayoutSnapshot& s, size_t start, size_t end) {
    std::vector<Rect> out;
    for (const Rect& r : layoutRangeRects(s, start, end)) {
        const Point corners[4] = {layoutToWindow(s, r.left, r.top), layoutToWindow(s, r.right, r.top),
                                  layoutToWindow(s, r.right, r.bottom), layoutToWindow(s, r.left, r.bottom)};
        const Rect box = boundingBox(corners, 4).intersected(s.visibleBounds);
        if (!box.isEmpty())
            out.push_back(box);
    }
    return out;
}

}  // namespace lumo
