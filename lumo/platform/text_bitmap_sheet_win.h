#pragma once
// Text bitmaps rendered together (Windows only): the layouts of one sheet of the text atlas drawn by
// Direct2D into one bitmap in a single pass, each into its own cell, then copied out one bitmap per text.
// A pass costs a round trip to the GPU under Wine (about 10 ms), so one pass per frame instead of one per
// text is what keeps a page of many labels quick to show.

#include <windows.h>

#include <d2d1_1.h>
#include <dwrite.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumo/platform/text_atlas.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

struct TextBitmapJob {
    Microsoft::WRL::ComPtr<IDWriteTextLayout> layout;
    // Styled ranges: the layout is made again from these with a brush for each coloured range.
    std::string text;
    Font font;
    TextLayoutParams params;
    std::vector<TextFontRange> ranges;
    float originX = 0, originY = 0;  // the layout's origin in its bitmap, in device-independent pixels
    float r = 0, g = 0, b = 0;       // drawn opaque; the placement carries the alpha
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // width x height premultiplied B, G, R, A once rendered
};

// The job's own layout, or, for styled ranges, one made again with `effectFor(rgba)` as the drawing effect
// of each coloured range (`keep` holds the effects until drawing ends). Null when any step fails.
Microsoft::WRL::ComPtr<IDWriteTextLayout> layoutWithRangeEffects(
    const TextBitmapJob& job,
    const std::function<Microsoft::WRL::ComPtr<IUnknown>(const std::array<float, 4>&)>& effectFor,
    std::vector<Microsoft::WRL::ComPtr<IUnknown>>& keep);

// Renders `jobs` (all at device scale `scale`) into one bitmap of the sheet's size, each at its place,
// clipped to its own width and height, and fills each job's pixels. False when any step of the pass fails;
// the jobs' pixels are then left empty.
bool renderTextBitmapSheet(IWICImagingFactory* wic, const TextAtlasSheet& sheet,
                           const std::vector<TextBitmapJob*>& jobs, const std::vector<TextAtlasPlace>& places,
                           float scale);

}  // namespace lumo
