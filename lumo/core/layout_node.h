#pragma once

#include <memory>
#include <vector>

#include <yoga/Yoga.h>

namespace lumo {

// The toolkit's flex-direction numbering (differs from Yoga's).
enum FlexDirection : int { kFlexRow = 0, kFlexColumn = 1, kFlexRowReverse = 2, kFlexColumnReverse = 3 };

// The one process-wide Yoga configuration: point scale factor 0, so results are not snapped to pixels.
std::shared_ptr<YGConfig> sharedYogaConfig();

// A widget's binding to its Yoga node. The node's Yoga child list always equals `children`, in order.
class LayoutNode {
public:
    LayoutNode();
    ~LayoutNode();
    LayoutNode(const LayoutNode&) = delete;
    LayoutNode& operator=(const LayoutNode&) = delete;

    // Appends a child; nothing when it is null or already linked.
    void addChild(LayoutNode* child);
    // Inserts a child at the front; nothing when it is null or already linked.
    void insertChildAtFront(LayoutNode* child);
    // Unlinks a child; nothing when it is not linked.
    void removeChild(LayoutNode* child);
    bool hasChild(const LayoutNode* child) const;
    void setFlexDirection(int direction);

    std::shared_ptr<YGConfig> config;
    YGNodeRef node = nullptr;
    std::vector<LayoutNode*> children;
};

}  // namespace lumo
