#include "lumo/demo/widgets_scene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "lumo/core/color.h"
#include "lumo/core/logging.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/image_view.h"
#include "lumo/widgets/switch.h"

namespace lumo::demo {

namespace {

constexpr float kPagePadding = 24.0f;
constexpr float kRowSpacing = 20.0f;
constexpr float kButtonSpacing = 12.0f;
constexpr float kImageSize = 96.0f;

// A landscape: sky, sun and two hills.
const char* const kPictureSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">"
    "<rect width=\"96\" height=\"96\" rx=\"12\" fill=\"#BFE3FF\"/>"
    "<circle cx=\"68\" cy=\"28\" r=\"12\" fill=\"#FFC400\"/>"
    "<path d=\"M0 70 L30 40 L60 70 Z\" fill=\"#2E7D32\"/>"
    "<path d=\"M36 78 L66 50 L96 78 L96 96 L36 96 Z\" fill=\"#43A047\"/>"
    "<rect y=\"70\" width=\"96\" height=\"26\" fill=\"#66BB6A\"/>"
    "</svg>";

std::shared_ptr<Button> button(const std::string& label, const std::string& name) {
    return std::make_shared<Button>(label, [name] { logDemoLine("pressed " + name); });
}

std::shared_ptr<Row> row(std::initializer_list<std::shared_ptr<Widget>> children) {
    auto r = Row::create(children);
    r->setSpacing(kButtonSpacing);
    r->setCrossAxisAlignment(kCrossCenter);
    return r;
}

}  // namespace

WidgetsScene makeWidgetsScene() {
    WidgetsScene scene;
    auto filled = button("Filled", "button-filled");
    auto outlined = button("Outlined", "button-outlined");
    outlined->setOutlinedVariant();
    auto text = button("Text", "button-text");
    text->setTextVariant();

    auto checkbox = Checkbox::create(false);
    checkbox->setLabel("Remember this choice");
    checkbox->setOnChanged([](bool checked) { logDemoLine(checked ? "checkbox checked=1" : "checkbox checked=0"); });

    auto toggle = Switch::create(false);
    toggle->setOnChanged([](bool on) { logDemoLine(on ? "switch on=1" : "switch on=0"); });

    auto image = ImageView::create(kPictureSvg);
    image->setFit(kFitContain);
    image->setSize(kImageSize, kImageSize);

    auto column = Column::create({row({filled, outlined, text}), row({checkbox}), row({toggle}), row({image})});
    column->setSpacing(kRowSpacing);
    column->setPadding(kPagePadding);
    column->setBackgroundColor(Color::fromRgb(0xF4F6FA));
    scene.root = column;
    scene.named = {{"button-filled", filled}, {"button-outlined", outlined},
                   {"button-text", text},     {"checkbox", checkbox},
                   {"switch", toggle},        {"image", image}};
    return scene;
}

std::string jsonQuoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void logDemoLine(const std::string& text) {
    getLogger("demo")->info("[Demo] {}", text);
}

void logWidgetBoxes(const NamedWidgets& named) {
    for (const auto& [name, widget] : named) {
        const Point origin = widget->localToGlobal({0, 0});
        getLogger("demo")->info("[Demo] widget {} box={},{},{},{}", name, std::lround(origin.x), std::lround(origin.y),
                                std::lround(widget->frame().width), std::lround(widget->frame().height));
    }
}

}  // namespace lumo::demo
