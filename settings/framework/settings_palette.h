#pragma once
// The settings window's light and dark palette.

#include "lumo/core/color.h"

namespace quorv::settings {

struct Palette {
    bool dark = false;
    lumo::Color accent;
    lumo::Color background;
    lumo::Color surface;
    lumo::Color border;
    lumo::Color text;
    lumo::Color mutedText;
    // The soft shade under cards and hovered rows.
    lumo::Color tint;
};

Palette MakePalette(bool dark);

}  // namespace quorv::settings
