#include "lumo/widgets/padding.h"

namespace lumo {

Padding::Padding(const EdgeInsets& insets) {
    setDebugName("Padding");
    setPaddingInsets(insets);
}

std::shared_ptr<Padding> Padding::create(const EdgeInsets& insets, std::shared_ptr<Widget> content) {
    auto padding = std::make_shared<Padding>(insets);
    if (content)
        padding->setChild(std::move(content));
    return padding;
}

}  // namespace lumo
