#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lumo {

class Widget;

// One node of a window's accessibility tree.
struct SemanticsNode {
    uint64_t id = 0;
    // The widget that performs action 1024 for this node (0 when none).
    uint64_t targetId = 0;
    // Set only when the widget and all its ancestors are enabled.
    bool enabled = true;
    bool hidesSemantics = false;
    // Action code -> id of the widget that performs it.
    std::unordered_map<uint32_t, uint64_t> actionTargets;
    std::vector<std::shared_ptr<SemanticsNode>> children;
};

// Null when the widget or an ancestor is invisible or hides semantics.
std::shared_ptr<SemanticsNode> buildSemanticsTree(Widget* widget);

class SemanticsTree {
public:
    // Clears the tree and builds it from the widget.
    void rebuild(Widget* widget);
    // Adds a node as a further child of the root node and indexes its subtree.
    void addRootChild(const std::shared_ptr<SemanticsNode>& node);
    SemanticsNode* find(uint64_t id) const;
    bool empty() const { return root == nullptr; }

    std::shared_ptr<SemanticsNode> root;
    std::unordered_map<uint64_t, SemanticsNode*> byId;
    std::unordered_map<const Widget*, SemanticsNode*> byWidget;

private:
    void index(const std::shared_ptr<SemanticsNode>& node, Widget* widget);
};

}  // namespace lumo
