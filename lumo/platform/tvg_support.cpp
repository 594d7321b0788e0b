#include "lumo/platform/tvg_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumo/platform/runtime_lease.h"

namespace lumo {

void SoftwareCanvasDeleter::operator()(tvg::SwCanvas* canvas) const {
    const auto lock = detail::lockRendererState();
    delete canvas;
}

SoftwareCanvas makeSoftwareCanvas() {
    const auto lock = detail::lockRendererState();
    SoftwareCanvas canvas(tvg::SwCanvas::gen().release());
    if (canvas)
        canvas->mempool(tvg::SwCanvas::MempoolPolicy::Individual);
    return canvas;
}

tvg::Result targetSoftwarePixels(tvg::SwCanvas& canvas, std::uint32_t* pixels, int stride, int width, int height) {
    return canvas.target(pixels, static_cast<std::uint32_t>(stride), static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height), tvg::SwCanvas::ARGB8888);
}

std::string_view tvgResultName(int result) {
    switch (result) {
        case 0:
            return "Success";
        case 1:
            return "InvalidArguments";
        case 2:
            return "InsufficientCondition";
        case 3:
            return "FailedAllocation";
        case 4:
            return "MemoryCorruption";
        case 5:
            return "NonSupport";
        default:
            return "Unknown";
    }
}

tvg::BlendMethod toTvgBlendMethod(int blendMode) {
    switch (static_cast<BlendMode>(blendMode)) {
        case BlendMode::Plus:
            return tvg::BlendMethod::Add;
        case BlendMode::Screen:
            return tvg::BlendMethod::Screen;
        case BlendMode::Overlay:
            return tvg::BlendMethod::Overlay;
        case BlendMode::Darken:
            return tvg::BlendMethod::Darken;
        case BlendMode::Lighten:
            return tvg::BlendMethod::Lighten;
        case BlendMode::ColorDodge:
            return tvg::BlendMethod::ColorDodge;
        case BlendMode::ColorBurn:
            return tvg::BlendMethod::ColorBurn;
        case BlendMode::HardLight:
            return tvg::BlendMethod::HardLight;
        case BlendMode::SoftLight:
            return tvg::BlendMethod::SoftLight;
        case BlendMode::Difference:
            return tvg::BlendMethod::Difference;
        case BlendMode::Exclusion:
            return tvg::BlendMethod::Exclusion;
        case BlendMode::Multiply:
            return tvg::BlendMethod::Multiply;
        case BlendMode::Hue:
            return tvg::BlendMethod::Hue;
        case BlendMode::Saturation:
            return tvg::BlendMethod::Saturation;
        case BlendMode::Color:
            return tvg::BlendMethod::Color;
        case BlendMode::Luminosity:
            return tvg::BlendMethod::Luminosity;
        default:
            return tvg::BlendMethod::Normal;
    }
}

float clampUnit(float v) {
    if (!(v > 0.0f))
        return 0.0f;  // NaN counts as 0
    return v > 1.0f ? 1.0f : v;
}

std::uint8_t colorByte(float v) {
    return static_cast<std::uint8_t>(clampUnit(v) * 255.0f);
}

tvg::Matrix toTvgMatrix(const Matrix& m) {
    return tvg::Matrix{m[0], m[4], m[12], m[1], m[5], m[13], 0, 0, 1};
}

namespace {

void applyGradient(tvg::Shape& shape, const Paint& paint, float canvasOpacity) {
    const PaintGradient& g = paint.gradient;
    const std::vector<Color>& colors = g.radial ? g.radialPart.colors : g.linearPart.colors;
    const std::vector<float>& stops = g.radial ? g.radialPart.stops : g.linearPart.stops;
    const int tileMode = g.radial ? g.radialPart.tileMode : g.linearPart.tileMode;
    if (!g.active || colors.size() < 2)
        return;

    std::unique_ptr<tvg::Fill> fill;
    if (g.radial) {
        auto radial = tvg::RadialGradient::gen();
        radial->radial(g.radialPart.centerX, g.radialPart.centerY, std::max(g.radialPart.radius, 0.0f));
        fill = std::move(radial);
    } else {
        auto linear = tvg::LinearGradient::gen();
        linear->linear(g.linearPart.startX, g.linearPart.startY, g.linearPart.endX, g.linearPart.endY);
        fill = std::move(linear);
    }
    const float o = clampUnit(canvasOpacity * paint.opacity);
    const std::size_t n = colors.size();
    std::vector<tvg::Fill::ColorStop> colorStops(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Color& c = colors[i];
        const float offset = i < stops.size() ? stops[i] : static_cast<float>(i) / static_cast<float>(n - 1);
        colorStops[i] = {offset, colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(o * c.a)};
    }
    fill->colorStops(colorStops.data(), static_cast<std::uint32_t>(n));
    fill->spread(tileMode == kTileRepeat   ? tvg::FillSpread::Repeat
                 : tileMode == kTileMirror ? tvg::FillSpread::Reflect
                                           : tvg::FillSpread::Pad);
    shape.fill(std::move(fill));
}

}  // namespace

void applyPaint(tvg::Shape& shape, const Paint& paint, bool stroke, float canvasOpacity, int canvasBlendMode) {
    const std::uint8_t r = colorByte(paint.color.r);
    const std::uint8_t g = colorByte(paint.color.g);
    const std::uint8_t b = colorByte(paint.color.b);
    const std::uint8_t a = colorByte(paint.opacity * paint.color.a * canvasOpacity);
    if (!stroke) {
        shape.fill(r, g, b, a);
        shape.fill(paint.fillRule == static_cast<int>(FillRule::EvenOdd) ? tvg::FillRule::EvenOdd
                                                                         : tvg::FillRule::Winding);
        applyGradient(shape, paint, canvasOpacity);
    } else {
        shape.stroke(paint.strokeWidth);
        shape.stroke(r, g, b, a);
        shape.stroke(paint.strokeCap == 1   ? tvg::StrokeCap::Round
                     : paint.strokeCap == 2 ? tvg::StrokeCap::Square
                                            : tvg::StrokeCap::Butt);
        shape.stroke(paint.strokeJoin == 1   ? tvg::StrokeJoin::Round
                     : paint.strokeJoin == 2 ? tvg::StrokeJoin::Bevel
                                             : tvg::StrokeJoin::Miter);
        shape.strokeMiterlimit(paint.miterLimit);
        if (!paint.dashes.empty()) {
            std::vector<float> pattern(paint.dashes);
            for (float& d : pattern)
                d = std::max(d, 0.0f);
            // This renderer takes no dash phase (dashOffset is not applied) and refuses patterns with a
            // zero length or an odd count of one; a refused pattern strokes solid.
            shape.stroke(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
        }
    }
    const int mode = paint.blendMode != static_cast<int>(BlendMode::SrcOver) ? paint.blendMode : canvasBlendMode;
    if (mode != static_cast<int>(BlendMode::SrcOver))
        shape.blend(toTvgBlendMethod(mode));
}

}  // namespace lumo
