#include "lumo/widgets/stack.h"

namespace lumo {

Stack::Stack() {
    setDebugName("Stack");
    layoutBox().setPositionType(LayoutPosition::Relative);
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
    LayoutBox& box = c->layoutBox();
    box.setPositionType(LayoutPosition::Absolute);
    if (box.position(LayoutEdge::Top).unit == LayoutUnit::Undefined)
        box.setPosition(LayoutEdge::Top, 0.0f);
    if (box.position(LayoutEdge::Left).unit == LayoutUnit::Undefined)
        box.setPosition(LayoutEdge::Left, 0.0f);
    MultiChildWidget::addChild(std::move(c));
}

}  // namespace lumo
