#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/paint.h"

namespace lumo {

enum class PaletteRole : int;  // lumo/core/theme.h

struct BoxShadow {
    Color color{0, 0, 0, 1};
    float blur = 0.0f;
    float spread = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// The shape of a widget's box.
enum class Shape : int {
    Box = 0,
    Circle = 1,  // the circle inscribed in the box
};
inline constexpr Shape kShapeBox = Shape::Box;
inline constexpr Shape kShapeCircle = Shape::Circle;

// How a widget's box is drawn. Gradient points are fractions of the box.
struct BoxDecoration {
    Color background{0, 0, 0, 0};
    float cornerRadii[4] = {0, 0, 0, 0};
    float borderWidth = 0.0f;
    Color borderColor{0, 0, 0, 1};
    Shape shape = Shape::Box;
    std::vector<BoxShadow> shadows;
    std::variant<std::monostate, LinearGradient, RadialGradient> gradient;

    friend bool operator==(const BoxDecoration&, const BoxDecoration&) = default;
};

// How a widget's own box looks: its decoration, the palette roles that colour it from the theme, how opaque
// it and everything in it is drawn, and whether its content is clipped to it.
struct BoxStyle {
    BoxDecoration decoration;
    std::optional<PaletteRole> backgroundRole;   // when set, replaces decoration.background
    std::optional<PaletteRole> borderColorRole;  // when set, replaces decoration.borderColor
    float opacity = 1.0f;
    bool clipsContent = false;
};

}  // namespace lumo
