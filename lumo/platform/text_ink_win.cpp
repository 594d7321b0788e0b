#include "lumo/platform/text_ink_win.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "base/com_object_win.h"
#include "lumo/platform/text_renderer_base_win.h"

namespace lumo {
namespace {

// Unites the ink boxes of the runs a layout hands over, in the layout's coordinates (baselines unsnapped).
class InkBounds final : public TextRendererBase {
public:
    InkBounds() : TextRendererBase(false, 1.0f) {}

    float left = FLT_MAX, top = FLT_MAX, right = -FLT_MAX, bottom = -FLT_MAX;
    bool unbounded = false;

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                                           IUnknown*) override {
        return base::Guarded([&] {
            if (!run || !run->fontFace || run->glyphCount == 0 || unbounded)
                return S_OK;
            if (run->isSideways || (run->bidiLevel & 1) != 0 || !run->glyphAdvances ||
                run->fontFace->GetSimulations() != DWRITE_FONT_SIMULATIONS_NONE) {
                unbounded = true;
                return S_OK;
            }
            DWRITE_FONT_METRICS font{};
            run->fontFace->GetMetrics(&font);
            metrics_.resize(run->glyphCount);
            if (font.designUnitsPerEm == 0 ||
                FAILED(run->fontFace->GetDesignGlyphMetrics(run->glyphIndices, run->glyphCount, metrics_.data(),
                                                            FALSE))) {
                unbounded = true;
                return S_OK;
            }
            const float k = run->fontEmSize / static_cast<float>(font.designUnitsPerEm);
            float pen = x;
            for (UINT32 i = 0; i < run->glyphCount; ++i) {
                const DWRITE_GLYPH_METRICS& g = metrics_[i];
                const DWRITE_GLYPH_OFFSET offset = run->glyphOffsets ? run->glyphOffsets[i] : DWRITE_GLYPH_OFFSET{};
                const float origin = pen + offset.advanceOffset;
                const float baseline = y - offset.ascenderOffset;
                pen += run->glyphAdvances[i];
                const float inkLeft = origin + static_cast<float>(g.leftSideBearing) * k;
                const float inkRight = origin + static_cast<float>(static_cast<INT32>(g.advanceWidth) -
                                                                   g.rightSideBearing) * k;
                const float inkTop = baseline - static_cast<float>(g.verticalOriginY - g.topSideBearing) * k;
                const float inkBottom =
                    baseline - static_cast<float>(g.verticalOriginY - static_cast<INT32>(g.advanceHeight) +
                                                  g.bottomSideBearing) * k;
                if (!(inkRight > inkLeft) || !(inkBottom > inkTop))
                    continue;  // no ink (a space)
                unite(inkLeft, inkTop, inkRight, inkBottom);
            }
            return S_OK;
        });
    }
    // Lines under or through the text are left out, as the engine's overhang leaves them out: they lie
    // within the line's box.
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, BOOL, BOOL,
                                               IUnknown*) override {
        unbounded = true;
        return S_OK;
    }

private:
    void unite(float l, float t, float r, float b) {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }

    std::vector<DWRITE_GLYPH_METRICS> metrics_;
};

}  // namespace

bool designInkOverhang(IDWriteTextLayout* layout, DWRITE_OVERHANG_METRICS& overhang) {
    if (!layout)
        return false;
    const auto bounds = base::MakeComObject<InkBounds>();
    if (FAILED(layout->Draw(nullptr, bounds.Get(), 0.0f, 0.0f)) || bounds->unbounded)
        return false;
    if (bounds->left > bounds->right) {
        overhang = {0.0f, 0.0f, 0.0f, 0.0f};  // no ink: nothing reaches past the box
        return true;
    }
    overhang.left = -bounds->left + kInkOverhangSlack;
    overhang.top = -bounds->top + kInkOverhangSlack;
    overhang.right = bounds->right - layout->GetMaxWidth() + kInkOverhangSlack;
    overhang.bottom = bounds->bottom - layout->GetMaxHeight() + kInkOverhangSlack;
    return true;
}

}  // namespace lumo
