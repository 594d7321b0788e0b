#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/core/widget.h"

namespace lumo {

class Canvas;

// Per-widget entry of a paint snapshot: paint version and window-space bounds.
struct PaintState {
    uint64_t paintVersion = 0;
    Rect bounds;
    bool hasBounds = false;

    friend bool operator==(const PaintState&, const PaintState&) = default;
};

// Paint snapshot keyed by widget id.
using PaintStateMap = std::unordered_map<uint64_t, PaintState>;

struct PaintContext {
    Canvas* canvas = nullptr;
    Rect cullRect;
    bool cullEnabled = false;
    // Translation from cullRect's coordinates to the coordinates of the node's parent.
    float cullOffsetX = 0.0f;
    float cullOffsetY = 0.0f;
    bool translationOnly = true;
};

bool isFiniteRect(const Rect& r);

// A node of the tree that mirrors a window's widget tree for painting, culling, damage tracking and hit
// testing. Matched across rebuilds by key (text, else the key number) and otherwise by position and type.
class RenderObject {
public:
    RenderObject() = default;
    explicit RenderObject(Widget* w);
    RenderObject(const RenderObject&) = delete;
    RenderObject& operator=(const RenderObject&) = delete;

    // Reconciles the node and its subtree with the widget; null empties the node.
    void update(Widget* w);
    // Recomputes the paint bounds of the whole subtree (the widget's own coordinates).
    void computeBounds();
    // computeBounds, then the snapshot of the subtree.
    PaintStateMap collectPaintState();
    void paint(const PaintContext& ctx);
    // Deepest widget under (x, y), given in the parent's coordinates; null when none.
    Widget* hitTest(float x, float y) const;

    Rect bounds;
    bool hasBounds = false;
    Widget* widget = nullptr;
    std::shared_ptr<Widget> widgetRef;
    uint64_t builtRevision = 0;
    std::vector<std::unique_ptr<RenderObject>> children;

private:
    void collect(const Matrix& parentMatrix, bool insideLayer, PaintStateMap& out) const;
};

// Merges an optional rectangle into a damage rectangle: absent means the fallback, empty changes nothing.
void uniteDamage(Rect& damage, const Rect& fallback, const std::optional<Rect>& rect);

// The area that changed between two snapshots (old and new bounds of every changed, new or vanished id), or
// the fallback when a contribution has no bounds. Empty when nothing changed.
Rect damageBetween(const PaintStateMap& previous, const PaintStateMap& current, const Rect& fallback);

}  // namespace lumo
