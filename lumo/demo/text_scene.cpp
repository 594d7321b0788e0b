#include "lumo/demo/text_scene.h"

#include "lumo/core/color.h"
#include "lumo/core/multi_child_widget.h"

namespace lumo::demo {

namespace {

const Color kTextInk = Color::fromRgb(0x1F2430);
const Color kLabelBox = Color::fromRgb(0xFFFFFF);

// Latin and Hebrew labels name the UI font; the CJK label names the Chinese UI font, so that each script is
// set in a font that has it whatever the theme's family is.
std::shared_ptr<Text> label(const char* text, float size, Color color, float height, const char* family = "Segoe UI") {
    auto widget = Text::create(text, size, ColorSpec::fromColor(color));
    widget->setFontFamily(family);
    widget->setSize(kTextLabelWidth, height);
    widget->setBackgroundColor(kLabelBox);
    return widget;
}

}  // namespace

TextScene makeTextScene() {
    TextScene scene;
    auto column = Column::create();
    column->setSpacing(kTextSceneSpacing);
    column->setPadding(kTextScenePadding);
    column->setBackgroundColor(Color::fromRgb(0xE8EAF0));

    auto title = label("Text labels", 22, kTextInk, 32);
    title->setFontWeight(lumo::FontWeight::Bold);
    scene.labels.push_back(title);

    scene.labels.push_back(
        label("Wrapped: this label is longer than its box, so its words flow onto the "
              "following lines instead of running past the right edge.",
              15, kTextInk, 66));

    auto centred = label("Centred label", 20, Color::fromRgb(0x1E5FD8), 40);
    centred->alignCenter();
    scene.labels.push_back(centred);

    auto ellipsis = label(
        "Ellipsis: only two lines of this long label are shown, and the second one ends with "
        "an ellipsis because the rest of the text does not fit into the box at all.",
        15, kTextInk, 44);
    ellipsis->setMaxLines(2)->setEllipsis();
    scene.labels.push_back(ellipsis);

    // Hebrew, set against the right edge of its box.
    auto rtl = label(
        "\xD7\xAA\xD7\x95\xD7\x95\xD7\x99\xD7\xAA \xD7\x9E\xD7\x99\xD7\x9E\xD7\x99\xD7\x9F "
        "\xD7\x9C\xD7\xA9\xD7\x9E\xD7\x90\xD7\x9C",
        20, Color::fromRgb(0xA01818), 40);
    rtl->setLayoutDirection(1);
    scene.labels.push_back(rtl);

    // Chinese, Japanese and Korean.
    scene.labels.push_back(
        label("\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE "
              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB "
              "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xA0\x88\xEC\x9D\xB4\xEB\xB8\x94",
              20, Color::fromRgb(0x1B6B3A), 40, "Microsoft YaHei"));

    for (const auto& text : scene.labels)
        column->addChild(text);
    scene.root = column;
    return scene;
}

void repaintTextScene(const TextScene& scene) {
    if (scene.labels.empty())
        return;
    const auto& first = scene.labels.front();
    first->setTextColor(first->color().resolve(first->theme()));
}

}  // namespace lumo::demo
