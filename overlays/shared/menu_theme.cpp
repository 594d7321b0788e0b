#include "overlays/shared/menu_theme.h"

#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "lumo/core/easing.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget.h"
#include "lumo/core/window.h"
#include "lumo/widgets/padding.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {

std::shared_ptr<LumoMenuRow> LumoMenuRow::create() {
    return std::make_shared<LumoMenuRow>();
}

LumoMenuRow::LumoMenuRow() {
    setDebugName("LumoMenuRow");
    hoverColor = {0, 0, 0, 0};
    pressedColor = {0, 0, 0, 0};
    if (hoverDurationMs != 0 || pressDurationMs != 0) {
        hoverDurationMs = kHoverDurationMs;
        pressDurationMs = kPressDurationMs;
    }
    setHighlightEasing(lumo::Easing(lumo::Curve::easeOutQuad));  // quadratic ease-out, t * (2 - t)
}

MenuTheme::MenuTheme(const ConfigManager& config) : MenuTheme(ThemePalette(config, kGeneralSection)) {}

MenuTheme::MenuTheme(const ThemePalette& palette) : ThemePalette(palette) {
    if (highContrast) {
        // The theme's own colours: the highlight marks the row under the pointer; the border stays solid.
        accent = highlight;
        danger = text;
        hoverTint = {highlight.r, highlight.g, highlight.b, 0.35f};
        pressedTint = {highlight.r, highlight.g, highlight.b, 0.5f};
        return;
    }
    border = dark ? lumo::Color{1.0f, 1.0f, 1.0f, 0.075f} : lumo::Color{0.0f, 0.0f, 0.0f, 0.06f};
    accent = lumo::Color::fromRgb(kAccentRgb, 1.0f);
    danger = lumo::Color::fromRgb(dark ? 0xfb7185 : 0xf43f5e, 1.0f);
    hoverTint = lumo::Color::fromRgb(kAccentRgb, dark ? 0.1f : 0.055f);
    pressedTint = lumo::Color::fromRgb(kAccentRgb, dark ? 0.16f : 0.1f);
}

std::shared_ptr<LumoMenuRow> MenuTheme::MakeMenuRow(std::shared_ptr<lumo::Widget> content, float width,
                                                    float height) const {
    auto card = LumoMenuRow::create();
    card->setChild(std::move(content));
    card->setSize(width, height);
    card->setPadding(8);
    card->setCornerRadius(16);
    card->setBackgroundColor(background);
    card->setBorder(1, border);
    card->setFocusable(true);
    card->setTabIndex(-1);
    if (highContrast)
        return card;  // no soft shadows under the high-contrast theme
    const lumo::Color shade = dark ? lumo::Color{0, 0, 0, 1} : text;
    lumo::BoxShadow near;
    near.color = {shade.r, shade.g, shade.b, dark ? 0.28f : 0.14f};
    near.blur = 8;
    near.offsetY = 4;
    card->addShadow(near);
    lumo::BoxShadow tight;
    tight.color = {shade.r, shade.g, shade.b, dark ? 0.22f : 0.10f};
    tight.blur = 3;
    tight.offsetY = 1;
    card->addShadow(tight);
    return card;
}

std::shared_ptr<lumo::Widget> MenuTheme::MakeMenuGap() const {
    auto gap = lumo::Container::create();
    gap->setHeight(kMenuRowGap);
    return gap;
}

std::shared_ptr<lumo::Widget> MenuTheme::MakeMenuSeparator() const {
    auto line = lumo::Container::create();
    line->setHeight(1);
    line->setBackgroundColor(highContrast ? border : lumo::Color{border.r, border.g, border.b, dark ? 0.039f : 0.0312f});
    auto box = lumo::Padding::create({0, 4, 0, 4}, line);
    box->setHeight(kMenuSeparatorHeight);
    return box;
}

std::shared_ptr<LumoMenuRow> MenuTheme::MakeMenuItem(const std::string& label, bool destructive,
                                                     std::shared_ptr<lumo::Widget> trailing) const {
    auto text = lumo::Text::create(label, kMenuTextSize, lumo::ColorSpec::fromColor(destructive ? danger : this->text));
    text->setFontFamily("Segoe UI");
    text->setFontWeight(lumo::FontWeight{kMenuTextWeight});
    text->setMaxLines(1);
    text->setEllipsis();
    auto line = lumo::Row::create({lumo::Expanded::create(1, text)});
    line->setCrossAxisAlignment(lumo::kCrossCenter);
    line->setSpacing(12.0f);
    line->setHeight(kMenuRowHeight);
    if (trailing) {
        line->addChild(std::move(trailing));
    }

    auto item = LumoMenuRow::create();
    item->setChild(line);
    item->setHeight(kMenuRowHeight);
    item->setPaddingLTRB(kMenuRowPadding, 0, kMenuRowPadding, 0);
    item->setCornerRadius(LumoActionButton::kCornerRadius);
    item->setFocusable(true);
    item->setButtonRole();
    item->setSemanticsLabel(label);
    item->hoverColor = destructive ? lumo::Color{danger.r, danger.g, danger.b, 0.1f} : hoverTint;
    item->pressedColor = destructive ? lumo::Color{danger.r, danger.g, danger.b, 0.12f} : pressedTint;
    return item;
}

void MoveMenuFocusByKey(lumo::Widget& widget, lumo::KeyEvent& key) {
    if (key.keyCode != lumo::kKeyDown && key.keyCode != lumo::kKeyUp) {
        return;
    }
    key.stopPropagation = true;
    if (lumo::Window* window = widget.window(); window != nullptr && window->root) {
        window->focusManager.moveFocus(window->root.get(), key.keyCode == lumo::kKeyDown);
    }
}

}  // namespace quorv
