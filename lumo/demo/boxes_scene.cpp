#include "lumo/demo/boxes_scene.h"

#include <string>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"

namespace lumo::demo {

const std::vector<Color>& boxColors() {
    static const std::vector<Color> colors = {
        Color::fromRgb(0xE53935), Color::fromRgb(0xFB8C00), Color::fromRgb(0xFDD835), Color::fromRgb(0x43A047),
        Color::fromRgb(0x00ACC1), Color::fromRgb(0x1E88E5), Color::fromRgb(0x5E35B1), Color::fromRgb(0xD81B60),
    };
    return colors;
}

BoxesScene makeBoxesScene() {
    BoxesScene scene;
    auto column = Column::create();
    column->setSpacing(kBoxGap);
    column->setPadding(kBoxGap);
    column->setBackgroundColor(Color::fromRgb(0xF2F2F5));
    const auto& colors = boxColors();
    for (int r = 0; r < kBoxRows; ++r) {
        auto row = Row::create();
        row->setSpacing(kBoxGap);
        for (int c = 0; c < kBoxColumns; ++c) {
            const int index = r * kBoxColumns + c;
            auto box = Container::create();
            box->setSize(kBoxWidth, kBoxHeight);
            box->setCornerRadius(18.0f);
            box->setBackgroundColor(colors[static_cast<size_t>(index) % colors.size()]);
            box->setFocusable(true);
            box->setButtonRole();
            box->setKey("box" + std::to_string(index));
            box->setSemanticsLabel("Box " + std::to_string(index + 1));
            std::weak_ptr<Widget> weak = box;
            auto step = std::make_shared<size_t>(static_cast<size_t>(index) % colors.size());
            box->setOnTap([weak, step] {
                if (auto self = weak.lock()) {
                    *step = (*step + 1) % boxColors().size();
                    self->setBackgroundColor(boxColors()[*step]);
                }
            });
            row->addChild(box);
            scene.boxes.push_back(box);
        }
        column->addChild(row);
    }
    scene.root = column;
    return scene;
}

}  // namespace lumo::demo
