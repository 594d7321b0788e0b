#include "lumo/platform/text_raster_win.h"

#include <dwrite_2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/com_object_win.h"
#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/text_color_win.h"
#include "lumo/platform/text_draw_log.h"
#include "lumo/platform/text_renderer_base_win.h"

namespace lumo {

using Microsoft::WRL::ComPtr;

namespace {

struct Rgba {
    float r, g, b, a;
};

// The bitmap a text is rasterised into: premultiplied B, G, R, A, blended source-over.
class CoverageTarget {
public:
    explicit CoverageTarget(TextBitmapJob& job) : job_(job) {
        job_.pixels.assign(std::size_t(job_.width) * job_.height, 0u);
    }

    int width() const { return static_cast<int>(job_.width); }
    int height() const { return static_cast<int>(job_.height); }

    // One pixel covered by `coverage` (0..1) of `color`.
    void blend(int x, int y, float coverage, const Rgba& color) {
        if (x < 0 || y < 0 || x >= static_cast<int>(job_.width) || y >= static_cast<int>(job_.height) ||
            coverage <= 0) {
            return;
        }
        const float a = std::min(coverage, 1.0f) * color.a;
        std::uint32_t& pixel = job_.pixels[std::size_t(y) * job_.width + std::size_t(x)];
        const float keep = 1.0f - a;
        const auto channel = [&](int shift, float source) {
            const float below = static_cast<float>((pixel >> shift) & 0xFF);
            return static_cast<std::uint32_t>(std::lround(std::clamp(source * a * 255.0f + below * keep, 0.0f, 255.0f)))
                   << shift;
        };
        pixel = channel(24, 1.0f) | channel(16, color.r) | channel(8, color.g) | channel(0, color.b);
    }

    // A rectangle in device pixels, its edge pixels covered by the part of them inside it.
    void fillRect(float left, float top, float right, float bottom, const Rgba& color) {
        left = std::max(left, 0.0f);
        top = std::max(top, 0.0f);
        right = std::min(right, static_cast<float>(job_.width));
        bottom = std::min(bottom, static_cast<float>(job_.height));
        if (!(right > left && bottom > top))
            return;
        for (int y = static_cast<int>(std::floor(top)); static_cast<float>(y) < bottom; ++y) {
            const float cy = std::min(bottom, static_cast<float>(y + 1)) - std::max(top, static_cast<float>(y));
            for (int x = static_cast<int>(std::floor(left)); static_cast<float>(x) < right; ++x) {
                const float cx = std::min(right, static_cast<float>(x + 1)) - std::max(left, static_cast<float>(x));
                blend(x, y, cx * cy, color);
            }
        }
    }

private:
    TextBitmapJob& job_;
};

// Draws the glyph runs, underlines and strikethroughs a layout hands over into the job's bitmap;
// baselines snap to whole device pixels, as the system's renderer does.
class RasterRenderer final : public TextRendererBase {
public:
    RasterRenderer(IDWriteFactory* factory, CoverageTarget& target, float scale, const Rgba& textColor)
        : TextRendererBase(true, scale), factory_(factory), target_(target), scale_(scale), textColor_(textColor) {
        factory->QueryInterface(IID_PPV_ARGS(&factory2_));
    }

    bool colorGlyphs = false;
    bool failed = false;

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                                           IUnknown* effect) override {
        return base::Guarded([&] {
            if (!run || !run->fontFace || run->glyphCount == 0 || colorGlyphs || failed)
                return S_OK;
            if (hasColorLayers(x, y, mode, *run, description)) {
                colorGlyphs = true;
                return S_OK;
            }
            if (!drawRun(x, y, mode, *run, colorOf(effect)))
                failed = true;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT x, FLOAT y, const DWRITE_UNDERLINE* u,
                                            IUnknown* effect) override {
        if (!u)
            return E_POINTER;
        fillBar(x, y, u->width, u->offset, u->thickness, u->readingDirection, effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT x, FLOAT y, const DWRITE_STRIKETHROUGH* st,
                                                IUnknown* effect) override {
        if (!st)
            return E_POINTER;
        fillBar(x, y, st->width, st->offset, st->thickness, st->readingDirection, effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void* context, FLOAT x, FLOAT y, IDWriteInlineObject* object,
                                               BOOL sideways, BOOL rtl, IUnknown* effect) override {
        if (!object)
            return E_POINTER;
        return object->Draw(context, this, x, y, sideways, rtl, effect);
    }

private:
    Rgba colorOf(IUnknown* effect) const {
        ComPtr<ITextColor> color;
        if (effect &&
            SUCCEEDED(effect->QueryInterface(IID_ITextColor, reinterpret_cast<void**>(color.GetAddressOf()))) &&
            color) {
            const auto c = color->color();
            return {c[0], c[1], c[2], c[3]};
        }
        return textColor_;
    }

    bool hasColorLayers(float x, float y, DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN& run,
                        const DWRITE_GLYPH_RUN_DESCRIPTION* description) const {
        if (!factory2_)
            return false;
        ComPtr<IDWriteColorGlyphRunEnumerator> layers;
        return SUCCEEDED(
                   factory2_->TranslateColorGlyphRun(x, y, &run, description, mode, nullptr, 0, layers.GetAddressOf())) &&
               layers;
    }

    // The run's coverage at device scale. The baseline's whole device pixels place the mask; its fraction
    // (given in device-independent pixels, which the transform scales) places the glyphs inside it, so a
    // text lands on the same pixel fractions wherever it is drawn.
    bool drawRun(float x, float y, DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN& given, const Rgba& color) {
        // A right-to-left run goes in as the same glyphs in left-to-right order from its left end: the glyph
        // analysis of some engines (Wine's) places right-to-left runs off by part of a glyph.
        DWRITE_GLYPH_RUN run = given;
        std::vector<UINT16> indices;
        std::vector<FLOAT> advances;
        std::vector<DWRITE_GLYPH_OFFSET> offsets;
        if ((given.bidiLevel & 1) != 0 && !given.isSideways && given.glyphAdvances) {
            indices.assign(given.glyphIndices, given.glyphIndices + given.glyphCount);
            advances.assign(given.glyphAdvances, given.glyphAdvances + given.glyphCount);
            std::reverse(indices.begin(), indices.end());
            std::reverse(advances.begin(), advances.end());
            if (given.glyphOffsets) {
                offsets.assign(given.glyphOffsets, given.glyphOffsets + given.glyphCount);
                std::reverse(offsets.begin(), offsets.end());
                for (DWRITE_GLYPH_OFFSET& offset : offsets)
                    offset.advanceOffset = -offset.advanceOffset;
                run.glyphOffsets = offsets.data();
            }
            float total = 0;
            for (const FLOAT advance : advances)
                total += advance;
            run.glyphIndices = indices.data();
            run.glyphAdvances = advances.data();
            run.bidiLevel = 0;
            x -= total;
        }
        const float deviceX = x * scale_, deviceY = y * scale_;
        const float wholeX = std::floor(deviceX), wholeY = std::floor(deviceY);
        const float fractionX = (deviceX - wholeX) / scale_, fractionY = (deviceY - wholeY) / scale_;
        const DWRITE_MATRIX transform{scale_, 0, 0, scale_, 0, 0};
        ComPtr<IDWriteGlyphRunAnalysis> analysis;
        HRESULT hr = E_FAIL;
        if (factory2_) {
            hr = factory2_->CreateGlyphRunAnalysis(&run, &transform, DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC, mode,
                                                   DWRITE_GRID_FIT_MODE_DEFAULT, DWRITE_TEXT_ANTIALIAS_MODE_GRAYSCALE,
                                                   fractionX, fractionY, analysis.GetAddressOf());
        }
        if (FAILED(hr)) {
            hr = factory_->CreateGlyphRunAnalysis(&run, 1.0f, &transform, DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC,
                                                  mode, fractionX, fractionY, analysis.GetAddressOf());
        }
        if (FAILED(hr) || !analysis) {
            textlog::debugFormat("[TextDraw] CreateGlyphRunAnalysis failed hr=0x{:08X}", static_cast<unsigned>(hr));
            return false;
        }
        // A grey-scale analysis gives one byte per pixel; a ClearType one (where grey scale is not offered)
        // three, whose mean is the pixel's coverage.
        RECT bounds{};
        DWRITE_TEXTURE_TYPE type = DWRITE_TEXTURE_ALIASED_1x1;
        if (FAILED(analysis->GetAlphaTextureBounds(type, &bounds)) || IsRectEmpty(&bounds)) {
            type = DWRITE_TEXTURE_CLEARTYPE_3x1;
            if (FAILED(analysis->GetAlphaTextureBounds(type, &bounds)))
                return false;
        }
        if (IsRectEmpty(&bounds))
            return true;  // blanks
        const int ox = static_cast<int>(wholeX), oy = static_cast<int>(wholeY);
        // Only the part inside the bitmap is asked for.
        RECT wanted{std::max<LONG>(bounds.left, -ox), std::max<LONG>(bounds.top, -oy),
                    std::min<LONG>(bounds.right, static_cast<LONG>(target_.width() - ox)),
                    std::min<LONG>(bounds.bottom, static_cast<LONG>(target_.height() - oy))};
        if (wanted.right <= wanted.left || wanted.bottom <= wanted.top)
            return true;
        const int bytes = type == DWRITE_TEXTURE_CLEARTYPE_3x1 ? 3 : 1;
        const std::size_t w = std::size_t(wanted.right - wanted.left), h = std::size_t(wanted.bottom - wanted.top);
        std::vector<BYTE> mask(w * h * bytes);
        hr = analysis->CreateAlphaTexture(type, &wanted, mask.data(), static_cast<UINT32>(mask.size()));
        if (FAILED(hr)) {
            textlog::debugFormat("[TextDraw] CreateAlphaTexture failed hr=0x{:08X}", static_cast<unsigned>(hr));
            return false;
        }
        for (std::size_t row = 0; row < h; ++row) {
            const BYTE* line = mask.data() + row * w * bytes;
            for (std::size_t column = 0; column < w; ++column) {
                int sum = 0;
                for (int b = 0; b < bytes; ++b)
                    sum += line[column * bytes + b];
                if (sum == 0)
                    continue;
                target_.blend(ox + wanted.left + static_cast<int>(column), oy + wanted.top + static_cast<int>(row),
                              static_cast<float>(sum) / (255.0f * static_cast<float>(bytes)), color);
            }
        }
        return true;
    }

    void fillBar(float x, float y, float width, float offset, float thickness, DWRITE_READING_DIRECTION direction,
                 IUnknown* effect) {
        if (direction == DWRITE_READING_DIRECTION_RIGHT_TO_LEFT)
            x -= width;
        target_.fillRect(x * scale_, (y + offset) * scale_, (x + width) * scale_, (y + offset + thickness) * scale_,
                         colorOf(effect));
    }

    IDWriteFactory* factory_;
    ComPtr<IDWriteFactory2> factory2_;
    CoverageTarget& target_;
    float scale_;
    Rgba textColor_;
};

}  // namespace

TextRasterResult rasterizeTextBitmap(TextBitmapJob& job, float scale) {
    ensureGraphicsFactories();
    IDWriteFactory* factory = sharedDWriteFactory();
    if (!factory || job.width == 0 || job.height == 0 || !(scale > 0))
        return TextRasterResult::Failed;
    std::vector<ComPtr<IUnknown>> keep;
    const ComPtr<IDWriteTextLayout> layout = layoutWithRangeEffects(
        job,
        [](const std::array<float, 4>& rgba) -> ComPtr<IUnknown> { return base::MakeComObject<TextColor>(rgba); },
        keep);
    if (!layout)
        return TextRasterResult::Failed;
    CoverageTarget target(job);
    const ComPtr<RasterRenderer> renderer =
        base::MakeComObject<RasterRenderer>(factory, target, scale, Rgba{job.r, job.g, job.b, 1.0f});
    const HRESULT hr = layout->Draw(nullptr, renderer.Get(), job.originX, job.originY);
    if (FAILED(hr) || renderer->failed || renderer->colorGlyphs) {
        job.pixels.clear();
        if (FAILED(hr))
            textlog::debugFormat("[TextDraw] raster Draw failed hr=0x{:08X} text='{}'", static_cast<unsigned>(hr),
                                 job.text);
        return renderer->colorGlyphs && SUCCEEDED(hr) ? TextRasterResult::ColorGlyphs : TextRasterResult::Failed;
    }
    return TextRasterResult::Drawn;
}

}  // namespace lumo
