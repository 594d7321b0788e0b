#include "lumo/platform/glyph_color_runs.h"

#include <algorithm>
#include <cmath>

namespace lumo {

ColorRunKind colorRunKind(std::uint32_t imageFormats) {
    if (imageFormats & kGlyphImagePng)
        return ColorRunKind::PngImages;
    if (imageFormats & kGlyphImagePremultipliedBgra)
        return ColorRunKind::PremultipliedImages;
    if (imageFormats & (kGlyphImageTrueType | kGlyphImageCff | kGlyphImageColr))
        return ColorRunKind::Outline;
    return ColorRunKind::Unsupported;
}

std::uint32_t glyphImagePpem(float emSize, float scale) {
    const double ppem = std::ceil(static_cast<double>(emSize) * static_cast<double>(scale));
    if (!std::isfinite(ppem) || ppem < 1)
        return 1;
    return static_cast<std::uint32_t>(std::min(ppem, 65535.0));
}

std::vector<Point> glyphPenPositions(float x, float y, std::uint32_t count, const float* advances,
                                     const float* offsets) {
    std::vector<Point> positions;
    positions.reserve(count);
    float pen = x;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float advanceOffset = offsets ? offsets[2 * i] : 0.0f;
        const float ascenderOffset = offsets ? offsets[2 * i + 1] : 0.0f;
        positions.push_back(Point{pen + advanceOffset, y - ascenderOffset});
        pen += advances ? advances[i] : 0.0f;
    }
    return positions;
}

Rect glyphImageBox(float x, float y, std::uint32_t ppem, std::uint32_t imagePpem, float scale, std::uint32_t pixelWidth,
                   std::uint32_t pixelHeight, std::int32_t leftOriginX, std::int32_t leftOriginY) {
    const float sourcePpem = static_cast<float>(imagePpem ? imagePpem : ppem);
    if (sourcePpem <= 0 || !std::isfinite(scale))
        return {};
    const float k = static_cast<float>(ppem) / sourcePpem / std::max(1.0f, scale);
    const float width = static_cast<float>(pixelWidth) * k;
    const float height = static_cast<float>(pixelHeight) * k;
    if (!(width > 0) || !(height > 0))
        return {};
    const float left = x - static_cast<float>(leftOriginX) * k;
    const float top = y - static_cast<float>(leftOriginY) * k;
    return Rect::fromXYWH(left, top, width, height);
}

}  // namespace lumo
