#include "overlays/shared/theme_palette.h"

#include <string>

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_schema.h"
#include "app/config/sections/general_config.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "overlays/shared/system_appearance.h"

namespace quorv {
namespace {

lumo::Color Rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace

bool ResolveThemeIsDark(const ConfigManager& config, const char* feature, bool systemDark) {
    const ConfigManager::Snapshot snapshot = config.GetSnapshot();
    const std::string general = SectionReader(*snapshot, GeneralConfig::kSection)(GeneralConfig::kTheme);
    // A feature without a theme of its own follows the general one.
    const std::string choice = SectionReader(*snapshot, feature)(TextSetting{kThemeKey, general});
    return choice == "dark" || (choice == "auto" && systemDark);
}

ThemePalette::ThemePalette(const ConfigManager& config, const char* feature)
    : ThemePalette(config, feature, SystemPrefersDarkTheme(), SystemHighContrast()) {}

ThemePalette::ThemePalette(const ConfigManager& config, const char* feature, bool systemDark) {
    Fill(ResolveThemeIsDark(config, feature, systemDark));
}

ThemePalette::ThemePalette(const ConfigManager& config, const char* feature, bool systemDark,
                           const SystemContrast& contrast) {
    if (contrast.on)
        FillContrast(contrast);
    else
        Fill(ResolveThemeIsDark(config, feature, systemDark));
}

void ThemePalette::FillContrast(const SystemContrast& contrast) {
    highContrast = true;
    text = lumo::Color::fromRgb(static_cast<int>(contrast.windowText));
    secondaryText = text;
    background = lumo::Color::fromRgb(static_cast<int>(contrast.window));
    border = text;
    highlight = lumo::Color::fromRgb(static_cast<int>(contrast.highlight));
    highlightText = lumo::Color::fromRgb(static_cast<int>(contrast.highlightText));
    // A dark window colour (the black themes) counts as dark for what picks by it.
    dark = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b < 0.5f;
}

ThemePalette ThemePalette::Of(bool isDark) {
    ThemePalette palette;
    palette.Fill(isDark);
    return palette;
}

void ThemePalette::Fill(bool isDark) {
    dark = isDark;
    if (dark) {
        text = Rgb(245, 245, 245);
        secondaryText = Rgb(161, 161, 170);
        background = Rgb(26, 26, 30);
        border = {1.0f, 1.0f, 1.0f, 0.1f};
    } else {
        text = Rgb(24, 24, 27);
        secondaryText = Rgb(100, 100, 110);
        background = Rgb(255, 255, 255);
        border = {0.0f, 0.0f, 0.0f, 0.1f};
    }
}

const lumo::Color& ThemePalette::ColorAt(unsigned index) const {
    switch (index) {
        case kSecondaryText:
            return secondaryText;
        case kBackground:
            return background;
        case kBorder:
            return border;
        default:
            return text;
    }
}

std::shared_ptr<lumo::Text> ThemePalette::MakeText(const std::string& value, float fontSize,
                                                   unsigned colorIndex) const {
    auto label = lumo::Text::create(value, fontSize, lumo::ColorSpec::fromColor(ColorAt(colorIndex)));
    label->setFontFamily("Segoe UI");
    return label;
}

std::shared_ptr<lumo::Container> ThemePalette::MakeCard(std::shared_ptr<lumo::Widget> child) const {
    auto card = lumo::Container::create(std::move(child));
    card->setPadding(20);
    card->setCornerRadius(16);
    card->setBackgroundColor(background);
    card->setBorder(1, border);
    if (highContrast)
        return card;  // a shadow's soft colour is not one of the theme's
    lumo::BoxShadow shadow;
    shadow.color = {0.0f, 0.0f, 0.0f, dark ? 0.28f : 0.14f};
    shadow.blur = 8;
    shadow.spread = 0;
    shadow.offsetX = 0;
    shadow.offsetY = 4;
    card->addShadow(shadow);
    return card;
}

}  // namespace quorv
