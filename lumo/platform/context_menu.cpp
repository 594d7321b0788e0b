#include "lumo/platform/context_menu.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/window.h"
#include "lumo/platform/image.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

namespace {

constexpr float kRowPaddingX = 12.0f;
constexpr float kIconSize = 20.0f;
constexpr float kGap = 12.0f;
constexpr float kRowRadius = 8.0f;
constexpr float kCardRadius = 14.0f;
constexpr float kExtraWidth = 96.0f;

Color rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

}  // namespace

ContextMenuColors ContextMenuColors::forMode(ThemeMode mode) {
    if (mode == ThemeMode::Dark)
        return {rgb(39, 39, 42), rgb(73, 73, 78), rgb(240, 240, 243), rgb(171, 171, 178), rgb(65, 65, 69)};
    return {rgb(250, 251, 253), rgb(225, 227, 230), rgb(30, 30, 32), rgb(101, 101, 108), rgb(235, 237, 240)};
}

Font contextMenuLabelFont() {
    return Font("default", 14.0f);
}

Font contextMenuShortcutFont() {
    return Font("default", 12.0f);
}

Size contextMenuCardSize(const std::vector<ContextMenuItem>& items) {
    const Font label = contextMenuLabelFont();
    const Font shortcut = contextMenuShortcutFont();
    float widest = 0.0f;
    for (const auto& item : items) {
        const float w = label.measureText(item.label).width + shortcut.measureText(item.shortcut).width;
        widest = std::max(widest, w);
    }
    return {std::max(widest + kExtraWidth, kContextMenuMinWidth),
            kContextMenuRowHeight * static_cast<float>(items.size()) + 2 * kContextMenuPadding};
}

PixelSize contextMenuWindowSize(Size card, float scale) {
    return {static_cast<int>(std::ceil((card.width + 2 * kContextMenuMargin) * scale)),
            static_cast<int>(std::ceil((card.height + 2 * kContextMenuMargin) * scale))};
}

PixelPoint placeContextMenu(PixelPoint pointer, PixelSize window, PixelRect work, float scale) {
    const int margin = static_cast<int>(kContextMenuMargin * scale);
    const int x = std::clamp(pointer.x - margin, work.left, std::max(work.left, work.right - window.width));
    const int y = std::clamp(pointer.y - margin, work.top, std::max(work.top, work.bottom - window.height));
    return {x, y};
}

// ---- rows ----

MenuItemRow::MenuItemRow(const ContextMenuItem& item, const ContextMenuColors& c)
    : label(item.label), shortcut(item.shortcut), colors(c) {
    setDebugName("MenuItemRow");
    if (!item.icon.empty())
        icon = Image::fromData(item.icon.data(), item.icon.size());
}

MenuItemRow::~MenuItemRow() = default;

void MenuItemRow::onPaint(Canvas* canvas) {
    if (!(frame().width > 0.0f && frame().height > 0.0f))
        return;
    float x = kRowPaddingX;
    if (icon)
        canvas->drawImage(*icon, x, (frame().height - kIconSize) / 2, kIconSize, kIconSize, nullptr, 1.0f);
    x += kIconSize + kGap;

    const Font shortcutFont = contextMenuShortcutFont();
    const TextLayout keys = layoutText(shortcut, shortcutFont, TextLayoutParams{});
    const float keysLeft = frame().width - kRowPaddingX - keys.width;
    Paint muted;
    muted.color = colors.mutedLabel;
    if (!shortcut.empty())
        canvas->drawTextLayout(keys, keysLeft, (frame().height - keys.height) / 2, shortcutFont, muted);

    const Font labelFont = contextMenuLabelFont();
    TextLayoutParams params;
    params.maxWidth = std::max(keysLeft - kGap - x, 1.0f);
    params.maxLines = 1;
    params.overflow = 1;
    const TextLayout text = layoutText(label, labelFont, params);
    Paint paint;
    paint.color = isEnabled() ? colors.label : colors.mutedLabel;
    canvas->drawTextLayout(text, x, (frame().height - text.height) / 2, labelFont, paint);
}

// ---- tree ----

std::shared_ptr<Widget> buildContextMenuTree(const std::vector<ContextMenuItem>& items, const ContextMenuColors& colors,
                                             ContextMenuActions actions) {
    // One outcome per menu: the first choice or dismissal wins.
    auto done = std::make_shared<bool>(false);
    auto shared = std::make_shared<ContextMenuActions>(std::move(actions));
    auto choose = [done, shared](size_t index) {
        if (*done)
            return;
        *done = true;
        if (shared->choose)
            shared->choose(index);
    };
    auto dismiss = [done, shared] {
        if (*done)
            return;
        *done = true;
        if (shared->dismiss)
            shared->dismiss();
    };

    auto column = Column::create({});
    column->setCrossAxisAlignment();
    for (size_t i = 0; i < items.size(); ++i) {
        const ContextMenuItem& item = items[i];
        auto row = std::make_shared<MenuItemRow>(item, colors);
        row->setHeight(kContextMenuRowHeight);
        row->setPaddingLTRB(kRowPaddingX, 0, kRowPaddingX, 0);
        row->setCornerRadius(kRowRadius);
        row->setFocusable(item.enabled);
        row->setButtonRole();
        row->setSemanticsLabel(item.label);
        row->setEnabled(item.enabled);
        std::weak_ptr<Widget> weak = row;
        const Color highlight = colors.highlight;
        auto highlightWhile = [weak, highlight](bool on) {
            if (auto r = weak.lock())
                r->setBackgroundColor(on ? highlight : Color{0, 0, 0, 0});
        };
        row->setOnHover(highlightWhile);
        row->setOnFocusChange(highlightWhile);
        row->setOnTap([choose, i] { choose(i); });
        row->setOnKey([choose, dismiss, weak, i](KeyEvent& key) {
            if (key.type != kEventKeyDown || key.handled)
                return;
            switch (key.keyCode) {
                case kKeyEscape:
                    dismiss();
                    break;
                case kKeyEnter:
                case kKeySpace:
                    choose(i);
                    break;
                case kKeyDown:
                case kKeyUp:
                    if (auto r = weak.lock(); r && r->window())
                        r->window()->focusManager.moveFocus(r->window()->root.get(), key.keyCode == kKeyDown);
                    break;
                default:
                    break;
            }
        });
        column->addChild(row);
    }

    const Size cardSize = contextMenuCardSize(items);
    auto card = Container::create(column);
    card->setSize(cardSize.width, cardSize.height);
    card->setPadding(kContextMenuPadding);
    card->setCornerRadius(kCardRadius);
    card->setBackgroundColor(colors.card);
    card->setBorder(1, colors.border);
    card->addShadow({{0, 0, 0, 0.18f}, 16, 0, 0, 5});
    card->setOnTap([] {});

    auto margin = Container::create(card);
    margin->setPadding(kContextMenuMargin);
    margin->setOnTap(dismiss);
    return margin;
}

}  // namespace lumo
