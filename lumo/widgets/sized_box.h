#pragma once
// A box of a fixed size that does not shrink; a child given with setChild is laid out inside it.

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class SizedBox : public WidgetOf<SizedBox> {
public:
    SizedBox(float width, float height);
};

}  // namespace lumo
