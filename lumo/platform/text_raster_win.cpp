#include "lumo/platform/text_raster_win.h"

#include <dwrite_2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "base/com_object_win.h"
#include "lumo/platform/glyph_coverage_cache_win.h"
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

// Whether the engine draws a glyph the same at every fraction of a pixel and places it at the integer part
// of its origin (toward zero) instead. Wine's does, in every analysis: a whole run's mask is then exactly its
// glyphs' masks, each drawn alone at a whole pixel, and one mask per glyph serves every origin. An engine that
// positions glyphs by fractions of a pixel gets a mask per quarter pixel. Learnt once per process, from the
// first glyph with ink drawn.
constexpr int kOriginsUnknown = 0, kOriginsSnap = 1, kOriginsSubpixel = 2;
std::atomic<int> originSnapping{kOriginsUnknown};
constexpr int kSubpixelSteps = 4;

// The whole device pixel a glyph whose origin is `p` device pixels right of (or below) the run's whole pixel
// is placed at, and the fraction, in steps of 1/steps pixel, it is rasterised at.
struct GlyphOrigin {
    int whole;
    int step;
};

GlyphOrigin placeOrigin(float p, bool snaps, int steps) {
    if (snaps)
        return {static_cast<int>(p), 0};
    const long q = std::lround(p * static_cast<float>(steps));
    const long whole = q >= 0 ? q / steps : -((-q + steps - 1) / steps);
    return {static_cast<int>(whole), static_cast<int>(q - whole * steps)};
}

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
    RasterRenderer(IDWriteFactory* factory, CoverageTarget& target, float scale, const Rgba& textColor,
                   GlyphRunRaster raster)
        : TextRendererBase(true, scale),
          factory_(factory),
          target_(target),
          scale_(scale),
          textColor_(textColor),
          raster_(raster) {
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
        const int ox = static_cast<int>(wholeX), oy = static_cast<int>(wholeY);
        if (raster_ == GlyphRunRaster::WholeRun || !run.glyphAdvances || (run.bidiLevel & 1) != 0)
            return drawWholeRun(run, mode, fractionX, fractionY, ox, oy, color);
        return drawGlyphs(run, mode, fractionX, fractionY, ox, oy, color);
    }

    // An analysis of `run` at device scale, its baseline at (originX, originY) device-independent pixels.
    ComPtr<IDWriteGlyphRunAnalysis> analyse(const DWRITE_GLYPH_RUN& run, DWRITE_MEASURING_MODE mode, float originX,
                                            float originY) const {
        const DWRITE_MATRIX transform{scale_, 0, 0, scale_, 0, 0};
        ComPtr<IDWriteGlyphRunAnalysis> analysis;
        HRESULT hr = E_FAIL;
        if (factory2_) {
            hr = factory2_->CreateGlyphRunAnalysis(&run, &transform, DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC, mode,
                                                   DWRITE_GRID_FIT_MODE_DEFAULT, DWRITE_TEXT_ANTIALIAS_MODE_GRAYSCALE,
                                                   originX, originY, analysis.GetAddressOf());
        }
        if (FAILED(hr)) {
            hr = factory_->CreateGlyphRunAnalysis(&run, 1.0f, &transform, DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC,
                                                  mode, originX, originY, analysis.GetAddressOf());
        }
        if (FAILED(hr) || !analysis) {
            textlog::debugFormat("[TextDraw] CreateGlyphRunAnalysis failed hr=0x{:08X}", static_cast<unsigned>(hr));
            return nullptr;
        }
        return analysis;
    }

    // The analysis's mask, only the part inside `limit` when one is given. A grey-scale analysis gives one
    // byte per pixel; a ClearType one (where grey scale is not offered) three, whose mean is the pixel's
    // coverage. False when DirectWrite refuses; a blank leaves empty bounds.
    static bool readCoverage(IDWriteGlyphRunAnalysis* analysis, const RECT* limit, GlyphCoverage& out) {
        out = {};
        RECT bounds{};
        DWRITE_TEXTURE_TYPE type = DWRITE_TEXTURE_ALIASED_1x1;
        if (FAILED(analysis->GetAlphaTextureBounds(type, &bounds)) || IsRectEmpty(&bounds)) {
            type = DWRITE_TEXTURE_CLEARTYPE_3x1;
            if (FAILED(analysis->GetAlphaTextureBounds(type, &bounds)))
                return false;
        }
        if (IsRectEmpty(&bounds))
            return true;  // blanks
        RECT wanted = bounds;
        if (limit && !IntersectRect(&wanted, &bounds, limit))
            return true;
        out.bytes = type == DWRITE_TEXTURE_CLEARTYPE_3x1 ? 3 : 1;
        out.mask.resize(std::size_t(wanted.right - wanted.left) * std::size_t(wanted.bottom - wanted.top) *
                        std::size_t(out.bytes));
        const HRESULT hr =
            analysis->CreateAlphaTexture(type, &wanted, out.mask.data(), static_cast<UINT32>(out.mask.size()));
        if (FAILED(hr)) {
            textlog::debugFormat("[TextDraw] CreateAlphaTexture failed hr=0x{:08X}", static_cast<unsigned>(hr));
            out = {};
            return false;
        }
        out.bounds = wanted;
        return true;
    }

    // Blends a mask whose bounds are relative to the bitmap's pixel (ox, oy).
    void blendCoverage(const GlyphCoverage& coverage, int ox, int oy, const Rgba& color) {
        const std::size_t w = std::size_t(coverage.bounds.right - coverage.bounds.left);
        const std::size_t h = std::size_t(coverage.bounds.bottom - coverage.bounds.top);
        const int bytes = coverage.bytes;
        for (std::size_t row = 0; row < h; ++row) {
            const BYTE* line = coverage.mask.data() + row * w * bytes;
            for (std::size_t column = 0; column < w; ++column) {
                int sum = 0;
                for (int b = 0; b < bytes; ++b)
                    sum += line[column * bytes + b];
                if (sum == 0)
                    continue;
                target_.blend(ox + coverage.bounds.left + static_cast<int>(column),
                              oy + coverage.bounds.top + static_cast<int>(row),
                              static_cast<float>(sum) / (255.0f * static_cast<float>(bytes)), color);
            }
        }
    }

    bool drawWholeRun(const DWRITE_GLYPH_RUN& run, DWRITE_MEASURING_MODE mode, float fractionX, float fractionY, int ox,
                      int oy, const Rgba& color) {
        const ComPtr<IDWriteGlyphRunAnalysis> analysis = analyse(run, mode, fractionX, fractionY);
        if (!analysis)
            return false;
        // Only the part inside the bitmap is asked for.
        const RECT inside{-ox, -oy, target_.width() - ox, target_.height() - oy};
        GlyphCoverage coverage;
        if (!readCoverage(analysis.Get(), &inside, coverage))
            return false;
        blendCoverage(coverage, ox, oy, color);
        return true;
    }

    // One glyph of `run` alone, its origin `step` steps of 1/steps pixel right of a whole device pixel.
    bool rasterizeGlyph(const DWRITE_GLYPH_RUN& run, UINT32 i, DWRITE_MEASURING_MODE mode, int step, int steps,
                        GlyphCoverage& out) const {
        DWRITE_GLYPH_RUN one{};
        one.fontFace = run.fontFace;
        one.fontEmSize = run.fontEmSize;
        one.glyphCount = 1;
        one.glyphIndices = run.glyphIndices + i;
        one.glyphAdvances = run.glyphAdvances + i;
        one.isSideways = run.isSideways;
        const ComPtr<IDWriteGlyphRunAnalysis> analysis =
            analyse(one, mode, static_cast<float>(step) / static_cast<float>(steps) / scale_, 0.0f);
        return analysis && readCoverage(analysis.Get(), nullptr, out);
    }

    // Settles whether the engine snaps glyph origins (see originSnapping) with the first glyph of the run
    // that has ink, drawn at a whole pixel and half a pixel right of it. Stays unknown while no glyph has ink.
    void learnOriginSnapping(const DWRITE_GLYPH_RUN& run, DWRITE_MEASURING_MODE mode) const {
        for (UINT32 i = 0; i < run.glyphCount; ++i) {
            GlyphCoverage whole, half;
            if (!rasterizeGlyph(run, i, mode, 0, 2, whole) || !rasterizeGlyph(run, i, mode, 1, 2, half))
                return;
            if (whole.mask.empty())
                continue;
            const bool same = EqualRect(&whole.bounds, &half.bounds) && whole.mask == half.mask;
            originSnapping.store(same ? kOriginsSnap : kOriginsSubpixel, std::memory_order_relaxed);
            return;
        }
    }

    // Each glyph's mask from the thread's glyph coverage cache (rasterised on a miss), placed at the glyph's
    // own origin: the run's origin, the advances before it and its offset, at device scale. Where masks
    // overlap (tight kerning) their coverage bytes are or-ed together, as Wine's analysis of a whole run
    // combines its glyphs: the pixels are the ones that analysis gives.
    bool drawGlyphs(const DWRITE_GLYPH_RUN& run, DWRITE_MEASURING_MODE mode, float fractionX, float fractionY, int ox,
                    int oy, const Rgba& color) {
        if (originSnapping.load(std::memory_order_relaxed) == kOriginsUnknown)
            learnOriginSnapping(run, mode);
        const bool snaps = originSnapping.load(std::memory_order_relaxed) == kOriginsSnap;
        const int steps = snaps ? 1 : kSubpixelSteps;
        GlyphCoverageCache& cache = threadGlyphCoverageCache();
        struct Placed {
            std::shared_ptr<const GlyphCoverage> coverage;
            int left, top;  // the bitmap pixel of the mask's first pixel
            RECT rect;      // the part of the mask inside the bitmap, in bitmap pixels
        };
        std::vector<Placed> placed;
        placed.reserve(run.glyphCount);
        RECT area{};
        int bytes = 1;
        const RECT bitmap{0, 0, target_.width(), target_.height()};
        float pen = 0;
        for (UINT32 i = 0; i < run.glyphCount; ++i) {
            const DWRITE_GLYPH_OFFSET offset = run.glyphOffsets ? run.glyphOffsets[i] : DWRITE_GLYPH_OFFSET{0, 0};
            const GlyphOrigin gx = placeOrigin((fractionX + pen + offset.advanceOffset) * scale_, snaps, steps);
            const GlyphOrigin gy = placeOrigin((fractionY - offset.ascenderOffset) * scale_, snaps, 1);
            pen += run.glyphAdvances[i];
            const GlyphCoverageKey key{run.fontFace,
                                       run.fontEmSize,
                                       scale_,
                                       mode,
                                       run.isSideways != FALSE,
                                       run.glyphIndices[i],
                                       static_cast<std::uint8_t>(gx.step)};
            std::shared_ptr<const GlyphCoverage> coverage = cache.find(key);
            if (coverage) {
                countGlyphReused();
            } else {
                auto fresh = std::make_shared<GlyphCoverage>();
                if (!rasterizeGlyph(run, i, mode, gx.step, steps, *fresh))
                    return false;
                countGlyphRasterized();
                coverage = fresh;
                cache.insert(key, coverage, ComPtr<IDWriteFontFace>(run.fontFace));
            }
            if (coverage->mask.empty())
                continue;
            RECT rect = coverage->bounds;
            OffsetRect(&rect, ox + gx.whole, oy + gy.whole);
            const int left = rect.left, top = rect.top;
            if (!IntersectRect(&rect, &rect, &bitmap))
                continue;
            UnionRect(&area, &area, &rect);
            bytes = std::max(bytes, coverage->bytes);
            placed.push_back({std::move(coverage), left, top, rect});
        }
        if (IsRectEmpty(&area))
            return true;
        GlyphCoverage combined;
        combined.bounds = area;
        combined.bytes = bytes;
        const int areaWidth = area.right - area.left;
        combined.mask.assign(std::size_t(areaWidth) * std::size_t(area.bottom - area.top) * bytes, 0);
        for (const Placed& glyph : placed) {
            const GlyphCoverage& c = *glyph.coverage;
            const int cw = c.bounds.right - c.bounds.left;
            for (int y = glyph.rect.top; y < glyph.rect.bottom; ++y) {
                BYTE* out = combined.mask.data() + (std::size_t(y - area.top) * areaWidth) * bytes;
                for (int x = glyph.rect.left; x < glyph.rect.right; ++x) {
                    const BYTE* in =
                        c.mask.data() + (std::size_t(y - glyph.top) * cw + std::size_t(x - glyph.left)) * c.bytes;
                    for (int b = 0; b < bytes; ++b)
                        out[std::size_t(x - area.left) * bytes + b] |= in[c.bytes == bytes ? b : 0];
                }
            }
        }
        blendCoverage(combined, 0, 0, color);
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
    GlyphRunRaster raster_;
};

}  // namespace

TextRasterResult rasterizeTextBitmap(TextBitmapJob& job, float scale, GlyphRunRaster raster) {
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
        base::MakeComObject<RasterRenderer>(factory, target, scale, Rgba{job.r, job.g, job.b, 1.0f}, raster);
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
