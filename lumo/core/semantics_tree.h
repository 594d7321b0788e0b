#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/core/semantics.h"

namespace lumo {

class Widget;

// One node of a window's accessibility tree, built from one widget.
struct SemanticsNode {
    // The widget's id (ids start at 1; 0 stands for the window itself).
    uint64_t id = 0;
    // The widget whose text snapshot serves this node's text (0 when none).
    uint64_t textOwnerId = 0;
    // The widget's record after enabled inheritance and merging.
    Semantics semantics;
    // Enclosing box in the window's logical coordinates.
    Rect bounds;
    std::vector<std::shared_ptr<SemanticsNode>> children;
    // Action flag -> id of the widget that carries it out; filled only by merging.
    std::unordered_map<uint32_t, uint64_t> actionTargets;
};

// A node and its subtree for the widget, with the enabled state its parent passes down; null when the
// widget is absent, invisible or hidden.
std::shared_ptr<SemanticsNode> buildSemanticsNode(Widget* widget, bool parentEnabled);
// The widget's node built under the conditions its ancestors impose; null when an ancestor is invisible
// or hidden.
std::shared_ptr<SemanticsNode> buildSemanticsTree(Widget* widget);

// A tree built for one query, indexed by widget id.
class SemanticsTree {
public:
    // Empties the tree, builds it from the widget and indexes it.
    void rebuild(Widget* widget);
    // Records the node and its subtree in both maps; `parentId` 0 means no parent.
    void indexNodes(const std::shared_ptr<SemanticsNode>& node, uint64_t parentId);
    std::shared_ptr<SemanticsNode> nodeById(uint64_t id) const;
    // The parent node; null for the root and for ids not in the tree.
    std::shared_ptr<SemanticsNode> parentOf(uint64_t id) const;
    // The deepest node under a point in window logical coordinates; later siblings win.
    std::shared_ptr<SemanticsNode> hitTest(float x, float y) const;
    bool empty() const { return root == nullptr; }

    std::shared_ptr<SemanticsNode> root;
    std::unordered_map<uint64_t, std::shared_ptr<SemanticsNode>> nodesById;
    std::unordered_map<uint64_t, uint64_t> parentIds;
};

// Kinds of SemanticsChange.
inline constexpr int kSemanticsAdded = 0;
inline constexpr int kSemanticsRemoved = 1;
inline constexpr int kSemanticsChanged = 2;
inline constexpr int kSemanticsBoundsChanged = 3;
inline constexpr int kSemanticsFocusChanged = 4;

struct SemanticsChange {
    uint64_t id = 0;
    int kind = kSemanticsAdded;

    friend bool operator==(const SemanticsChange&, const SemanticsChange&) = default;
};

// Records compared field by field, except `focused`; doubles by value (a NaN is never equal).
bool sameSemantics(const Semantics& a, const Semantics& b);

using SemanticsNodeMap = std::unordered_map<uint64_t, std::shared_ptr<SemanticsNode>>;

// The changes from one frame's nodes to the next: removed, changed, bounds and focus changes in the old
// map's order, then the added ids.
std::vector<SemanticsChange> diffSemanticsTrees(const SemanticsNodeMap& before, const SemanticsNodeMap& after);

}  // namespace lumo
