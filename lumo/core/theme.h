#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumo/core/color.h"

namespace lumo {

// The roles of a theme's palette: each names one of its colours.
enum class PaletteRole : int {
    Primary = 0,
    Secondary = 1,
    Background = 2,
    Surface = 3,
    Error = 4,
    OnPrimary = 5,
    OnSecondary = 6,
    OnBackground = 7,
    OnSurface = 8,  // the default text colour
    OnError = 9,
    Disabled = 10,
    HoverFill = 11,
    Outline = 12,
    SurfaceMuted = 13,
    TextMuted = 14,
    Border = 15,
    Track = 16,
    TextStrong = 17,
    Card = 18,
    Shadow = 19,
};
inline constexpr PaletteRole kRolePrimary = PaletteRole::Primary;
inline constexpr PaletteRole kRoleSecondary = PaletteRole::Secondary;
inline constexpr PaletteRole kRoleBackground = PaletteRole::Background;
inline constexpr PaletteRole kRoleSurface = PaletteRole::Surface;
inline constexpr PaletteRole kRoleError = PaletteRole::Error;
inline constexpr PaletteRole kRoleOnPrimary = PaletteRole::OnPrimary;
inline constexpr PaletteRole kRoleOnSecondary = PaletteRole::OnSecondary;
inline constexpr PaletteRole kRoleOnBackground = PaletteRole::OnBackground;
inline constexpr PaletteRole kRoleOnSurface = PaletteRole::OnSurface;
inline constexpr PaletteRole kRoleOnError = PaletteRole::OnError;
inline constexpr PaletteRole kRoleDisabled = PaletteRole::Disabled;
inline constexpr PaletteRole kRoleHoverFill = PaletteRole::HoverFill;
inline constexpr PaletteRole kRoleOutline = PaletteRole::Outline;
inline constexpr PaletteRole kRoleSurfaceMuted = PaletteRole::SurfaceMuted;
inline constexpr PaletteRole kRoleTextMuted = PaletteRole::TextMuted;
inline constexpr PaletteRole kRoleBorder = PaletteRole::Border;
inline constexpr PaletteRole kRoleTrack = PaletteRole::Track;
inline constexpr PaletteRole kRoleTextStrong = PaletteRole::TextStrong;
inline constexpr PaletteRole kRoleCard = PaletteRole::Card;
inline constexpr PaletteRole kRoleShadow = PaletteRole::Shadow;

inline constexpr int kPaletteSize = 20;

// A theme's colours, one per palette role.
struct Palette {
    std::array<Color, kPaletteSize> colors{};

    Color& operator[](PaletteRole role) { return colors[static_cast<std::size_t>(role)]; }
    const Color& operator[](PaletteRole role) const { return colors[static_cast<std::size_t>(role)]; }
};

// Whether a theme shows its light or its dark colours.
enum class ThemeMode : int {
    Light = 0,
    Dark = 1,
};

// The family a theme's text is set in unless it names another.
inline constexpr const char* kDefaultFontFamily = "Microsoft YaHei";

// A palette of twenty colours in a light and a dark variant, plus the default font and scale settings.
// A window's widgets read the theme of their window; windows made by one application share its theme.
class Theme {
public:
    Theme();

    // Dark writes the dark values of the roles that differ; any other mode the light ones.
    void setMode(ThemeMode mode);

    ThemeMode mode = ThemeMode::Light;
    uint64_t changeCounter = 1;
    std::string fontFamily = kDefaultFontFamily;
    float baseFontSize = 14.0f;
    float displayScale = 1.0f;
    Palette palette;
    int language = 3;
    uint64_t textTablesRevision = 1;
};

// A colour as widgets store it: an explicit RGBA value or a palette role.
struct ColorSpec {
    PaletteRole role = kRoleOnSurface;
    Color rgba{0.0f, 0.0f, 0.0f, 1.0f};
    bool isExplicit = false;

    static ColorSpec fromRole(PaletteRole role) { return {role, Color{0, 0, 0, 1}, false}; }
    static ColorSpec fromColor(const Color& c) { return {kRoleOnSurface, c, true}; }

    // The explicit colour when set, else the palette entry of the role (a role outside the palette gives OnSurface).
    Color resolve(const Theme& theme) const;

    friend bool operator==(const ColorSpec&, const ColorSpec&) = default;
};

}  // namespace lumo
