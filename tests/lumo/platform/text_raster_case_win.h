#pragma once
// A text to rasterise in the text raster tests: its font, scale and origin, and the bitmap job that places it
// in a bitmap of its own (Windows only).

#include <cstdint>
#include <string>
#include <vector>

#include "lumo/platform/text_bitmap_sheet_win.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

struct RasterCase {
    const char* name;
    std::string text;
    const char* family;
    float size;
    int weight;
    float scale;
    float originX, originY;
    std::vector<TextFontRange> ranges;
    int direction = 0;
    std::uint32_t width = 0;  // 0: the text's own width and a margin; else a bitmap narrower than the text
};

// A red, underlined range of 16 px over the fifth to seventh characters: a range with a colour and a font of its own.
inline TextFontRange RedUnderlinedRange() {
    TextFontRange red;
    red.start = 4;
    red.length = 3;
    red.hasColor = true;
    red.color = {0.8f, 0.0f, 0.0f, 1.0f};
    red.font = Font("default", 16);
    red.underline = true;
    return red;
}

// The case's text laid out and placed in a bitmap of its own; `keep` holds the layout. No layout when the text
// cannot be laid out.
inline TextBitmapJob jobFor(const RasterCase& c, TextLayout& keep) {
    Font font(c.family, c.size);
    font.weight = c.weight;
    TextBitmapJob job;
    TextLayoutParams params;
    params.direction = c.direction;
    if (!buildNativeTextLayout(c.text, font, params, keep, c.ranges) || !keep.native)
        return job;
    job.layout = static_cast<IDWriteTextLayout*>(keep.native->layout);
    job.text = c.text;
    if (!c.ranges.empty()) {
        job.font = font;
        job.params = params;
        job.ranges = c.ranges;
    }
    job.originX = c.originX;
    job.originY = c.originY;
    job.r = 0.1f, job.g = 0.2f, job.b = 0.6f;
    job.width = c.width ? c.width : static_cast<std::uint32_t>((keep.width + 6) * c.scale) + 2;
    job.height = static_cast<std::uint32_t>((keep.height + 6) * c.scale) + 2;
    return job;
}

}  // namespace lumo
