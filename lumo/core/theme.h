#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lumo/core/color.h"

namespace lumo {

// Palette roles.
enum PaletteRole : int {
    kRolePrimary = 0,
    kRoleSecondary = 1,
    kRoleBackground = 2,
    kRoleSurface = 3,
    kRoleError = 4,
    kRoleOnPrimary = 5,
    kRoleOnSecondary = 6,
    kRoleOnBackground = 7,
    kRoleOnSurface = 8,  // the default text colour
    kRoleOnError = 9,
    kRoleDisabled = 10,
    kRoleHoverFill = 11,
    kRoleOutline = 12,
    kRoleSurfaceMuted = 13,
    kRoleTextMuted = 14,
    kRoleBorder = 15,
    kRoleTrack = 16,
    kRoleTextStrong = 17,
    kRoleCard = 18,
    kRoleShadow = 19,
};

inline constexpr int kPaletteSize = 20;

// The family a theme's text is set in unless it names another.
inline constexpr const char* kDefaultFontFamily = "Microsoft YaHei";

// A palette of twenty colours in a light and a dark variant, plus the default font and scale settings.
// A window's widgets read the theme of their window; windows made by one application share its theme.
class Theme {
public:
    Theme();

    // Mode 1 writes the dark values of the roles that differ; any other mode the light ones.
    void setMode(int mode);

    int mode = 0;
    uint64_t changeCounter = 1;
    std::string fontFamily = kDefaultFontFamily;
    float baseFontSize = 14.0f;
    float displayScale = 1.0f;
    std::array<Color, kPaletteSize> palette{};
    int language = 3;
    uint64_t textTablesRevision = 1;
};

// A colour as widgets store it: an explicit RGBA value or a palette role.
struct ColorSpec {
    int role = kRoleOnSurface;
    Color rgba{0.0f, 0.0f, 0.0f, 1.0f};
    bool isExplicit = false;

    static ColorSpec fromRole(int role) { return {role, Color{0, 0, 0, 1}, false}; }
    static ColorSpec fromColor(const Color& c) { return {kRoleOnSurface, c, true}; }

    // The explicit colour when set, else the palette entry of the role (roles outside 0..19 give role 8).
    Color resolve(const Theme& theme) const;

    friend bool operator==(const ColorSpec&, const ColorSpec&) = default;
};

}  // namespace lumo
