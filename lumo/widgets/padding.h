#pragma once
// Insets around one child.

#include <memory>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class Padding : public WidgetOf<Padding> {
public:
    explicit Padding(const EdgeInsets& insets);

    // A padding around the child; without a child it only takes space.
    static std::shared_ptr<Padding> create(const EdgeInsets& insets, std::shared_ptr<Widget> child);
};

}  // namespace lumo
