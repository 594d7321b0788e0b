#include "lumo/widgets/sized_box.h"

namespace lumo {

SizedBox::SizedBox(float w, float h) {
    setDebugName("SizedBox");
    layoutBox().setWidth(w);
    layoutBox().setHeight(h);
    layoutBox().setFlexShrink(0.0f);
}

}  // namespace lumo
