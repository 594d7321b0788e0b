#include "lumo/widgets/sized_box.h"

#include <yoga/Yoga.h>

namespace lumo {

SizedBox::SizedBox(float w, float h) {
    debugName = "SizedBox";
    YGNodeStyleSetWidth(yogaNode(), w);
    YGNodeStyleSetHeight(yogaNode(), h);
    YGNodeStyleSetFlexShrink(yogaNode(), 0.0f);
}

}  // namespace lumo
