#include "overlays/tray/menu_theme.h"

#include <utility>

#include "app/config/config_sections.h"
#include "lumo/core/easing.h"
#include "lumo/core/widget.h"

namespace quorv {

std::shared_ptr<LumoMenuRow> LumoMenuRow::create() {
    return std::make_shared<LumoMenuRow>();
}

LumoMenuRow::LumoMenuRow() {
    debugName = "LumoMenuRow";
    hoverColor = {0, 0, 0, 0};
    pressedColor = {0, 0, 0, 0};
    if (hoverDurationMs != 0 || pressDurationMs != 0) {
        hoverDurationMs = kHoverDurationMs;
        pressDurationMs = kPressDurationMs;
    }
    setHighlightEasing(lumo::Easing(5));  // quadratic ease-out, t * (2 - t)
}

MenuTheme::MenuTheme() : MenuTheme(ThemePalette(kGeneralSection)) {}

MenuTheme::MenuTheme(const ThemePalette& palette) : ThemePalette(palette) {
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
    card->tabIndex = -1;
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

}  // namespace quorv
