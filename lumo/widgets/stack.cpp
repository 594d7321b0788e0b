#include "lumo/widgets/stack.h"

#include <yoga/Yoga.h>

namespace lumo {

Stack::Stack() {
    debugName = "Stack";
    YGNodeStyleSetPositionType(yogaNode(), YGPositionTypeRelative);
}

Stack::~Stack() = default;

std::shared_ptr<Stack> Stack::create(std::initializer_list<std::shared_ptr<Widget>> children) {
    return create(std::vector<std::shared_ptr<Widget>>(children));
}

std::shared_ptr<Stack> Stack::create(const std::vector<std::shared_ptr<Widget>>& children) {
    auto stack = std::make_shared<Stack>();
    for (const auto& c : children)
        stack->addChild(c);
    return stack;
}

void Stack::addChild(std::shared_ptr<Widget> c) {
    if (!c)
        return;
    YGNodeRef node = c->yogaNode();
    YGNodeStyleSetPositionType(node, YGPositionTypeAbsolute);
    if (YGNodeStyleGetPosition(node, YGEdgeTop).unit == YGUnitUndefined)
        YGNodeStyleSetPosition(node, YGEdgeTop, 0.0f);
    if (YGNodeStyleGetPosition(node, YGEdgeLeft).unit == YGUnitUndefined)
        YGNodeStyleSetPosition(node, YGEdgeLeft, 0.0f);
    MultiChildWidget::addChild(std::move(c));
}

}  // namespace lumo
