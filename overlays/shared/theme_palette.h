#pragma once
// The light or dark palette of one feature's windows, and the two widgets built from it: a text in the
// palette's font and colours, and a card on the palette's surface.

#include <memory>
#include <string>

#include "lumo/core/color.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/shared/system_appearance.h"

namespace quorv {

class ConfigManager;

// True when the feature's theme choice in the store is dark: the feature's own "theme" when its section
// has one, else "general"/"theme" (default "auto"). "dark" is dark, "auto" follows the system, anything
// else (case matters) is light.
bool ResolveThemeIsDark(const ConfigManager& config, const char* feature, bool systemDark);

struct ThemePalette {
    // Index of the colours for MakeText.
    static constexpr unsigned kText = 0;
    static constexpr unsigned kSecondaryText = 1;
    static constexpr unsigned kBackground = 2;
    static constexpr unsigned kBorder = 3;

    // The palette of a feature's section ("general", "gesture", "find_mouse", ...) in the store,
    // following the system theme for "auto".
    ThemePalette(const ConfigManager& config, const char* feature);
    ThemePalette(const ConfigManager& config, const char* feature, bool systemDark);
    // With the high-contrast theme on, the palette is the system's colours whatever the store says: text
    // and border in the window text colour on the window colour, the highlight for accents, no shadow.
    ThemePalette(const ConfigManager& config, const char* feature, bool systemDark, const SystemContrast& contrast);
    // The fixed light or dark palette.
    static ThemePalette Of(bool dark);

    const lumo::Color& ColorAt(unsigned index) const;

    // A text in "Segoe UI" with the colour of that index (0 text, 1 secondary, 2 background, 3 border;
    // others give the text colour).
    std::shared_ptr<lumo::Text> MakeText(const std::string& text, float fontSize, unsigned colorIndex) const;
    // The child on a card: padding 20, radius 16, the background, a 1-pixel border and a soft shadow.
    std::shared_ptr<lumo::Container> MakeCard(std::shared_ptr<lumo::Widget> child) const;

    bool dark = false;
    bool highContrast = false;
    lumo::Color text;
    lumo::Color secondaryText;
    lumo::Color background;
    lumo::Color border;
    // The selection's colours: the system's highlight under high contrast, else unused (transparent).
    lumo::Color highlight{0.0f, 0.0f, 0.0f, 0.0f};
    lumo::Color highlightText{0.0f, 0.0f, 0.0f, 0.0f};

private:
    ThemePalette() = default;
    void Fill(bool isDark);
    void FillContrast(const SystemContrast& contrast);
};

}  // namespace quorv
