#include "lumo/demo/overlay_scene.h"

#include <memory>
#include <string>

#include "lumo/core/color.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/logging.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dialog.h"
#include "lumo/widgets/padding.h"
#include "lumo/widgets/popover.h"
#include "lumo/widgets/text_widget.h"

namespace lumo::demo {

namespace {

constexpr float kOverlayPagePadding = 24.0f;
constexpr float kSpacing = 16.0f;
constexpr float kPopoverWidth = 314.0f;
const AnimationOptions kAnimation{150, Easing(Curve::easeOutCubic)};
const Color kOverlayInk = Color::fromRgb(0x1F2430);

std::shared_ptr<Text> label(const std::string& text, float size) {
    auto t = Text::create(text, size, ColorSpec::fromColor(kOverlayInk));
    t->setFontFamily("Segoe UI");
    return t;
}

std::shared_ptr<Widget> colouredBox(int rgb) {
    auto box = std::make_shared<Widget>();
    box->setSize(120, 72);
    box->setBackgroundColor(Color::fromRgb(rgb));
    box->setCornerRadius(8);
    return box;
}

void openDemoPopover(const std::weak_ptr<Widget>& weakAnchor) {
    auto anchor = weakAnchor.lock();
    if (!anchor)
        return;
    auto content =
        Column::create({label("A popover floats next to its button.", 14), std::make_shared<Button>("Got it")});
    content->setSpacing(12);
    openPopover(anchor, Padding::create({16, 16, 16, 16}, content), kPopoverWidth, kAnimation);
}

void openDemoDialog(const std::weak_ptr<Widget>& weakContext) {
    auto context = weakContext.lock();
    if (!context)
        return;
    auto handle = std::make_shared<std::weak_ptr<OverlayEntry>>();
    auto entry = showDialog(
        context.get(),
        [handle] {
            auto close = std::make_shared<Button>("Close", [handle] {
                if (auto e = handle->lock())
                    e->dismiss();
            });
            auto column = Column::create({label("A modal dialog", 18), label("The page below is dimmed.", 14), close});
            column->setSpacing(12);
            return Dialog::create(column);
        },
        kAnimation);
    *handle = entry;
}

}  // namespace

OverlayScene makeOverlayScene() {
    OverlayScene scene;
    auto popover = std::make_shared<Button>("Popover");
    auto dialog = std::make_shared<Button>("Dialog");
    auto low = std::make_shared<Button>("Popover low");
    std::weak_ptr<Widget> weakPopover = popover, weakDialog = dialog, weakLow = low;
    popover->setOnTap([weakPopover] { openDemoPopover(weakPopover); });
    dialog->setOnTap([weakDialog] { openDemoDialog(weakDialog); });
    low->setOnTap([weakLow] { openDemoPopover(weakLow); });

    auto buttons = Row::create({popover, dialog});
    buttons->setSpacing(12);
    auto boxes =
        Row::create({colouredBox(0xE53935), colouredBox(0xFB8C00), colouredBox(0x43A047), colouredBox(0x1E88E5)});
    boxes->setSpacing(kSpacing);
    auto bottom = Row::create({low});
    auto page = Column::create(
        {buttons, boxes, label("Popovers and dialogs float above this page.", 16), Expanded::create(1), bottom});
    page->setSpacing(kSpacing);
    page->setPadding(kOverlayPagePadding);
    page->setBackgroundColor(Color::fromRgb(0xE8EAF0));

    scene.root = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
    scene.named = {{"popover", popover}, {"popover-low", low}, {"dialog", dialog}};
    return scene;
}

void logEntryCountIfChanged(const OverlayScene& scene) {
    if (!scene.root)
        return;
    const size_t count = scene.root->entries.size();
    if (count == *scene.loggedEntries)
        return;
    *scene.loggedEntries = count;
    getLogger("demo")->info("[Demo] entries={}", count);
}

}  // namespace lumo::demo
