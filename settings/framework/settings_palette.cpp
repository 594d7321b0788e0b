#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

lumo::Color Rgb(int r, int g, int b, float alpha = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, alpha};
}

}  // namespace

Palette MakePalette(bool dark) {
    Palette p;
    p.dark = dark;
    p.accent = Rgb(139, 92, 246);
    p.background = dark ? Rgb(14, 13, 15) : Rgb(250, 250, 250);
    p.surface = dark ? Rgb(26, 26, 30) : Rgb(255, 255, 255);
    p.border = dark ? Rgb(36, 35, 40) : Rgb(244, 244, 245);
    p.text = dark ? Rgb(245, 245, 245) : Rgb(24, 24, 27);
    p.mutedText = dark ? Rgb(163, 163, 163) : Rgb(82, 82, 91);
    p.tint = dark ? Rgb(255, 255, 255, 0.075f) : Rgb(0, 0, 0, 0.06f);
    return p;
}

}  // namespace quorv::settings
