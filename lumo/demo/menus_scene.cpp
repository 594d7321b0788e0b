#include "lumo/demo/menus_scene.h"

#include <string>
#include <vector>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/theme.h"
#include "lumo/platform/context_menu.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"

namespace lumo::demo {

namespace {

const char* const kCopyIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
    "<rect x=\"6\" y=\"6\" width=\"11\" height=\"11\" rx=\"2\" fill=\"none\" stroke=\"#3B6FD8\" stroke-width=\"1.6\"/>"
    "<rect x=\"3\" y=\"3\" width=\"11\" height=\"11\" rx=\"2\" fill=\"none\" stroke=\"#3B6FD8\" stroke-width=\"1.6\"/>"
    "</svg>";
const char* const kPasteIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
    "<rect x=\"4\" y=\"4\" width=\"12\" height=\"14\" rx=\"2\" fill=\"#3B6FD8\"/>"
    "<rect x=\"7\" y=\"2\" width=\"6\" height=\"4\" rx=\"1\" fill=\"#1E3A78\"/>"
    "</svg>";

std::shared_ptr<Widget> place(std::shared_ptr<Widget> w, float left, float top) {
    w->setPositionAbsolute()->setLeft(left)->setTop(top);
    return w;
}

}  // namespace

MenusScene makeMenusScene(std::function<void(std::vector<ContextMenuItem>, std::function<void(uint64_t)>)> openMenu) {
    MenusScene scene;

    auto hint = Text::create("Right-click here", 14.0f, ColorSpec::fromRole(kRoleTextMuted));
    auto area = Container::create(hint);
    area->setSize(240, 140);
    area->setPadding(16);
    area->setCornerRadius(10);
    area->setBackgroundColor(Color::fromRgb(0xE3EAF6));
    area->setBorder(1, Color::fromRgb(0xB8C4DA));
    area->setOnSecondaryTap([openMenu] {
        std::vector<ContextMenuItem> items = {{"Copy", "Ctrl+C", kCopyIcon, true},
                                              {"Paste", "Ctrl+V", kPasteIcon, true},
                                              {"Delete", "Del", "", false},
                                              {"Select all", "Ctrl+A", "", true}};
        openMenu(std::move(items), [](uint64_t index) { logDemoLine("menu choice=" + std::to_string(index)); });
    });

    auto dropdown = DropdownButton::create();
    std::vector<DropdownOption> options;
    for (int i = 1; i <= 20; ++i)
        options.push_back({"Option " + std::to_string(i), "option-" + std::to_string(i)});
    dropdown->setOptions(std::move(options))->setValue("option-3");
    dropdown->setOnChanged([](const std::string& v) { logDemoLine("dropdown value=" + v); });
    dropdown->setWidth(200);

    auto topButton = std::make_shared<Button>("Top tip");
    auto tooltipTop = Tooltip::create("Shown below: no room above", topButton);
    auto rightButton = std::make_shared<Button>("Right tip");
    auto tooltipRight = Tooltip::create("Kept inside the right edge of the window", rightButton);

    auto page = Stack::create(
        {place(area, 24, 72), place(dropdown, 300, 72), place(tooltipTop, 24, 0), place(tooltipRight, 0, 300)});
    tooltipRight->setLeft(kLayoutUndefined)->setRight(0);
    page->setWidthPercent(100)->setHeightPercent(100);
    page->setBackgroundColor(Color::fromRgb(0xF4F6FA));
    scene.root = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
    scene.named = {
        {"menu-area", area}, {"dropdown", dropdown}, {"tooltip-top", tooltipTop}, {"tooltip-right", tooltipRight}};
    return scene;
}

}  // namespace lumo::demo
