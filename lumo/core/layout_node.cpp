#include "lumo/core/layout_node.h"

#include <algorithm>

namespace lumo {

std::shared_ptr<YGConfig> sharedYogaConfig() {
    static const std::shared_ptr<YGConfig> config = [] {
        YGConfigRef raw = YGConfigNew();
        YGConfigSetPointScaleFactor(raw, 0.0f);
        return std::shared_ptr<YGConfig>(raw, [](YGConfig* c) { YGConfigFree(c); });
    }();
    return config;
}

LayoutNode::LayoutNode() : config(sharedYogaConfig()), node(YGNodeNewWithConfig(config.get())) {}

LayoutNode::~LayoutNode() {
    children.clear();
    while (YGNodeGetChildCount(node) > 0)
        YGNodeRemoveChild(node, YGNodeGetChild(node, 0));
    if (YGNodeRef owner = YGNodeGetOwner(node))
        YGNodeRemoveChild(owner, node);
    YGNodeFree(node);
}

bool LayoutNode::hasChild(const LayoutNode* child) const {
    return std::find(children.begin(), children.end(), child) != children.end();
}

void LayoutNode::addChild(LayoutNode* child) {
    if (!child || hasChild(child))
        return;
    children.push_back(child);
    YGNodeInsertChild(node, child->node, YGNodeGetChildCount(node));
}

void LayoutNode::insertChildAtFront(LayoutNode* child) {
    if (!child || hasChild(child))
        return;
    children.insert(children.begin(), child);
    YGNodeInsertChild(node, child->node, 0);
}

void LayoutNode::removeChild(LayoutNode* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    children.erase(it);
    YGNodeRemoveChild(node, child->node);
}

void LayoutNode::setFlexDirection(int direction) {
    YGFlexDirection d = YGFlexDirectionColumn;
    if (direction == kFlexRow)
        d = YGFlexDirectionRow;
    else if (direction == kFlexRowReverse)
        d = YGFlexDirectionRowReverse;
    else if (direction == kFlexColumnReverse)
        d = YGFlexDirectionColumnReverse;
    YGNodeStyleSetFlexDirection(node, d);
}

}  // namespace lumo
