#include "lumo/platform/text_draw.h"

#include <algorithm>
#include <cmath>

#include "lumo/platform/tvg_canvas.h"

namespace lumo {

bool isPlainUniformScale(const Matrix& m) {
    return m[0] >= 1.0f && m[0] == m[5] && m[1] == 0.0f && m[4] == 0.0f;
}

float textDeviceScale(const Matrix& m) {
    const float first = std::max(std::fabs(m[0]), std::fabs(m[1]));
    const float second = std::max(std::fabs(m[4]), std::fabs(m[5]));
    return std::max(1.0f, std::max(first, second));
}

float reducedTextRasterScale(const Matrix& m, float frameScale) {
    if (!(std::isfinite(frameScale) && frameScale > 0.0f) || m[0] != m[5] || m[1] != 0.0f || m[4] != 0.0f)
        return 0.0f;
    const float share = m[0] / frameScale;
    if (!(share >= kReducedTextShareFloor && share < 1.0f))
        return 0.0f;
    return std::max(1.0f, frameScale);
}

std::string glyphImageFormatNames(std::uint32_t formats) {
    if (formats == 0)
        return "NONE";
    static const char* const names[] = {"TRUETYPE", "CFF",  "COLR", "SVG",
                                        "PNG",      "JPEG", "TIFF", "PREMULTIPLIED_B8G8R8A8"};
    std::string out;
    for (int bit = 0; bit < 8; ++bit) {
        if (formats & (1u << bit)) {
            if (!out.empty())
                out += "|";
            out += names[bit];
        }
    }
    const std::uint32_t rest = formats & ~0xFFu;
    if (rest) {
        if (!out.empty())
            out += "|";
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%X", rest);
        out += buffer;
    }
    return out.empty() ? "UNKNOWN" : out;
}

void ThorvgCanvas::drawText(std::string_view text, float x, float y, const Font& font, const Paint& paint) {
    if (!hasTarget() || text.empty())
        return;
    drawTextLayout(layoutText(text, font, TextLayoutParams{}), x, y, font, paint);
}

void ThorvgCanvas::drawParagraph(std::string_view text, float x, float y, const Font& font, const Paint& paint,
                                 float maxWidth, float maxHeight, int alignment, int maxLines, int overflow,
                                 float lineHeight) {
    if (!hasTarget() || text.empty())
        return;
    TextLayoutParams params{maxWidth, maxHeight, alignment, maxLines, overflow, lineHeight, 0};
    drawTextLayout(layoutText(text, font, params), x, y, font, paint);
}

void ThorvgCanvas::drawTextLayout(const TextLayout& layout, float x, float y, const Font& font, const Paint& paint) {
    if (!hasTarget())
        return;
    if (!layout.native) {
        // Lines from the fallback breaker: each line gets a layout of its own from the system engine. Where
        // the engine cannot lay a line out either, there is nothing that could draw it.
        for (const TextLayoutLine& line : layout.lines) {
            if (line.text.empty())
                continue;
            TextLayout single;
            if (buildNativeTextLayout(line.text, font, TextLayoutParams{}, single, {}) && single.native)
                drawNativeTextLayout(*this, single, *single.native, x + line.x, y + line.y, font, paint);
        }
        return;
    }
    drawNativeTextLayout(*this, layout, *layout.native, x, y, font, paint);
}

}  // namespace lumo
