#pragma once

#include <vector>

#include "lumo/core/color.h"

namespace lumo {

// Winding rule of fills and clip paths.
enum class FillRule : int { NonZero = 0, EvenOdd = 1 };

// Blend modes 0..28. Only Plus and Screen..Luminosity change how drawing blends; every other value,
// SrcOver (the default) included, draws with normal alpha blending.
enum class BlendMode : int {
    Clear = 0,
    Src = 1,
    Dst = 2,
    SrcOver = 3,
    DstOver = 4,
    SrcIn = 5,
    DstIn = 6,
    SrcOut = 7,
    DstOut = 8,
    SrcATop = 9,
    DstATop = 10,
    Xor = 11,
    Plus = 12,
    Modulate = 13,
    Screen = 14,
    Overlay = 15,
    Darken = 16,
    Lighten = 17,
    ColorDodge = 18,
    ColorBurn = 19,
    HardLight = 20,
    SoftLight = 21,
    Difference = 22,
    Exclusion = 23,
    Multiply = 24,
    Hue = 25,
    Saturation = 26,
    Color = 27,
    Luminosity = 28,
};

// Tile modes of gradients: 0 clamp, 1 repeat, 2 mirror; anything else clamps.
inline constexpr int kTileClamp = 0;
inline constexpr int kTileRepeat = 1;
inline constexpr int kTileMirror = 2;

// Linear gradient from (startX, startY) to (endX, endY). As a paint argument the points are canvas units;
// in a widget's BoxDecoration they are fractions of the box. Stops may be shorter than the colours.
struct LinearGradient {
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    std::vector<Color> colors;
    std::vector<float> stops;
    int tileMode = kTileClamp;

    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

// Radial gradient. As a paint argument: centre and radius in canvas units; in a BoxDecoration the centre is
// a fraction of the box and the radius a fraction of the shorter box side.
struct RadialGradient {
    float centerX = 0.0f;
    float centerY = 0.0f;
    float radius = 0.0f;
    std::vector<Color> colors;
    std::vector<float> stops;
    int tileMode = kTileClamp;

    friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

// The gradient a paint carries; when active it replaces the colour of a fill (never of a stroke).
struct PaintGradient {
    bool active = false;
    bool radial = false;
    LinearGradient linearPart;
    RadialGradient radialPart;

    friend bool operator==(const PaintGradient&, const PaintGradient&) = default;
};

// How a shape is filled or stroked.
class Paint {
public:
    static constexpr int kFill = 0;
    static constexpr int kStroke = 1;
    static constexpr int kFillAndStroke = 2;

    Paint() = default;

    void setLinearGradient(const LinearGradient& g) {
        gradient.linearPart = g;
        gradient.active = true;
        gradient.radial = false;
    }
    void setRadialGradient(const RadialGradient& g) {
        gradient.radialPart = g;
        gradient.active = true;
        gradient.radial = true;
    }

    PaintGradient gradient;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    int style = kFill;  // 0 fill, 1 stroke, 2 fill then stroke; other values draw nothing
    float strokeWidth = 1.0f;
    bool antiAlias = true;
    float opacity = 1.0f;                                  // multiplies the colour's alpha
    int blendMode = static_cast<int>(BlendMode::SrcOver);  // SrcOver: the canvas's current blend mode applies
    int strokeCap = 0;                                     // 0 butt, 1 round, 2 square
    int strokeJoin = 0;                                    // 0 miter, 1 round, 2 bevel
    float miterLimit = 4.0f;
    std::vector<float> dashes;  // on and off lengths in turn
    float dashOffset = 0.0f;
    int fillRule = static_cast<int>(FillRule::NonZero);

    friend bool operator==(const Paint&, const Paint&) = default;
};

// Box shadow as the canvas draws it: offset, blur radius (the Gaussian sigma is half of it), growth on every side.
struct Shadow {
    float dx = 0.0f;
    float dy = 0.0f;
    float blur = 0.0f;
    float spread = 0.0f;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};

    friend bool operator==(const Shadow&, const Shadow&) = default;
};

}  // namespace lumo
