#pragma once
// Children on top of each other: each is positioned absolutely, at the top left unless it has its own top
// or left offset. The last child is painted on top and hit first.

#include <initializer_list>
#include <memory>
#include <vector>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class Stack : public WidgetOf<Stack, MultiChildWidget> {
public:
    Stack();
    ~Stack() override;

    static std::shared_ptr<Stack> create(std::initializer_list<std::shared_ptr<Widget>> children = {});
    static std::shared_ptr<Stack> create(const std::vector<std::shared_ptr<Widget>>& children);

    // Makes the child absolute, with top and left 0 where it has none; right and bottom are left alone.
    // Nothing for an empty child.
    void addChild(std::shared_ptr<Widget> c);
};

}  // namespace lumo
