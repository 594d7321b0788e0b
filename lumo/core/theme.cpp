#include "lumo/core/theme.h"

namespace lumo {

namespace {

constexpr float c255(int v) {
    return static_cast<float>(v) / 255.0f;
}

void writeVariant(Palette& p, bool dark) {
    if (dark) {
        p[kRoleBackground] = {0.1f, 0.1f, 0.1f, 1};
        p[kRoleSurface] = {0.15f, 0.15f, 0.15f, 1};
        p[kRoleOnBackground] = {1, 1, 1, 1};
        p[kRoleOnSurface] = {0.9f, 0.9f, 0.9f, 1};
        p[kRoleHoverFill] = {c255(65), c255(65), c255(72), 1};
        p[kRoleOutline] = {c255(80), c255(80), c255(88), 1};
        p[kRoleSurfaceMuted] = {c255(55), c255(55), c255(60), 1};
        p[kRoleTextMuted] = {c255(180), c255(180), c255(190), 1};
        p[kRoleBorder] = {c255(120), c255(120), c255(130), 1};
        p[kRoleTrack] = {c255(65), c255(65), c255(72), 1};
        p[kRoleTextStrong] = {c255(235), c255(235), c255(240), 1};
        p[kRoleCard] = {c255(24), c255(24), c255(27), 1};
    } else {
        p[kRoleBackground] = {1, 1, 1, 1};
        p[kRoleSurface] = {1, 1, 1, 1};
        p[kRoleOnBackground] = {0, 0, 0, 1};
        p[kRoleOnSurface] = {0.1f, 0.1f, 0.1f, 1};
        p[kRoleHoverFill] = {0.9f, 0.9f, 0.9f, 1};
        p[kRoleOutline] = {c255(204), c255(204), c255(204), 1};
        p[kRoleSurfaceMuted] = {c255(238), c255(238), c255(238), 1};
        p[kRoleTextMuted] = {c255(113), c255(113), c255(122), 1};
        p[kRoleBorder] = {c255(165), c255(165), c255(165), 1};
        p[kRoleTrack] = {c255(228), c255(228), c255(231), 1};
        p[kRoleTextStrong] = {c255(24), c255(24), c255(27), 1};
        p[kRoleCard] = {1, 1, 1, 1};
    }
}

}  // namespace

Theme::Theme() {
    palette[kRolePrimary] = {0.129f, 0.588f, 0.953f, 1};
    palette[kRoleSecondary] = {0.953f, 0.129f, 0.588f, 1};
    palette[kRoleError] = {0.871f, 0.129f, 0.129f, 1};
    palette[kRoleOnPrimary] = {1, 1, 1, 1};
    palette[kRoleOnSecondary] = {1, 1, 1, 1};
    palette[kRoleOnError] = {1, 1, 1, 1};
    palette[kRoleDisabled] = {c255(153), c255(153), c255(153), 1};
    palette[kRoleShadow] = {0, 0, 0, 128};  // alpha stored as 128, as the palette has always had it
    writeVariant(palette, false);
    palette[kRoleOnSurface] = {0, 0, 0, 1};  // until a mode is set, the default text is pure black
    displayScale = 1.0f;
}

void Theme::setMode(ThemeMode newMode) {
    ++changeCounter;
    mode = newMode;
    writeVariant(palette, newMode == ThemeMode::Dark);
}

Color ColorSpec::resolve(const Theme& theme) const {
    if (isExplicit)
        return rgba;
    const int index = static_cast<int>(role);
    if (index >= 0 && index < kPaletteSize)
        return theme.palette[role];
    return theme.palette[kRoleOnSurface];
}

}  // namespace lumo
