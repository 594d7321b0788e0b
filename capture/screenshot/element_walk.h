#pragma once
// The walk over the accessibility elements of the window that had the focus when a capture started: its
// buttons, fields, lists and panes become finer hover candidates than the window itself. The walk is
// written against a small tree interface so that it runs the same over UI Automation and over a fake.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/util/utils_window.h"
#include "base/steady_clock.h"
#include "capture/surface/native_image_result.h"

namespace quorv {

struct ElementWalkLimits {
    std::size_t maxRects = 350;
    std::int64_t maxMs = 250;  // of walking, from the first element
    int maxDepth = 32;         // the window's children are at depth 1
    int minSide = 16;          // pixels that must remain of an element in both directions
};

// The control types that make useful targets (button, edit, link, image, list item, list, group, data
// grid, document, pane, table), by their UI Automation identifiers.
bool IsPickableControlType(int controlType);

// The common part of two rectangles; nothing when they do not overlap.
std::optional<ScreenRect> IntersectScreenRects(const ScreenRect& a, const ScreenRect& b);

// An element's bounds cut to the clip; nothing when less than minSide pixels remain either way.
std::optional<ScreenRect> ClipElementRect(const ScreenRect& bounds, const ScreenRect& clip, int minSide);

// Collects the rectangles in the order of a depth-first walk, each once.
class ElementRectList {
public:
    explicit ElementRectList(std::size_t capacity) { rects_.reserve(capacity); }
    // False when the same rectangle is already listed.
    bool Add(const ScreenRect& rect);
    std::size_t size() const { return rects_.size(); }
    std::vector<ScreenRect> Take() { return std::move(rects_); }

private:
    std::vector<ScreenRect> rects_;
};

// Walks the elements below root (never root itself), depth first, and returns the clipped rectangles
// of the pickable, on-screen ones. It stops at maxRects rectangles, after maxMs milliseconds by clock,
// or as soon as stop says so; a failed read skips that element. Tree provides, for its Element type (a
// handle that tests false when there is none):
//   Element FirstChild(const Element&); Element NextSibling(const Element&);
//   std::optional<bool> Offscreen(const Element&); std::optional<int> ControlType(const Element&);
//   std::optional<ScreenRect> Bounds(const Element&);
template <typename Tree>
std::vector<ScreenRect> WalkElementRects(Tree& tree, const typename Tree::Element& root, const ScreenRect& clip,
                                         const ElementWalkLimits& limits, const base::SteadyClock& clock,
                                         const std::function<bool()>& stop) {
    using Element = typename Tree::Element;
    ElementRectList found(limits.maxRects);
    std::vector<std::pair<Element, int>> stack;
    if (Element first = tree.FirstChild(root))
        stack.emplace_back(std::move(first), 1);
    const std::int64_t startedAt = clock.SteadyMs();
    while (!stack.empty() && found.size() < limits.maxRects && clock.SteadyMs() - startedAt <= limits.maxMs) {
        if (stop && stop())
            break;
        auto [element, depth] = std::move(stack.back());
        stack.pop_back();
        if (Element next = tree.NextSibling(element))
            stack.emplace_back(std::move(next), depth);
        if (depth < limits.maxDepth) {
            if (Element child = tree.FirstChild(element))
                stack.emplace_back(std::move(child), depth + 1);
        }
        const std::optional<bool> offscreen = tree.Offscreen(element);
        if (!offscreen || *offscreen)
            continue;
        const std::optional<int> type = tree.ControlType(element);
        if (!type || !IsPickableControlType(*type))
            continue;
        const std::optional<ScreenRect> bounds = tree.Bounds(element);
        if (!bounds)
            continue;
        if (const std::optional<ScreenRect> clipped = ClipElementRect(*bounds, clip, limits.minSide))
            found.Add(*clipped);
    }
    return found.Take();
}

// The full candidate list once the elements are known: the window candidates first, then one per
// element rectangle (screen pixels) in surface pixels, carrying the scanned window.
std::vector<HoverCandidate> WithElementCandidates(std::vector<HoverCandidate> windowCandidates,
                                                  const std::vector<ScreenRect>& elements, std::uint64_t window,
                                                  ScreenPoint origin);

}  // namespace quorv
