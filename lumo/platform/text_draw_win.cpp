#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/text_color_win.h"
#include "lumo/platform/text_draw.h"

#include <dwrite_3.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include "base/com_apartment_win.h"
#include "base/com_object_win.h"
#include "base/thread_state.h"
#include "lumo/platform/glyph_color_runs.h"
#include "lumo/platform/glyph_outline_cache.h"
#include "lumo/platform/png_decode.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/text_atlas.h"
#include "lumo/platform/text_bitmap_sheet_win.h"
#include "lumo/platform/text_draw_log.h"
#include "lumo/platform/text_ink_win.h"
#include "lumo/platform/text_raster_win.h"
#include "lumo/platform/text_renderer_base_win.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {

using Microsoft::WRL::ComPtr;

namespace {

constexpr std::uint64_t kBitmapCacheBudget = renderCacheBudget / 6;
constexpr std::size_t kBitmapCacheMaxEntries = 512;
constexpr std::uint64_t kMaxBitmapPixels = 2097152;
// The width of a sheet of text bitmaps rendered in one pass (wider where one bitmap is wider).
constexpr std::uint32_t kTextSheetWidth = 1024;
// A colour glyph's PNG from a font: glyph-sized, never a picture of screen size.
constexpr std::uint64_t kMaxGlyphPngPixels = 2048 * 2048;

struct BitmapKey {
    IDWriteTextLayout* layout;
    float scale, originX, originY, r, g, b;
    std::uint32_t width, height;
    bool operator==(const BitmapKey&) const = default;
};

// The same text, scale, colour and bitmap size, for any origin of the text in the bitmap.
bool sameTextBitmapButOrigin(const BitmapKey& a, const BitmapKey& b) {
    return a.layout == b.layout && a.scale == b.scale && a.r == b.r && a.g == b.g && a.b == b.b && a.width == b.width &&
           a.height == b.height;
}

struct BitmapEntry {
    BitmapKey key;
    std::shared_ptr<tvg::Picture> picture;  // null: the text left its bitmap blank, or has no bitmap
    std::uint64_t bytes;
    bool asOutlines = false;  // no rasteriser could draw it: drawn as outlines
    ComPtr<IDWriteTextLayout> hold;  // keeps the layout in the key alive
};

struct BitmapCache {
    std::list<BitmapEntry> entries;  // most recent last
    std::uint64_t total = 0;
    std::uint64_t rendered = 0;
    std::uint64_t passes = 0;
    std::uint64_t systemPasses = 0;
};

BitmapCache& threadBitmapCache() {
    return base::ThreadState<BitmapCache>();
}

void resetBitmapCache() {
    threadBitmapCache().entries.clear();
    threadBitmapCache().total = 0;
}

void registerBitmapCacheReset() {
    static const bool registered = (registerRenderCacheReset(&resetBitmapCache), true);
    (void)registered;
}

struct ThreadWic {
    std::optional<base::ScopedComApartment> apartment;
    ComPtr<IWICImagingFactory> factory;  // released before the apartment is left
    bool tried = false;
};

IWICImagingFactory* threadWicFactory() {
    ThreadWic& wic = base::ThreadState<ThreadWic>();
    if (!wic.tried) {
        wic.tried = true;
        wic.apartment.emplace(base::ComApartmentKind::MultiThreaded);
        const HRESULT hr =
            CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic.factory));
        if (FAILED(hr)) {
            wic.factory.Reset();
            textlog::debugFormat("[TextDraw] CoCreateInstance(WICImagingFactory) failed hr=0x{:08X}",
                                 static_cast<unsigned>(hr));
        }
    }
    return wic.factory.Get();
}

// Where a text bitmap goes on the canvas: its transform (device scale undone, origin snapped to whole
// pixels under a plain scale), opacity, blend mode and the rectangle a clip in force is narrowed to.
struct BitmapPlacement {
    tvg::Matrix transform;
    std::uint8_t opacity;
    int blend;
    Rect bitmapRect;
};

BitmapPlacement bitmapPlacement(const ThorvgCanvas& canvas, std::uint32_t width, std::uint32_t height, float s,
                                float left, float top, bool snap, const Paint& paint, float opacity) {
    const Matrix& m = canvas.matrix();
    Point origin = transformPoint(m, left, top);
    if (snap) {
        origin.x = std::round(origin.x);
        origin.y = std::round(origin.y);
    }
    return {tvg::Matrix{m[0] / s, m[4] / s, origin.x, m[1] / s, m[5] / s, origin.y, 0, 0, 1},
            colorByte(paint.color.a * opacity), paint.blendMode != 3 ? paint.blendMode : canvas.blendMode(),
            Rect{left, top, left + static_cast<float>(width) / s, top + static_cast<float>(height) / s}};
}

// Pushes a paint under the canvas's clip. Under a clip the vector renderer fills the clip's whole extent
// from an image, running past the image's right edge into the next row; a clip no larger than the bitmap
// keeps it to the bitmap.
bool pushUnderClip(ThorvgCanvas& canvas, std::unique_ptr<tvg::Paint> paint, const BitmapPlacement& placement) {
    const bool clipped = canvas.clip().active;
    if (clipped) {
        canvas.save();
        canvas.clipRect(placement.bitmapRect);
    }
    canvas.applyClip(*paint);
    const bool pushed = canvas.pushPaint(std::move(paint)) == tvg::Result::Success;
    if (clipped)
        canvas.restore();
    return pushed;
}

std::unique_ptr<tvg::Picture> placedCopy(const tvg::Picture& picture, const BitmapPlacement& placement) {
    auto copy = std::unique_ptr<tvg::Picture>(static_cast<tvg::Picture*>(picture.duplicate()));
    if (!copy)
        return nullptr;
    copy->transform(placement.transform);
    copy->opacity(placement.opacity);
    return copy;
}

bool placeTextBitmap(ThorvgCanvas& canvas, const tvg::Picture& picture, const BitmapPlacement& placement) {
    auto copy = placedCopy(picture, placement);
    if (!copy)
        return false;
    if (placement.blend != 3)
        copy->blend(toTvgBlendMethod(placement.blend));
    return pushUnderClip(canvas, std::move(copy), placement);
}

// A text whose bitmap the frame waits for, and the places it is drawn at: empty scenes pushed where the
// text is drawn, which take the picture once it is rendered.
struct QueuedTextBitmap {
    BitmapKey key;
    float scale = 1;
    TextBitmapJob job;
    std::vector<std::pair<tvg::Scene*, BitmapPlacement>> holders;
};

void cacheTextBitmap(const BitmapKey& key, IDWriteTextLayout* layout, const std::shared_ptr<tvg::Picture>& picture,
                     std::uint64_t bytes, bool asOutlines = false) {
    BitmapCache& cache = threadBitmapCache();
    auto& entries = cache.entries;
    if (bytes > kBitmapCacheBudget)
        return;
    while (!entries.empty() && (entries.size() >= kBitmapCacheMaxEntries || cache.total > kBitmapCacheBudget - bytes)) {
        cache.total -= entries.front().bytes;
        entries.pop_front();
    }
    entries.push_back(BitmapEntry{key, picture, bytes, asOutlines, ComPtr<IDWriteTextLayout>(layout)});
    cache.total += bytes;
}

// The frame's texts that missed the bitmap cache, rendered together before the frame is rasterised, each by
// DirectWrite's own rasteriser. Texts it cannot draw (colour glyphs) go to Direct2D: one atlas per device
// scale, one pass per sheet of it.
class TextBitmapQueue final : public DeferredRaster {
public:
    std::list<QueuedTextBitmap> texts;  // stable addresses for the sheets' job lists

    QueuedTextBitmap* find(const BitmapKey& key) {
        for (QueuedTextBitmap& text : texts)
            if (text.key == key)
                return &text;
        return nullptr;
    }

    void run() override {
        BitmapCache& cache = threadBitmapCache();
        if (!texts.empty())
            ++cache.passes;
        std::map<float, std::vector<QueuedTextBitmap*>> bySystem;
        for (QueuedTextBitmap& text : texts) {
            const TextRasterResult result = rasterizeTextBitmap(text.job, text.scale);
            if (result == TextRasterResult::Drawn) {
                place(text);
                continue;
            }
            textlog::debugFormat("[TextDraw] text='{}' goes to Direct2D: {}", text.job.text,
                                 result == TextRasterResult::ColorGlyphs ? "colour glyphs" : "rasteriser failed");
            bySystem[text.scale].push_back(&text);
        }
        for (const auto& [scale, group] : bySystem)
            renderThroughSystem(scale, group);
    }

private:
    static void renderThroughSystem(float scale, const std::vector<QueuedTextBitmap*>& group) {
        BitmapCache& cache = threadBitmapCache();
        std::vector<TextAtlasItem> items;
        for (const QueuedTextBitmap* text : group)
            items.push_back({text->job.width, text->job.height});
        const TextAtlasPlan plan = planTextAtlas(items, kTextSheetWidth, kMaxBitmapPixels);
        for (std::size_t sheet = 0; sheet < plan.sheets.size(); ++sheet) {
            std::vector<QueuedTextBitmap*> members;
            std::vector<TextBitmapJob*> jobs;
            std::vector<TextAtlasPlace> places;
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (plan.places[i].sheet != sheet)
                    continue;
                members.push_back(group[i]);
                jobs.push_back(&group[i]->job);
                places.push_back(plan.places[i]);
            }
            ++cache.systemPasses;
            if (!renderTextBitmapSheet(threadWicFactory(), plan.sheets[sheet], jobs, places, scale)) {
                // These stay out of this frame; later frames draw them as outlines.
                for (QueuedTextBitmap* text : members)
                    cacheTextBitmap(text->key, text->job.layout.Get(), nullptr, 0, true);
                continue;
            }
            for (QueuedTextBitmap* text : members)
                place(*text);
        }
    }

private:
    static void place(QueuedTextBitmap& text) {
        TextBitmapJob& job = text.job;
        const bool inked = std::any_of(job.pixels.begin(), job.pixels.end(), [](std::uint32_t p) { return p >> 24; });
        ++threadBitmapCache().rendered;
        if (!inked) {
            // Nothing to draw (blanks): remembered as such, so later frames neither render nor draw it.
            textlog::debugFormat("[TextDraw] bitmap of text='{}' is empty", job.text);
            cacheTextBitmap(text.key, job.layout.Get(), nullptr, 0);
            return;
        }
        auto raw = tvg::Picture::gen();
        if (raw->load(job.pixels.data(), job.width, job.height, true) != tvg::Result::Success)
            return;
        auto lease = detail::acquireRuntimeLease();
        std::shared_ptr<tvg::Picture> picture(raw.release(), [lease](tvg::Picture* p) { delete p; });
        for (const auto& [holder, placement] : text.holders) {
            if (auto copy = placedCopy(*picture, placement))
                holder->push(std::move(copy));
        }
        cacheTextBitmap(text.key, job.layout.Get(), picture, std::uint64_t(job.width) * job.height * 4);
        textlog::debugFormat("[TextDraw] bitmap rendered text='{}' size={}x{} scale={:.2f}", job.text, job.width,
                             job.height, text.scale);
    }
};

// Draws a whole layout as a bitmap that Direct2D renders at the canvas's device scale: from the cache, or
// queued for the frame's text pass with an empty scene at its place that takes the bitmap once rendered.
bool addBitmapTextFallback(ThorvgCanvas& canvas, const NativeTextLayout& native, float x, float y, const Paint& paint,
                           float opacity) {
    auto* layout = static_cast<IDWriteTextLayout*>(native.layout);
    if (!layout || !canvas.hasTarget() || !sharedDWriteFactory())
        return false;
    registerBitmapCacheReset();
    std::call_once(native.inkBoxOnce, [&] {
        DWRITE_TEXT_METRICS metrics{};
        DWRITE_OVERHANG_METRICS overhang{};
        if (FAILED(layout->GetMetrics(&metrics)) ||
            (!designInkOverhang(layout, overhang) && FAILED(layout->GetOverhangMetrics(&overhang)))) {
            return;
        }
        native.inkBox = {
            metrics.left, metrics.top, std::max(overhang.left, 0.0f), std::max(overhang.top, 0.0f),
            std::max(1.0f, std::max(overhang.left, 0.0f) + metrics.widthIncludingTrailingWhitespace +
                               std::max(overhang.right, 0.0f) + 2),
            std::max(1.0f, std::max(overhang.top, 0.0f) + metrics.height + std::max(overhang.bottom, 0.0f) + 2)};
        native.inkBoxKnown = true;
    });
    if (!native.inkBoxKnown)
        return false;
    const Matrix& m = canvas.matrix();
    const float reduced = reducedTextRasterScale(m, canvas.frameScale());
    const float s = reduced > 0.0f ? reduced : textDeviceScale(m);
    float left = x + native.inkBox[0] - native.inkBox[2] - 1;
    float top = y + native.inkBox[1] - native.inkBox[3] - 1;
    const float width = native.inkBox[4];
    const float height = native.inkBox[5];
    const bool snap = m[0] > 0 && m[5] == m[0] && m[1] == 0 && m[4] == 0 && s == m[0];
    if (snap) {
        left = (std::floor(left * s + m[12]) - m[12]) / s;
        top = (std::floor(top * s + m[13]) - m[13]) / s;
    } else if (reduced > 0.0f) {
        // The box the unscaled frame snaps to when its translation is whole pixels: its bitmap is this one.
        left = std::floor(left * s) / s;
        top = std::floor(top * s) / s;
    }
    const double pw = std::ceil(s * width) + 2, ph = std::ceil(s * height) + 2;
    if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw * ph > kMaxBitmapPixels) {
        return false;
    }
    const auto W = static_cast<std::uint32_t>(pw), H = static_cast<std::uint32_t>(ph);
    const BitmapPlacement placement = bitmapPlacement(canvas, W, H, s, left, top, snap, paint, opacity);

    const BitmapKey key{layout, s, x - left, y - top, paint.color.r, paint.color.g, paint.color.b, W, H};
    auto& entries = threadBitmapCache().entries;
    // Under a reduced scale the text is on its way to its place: a bitmap of it made for another origin in
    // the pixel (the unscaled frame's, once drawn) is placed at that origin instead of making one more.
    auto other = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == key) {
            other = it;
            break;
        }
        if (reduced > 0.0f && other == entries.end() && sameTextBitmapButOrigin(it->key, key))
            other = it;
    }
    if (other != entries.end()) {
        entries.splice(entries.end(), entries, other);
        const BitmapEntry& found = entries.back();
        textlog::debugFormat("[TextDraw] bitmap cache hit text='{}' size={}x{}", native.text, W, H);
        if (found.asOutlines)
            return false;
        if (!found.picture)
            return true;
        if (found.key == key)
            return placeTextBitmap(canvas, *found.picture, placement);
        const float foundLeft = x - found.key.originX, foundTop = y - found.key.originY;
        return placeTextBitmap(canvas, *found.picture,
                               bitmapPlacement(canvas, W, H, s, foundLeft, foundTop, false, paint, opacity));
    }

    auto* queue = dynamic_cast<TextBitmapQueue*>(canvas.deferredRaster());
    if (!queue) {
        auto fresh = std::make_unique<TextBitmapQueue>();
        queue = fresh.get();
        canvas.setDeferredRaster(std::move(fresh));
    }
    QueuedTextBitmap* text = queue->find(key);
    if (!text) {
        QueuedTextBitmap& added = queue->texts.emplace_back();
        added.key = key;
        added.scale = s;
        TextBitmapJob& job = added.job;
        job.layout = layout;
        job.text = native.text;
        if (!native.ranges.empty()) {
            job.font = native.font;
            job.params = native.params;
            job.ranges = native.ranges;
        }
        job.originX = x - left;
        job.originY = y - top;
        job.r = paint.color.r;
        job.g = paint.color.g;
        job.b = paint.color.b;
        job.width = W;
        job.height = H;
        text = &added;
    }
    auto holder = tvg::Scene::gen();
    tvg::Scene* raw = holder.get();
    if (placement.blend != 3)
        holder->blend(toTvgBlendMethod(placement.blend));
    if (!pushUnderClip(canvas, std::move(holder), placement))
        return true;  // the canvas refused the paint; a picture would have fared no better
    text->holders.emplace_back(raw, placement);
    return true;
}

// Collects a glyph outline as path commands (0 close, 1 move, 2 line, 3 cubic) and points.
class GlyphGeometrySink final : public base::ComObject<ID2D1SimplifiedGeometrySink> {
public:
    GlyphOutline path;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(ID2D1SimplifiedGeometrySink))) {
            *out = static_cast<ID2D1SimplifiedGeometrySink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE) override {}
    void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT) override {}
    void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN) override {
        path.commands.push_back(1);
        path.points.insert(path.points.end(), {start.x, start.y});
    }
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* pts, UINT32 count) override {
        for (UINT32 i = 0; i < count; ++i) {
            path.commands.push_back(2);
            path.points.insert(path.points.end(), {pts[i].x, pts[i].y});
        }
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* segments, UINT32 count) override {
        for (UINT32 i = 0; i < count; ++i) {
            path.commands.push_back(3);
            const auto& b = segments[i];
            path.points.insert(path.points.end(),
                               {b.point1.x, b.point1.y, b.point2.x, b.point2.y, b.point3.x, b.point3.y});
        }
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END end) override {
        if (end == D2D1_FIGURE_END_CLOSED)
            path.commands.push_back(0);
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
};

// The outline of a glyph run at its baseline origin, through the calling thread's glyph outline cache.
bool appendRunOutline(const DWRITE_GLYPH_RUN& run, float x, float y, GlyphOutline& target) {
    if (!run.fontFace || !run.glyphIndices || run.glyphCount == 0)
        return false;
    GlyphRunFields fields;
    fields.fontFace = run.fontFace;
    fields.emSize = run.fontEmSize;
    fields.sideways = run.isSideways != FALSE;
    fields.bidiLevel = run.bidiLevel;
    fields.glyphCount = run.glyphCount;
    fields.indices = run.glyphIndices;
    fields.advances = run.glyphAdvances;
    static_assert(sizeof(DWRITE_GLYPH_OFFSET) == 2 * sizeof(float));
    fields.offsets = reinterpret_cast<const float*>(run.glyphOffsets);
    IDWriteFontFace* face = run.fontFace;
    return appendGlyphRunOutline(
        fields, x, y, target,
        [&run](GlyphOutline& out) {
            const ComPtr<GlyphGeometrySink> sink = base::MakeComObject<GlyphGeometrySink>();
            const HRESULT hr =
                run.fontFace->GetGlyphRunOutline(run.fontEmSize, run.glyphIndices, run.glyphAdvances, run.glyphOffsets,
                                                 run.glyphCount, run.isSideways, (run.bidiLevel & 1) != 0, sink.Get());
            if (SUCCEEDED(hr))
                out = std::move(sink->path);
            return SUCCEEDED(hr);
        },
        [face]() -> std::shared_ptr<void> { return std::make_shared<ComPtr<IDWriteFontFace>>(face); });
}

struct OutlineLayer {
    GlyphOutline path;
    Color color;
    std::uint32_t format = 0;  // glyph image format of the colour layer that made it; 0 for plain text
    bool useTextColor = true;
};

struct PngGlyphLayer {
    std::vector<std::uint8_t> png;
    Rect box;
};

struct RawGlyphLayer {
    std::vector<std::uint32_t> pixels;  // premultiplied B, G, R, A bytes
    std::uint32_t pixelWidth = 0, pixelHeight = 0;
    Rect box;
};

// Turns the glyph runs of a layout into outline layers and colour glyph images, in layout coordinates.
class TextOutlineRenderer final : public TextRendererBase {
public:
    explicit TextOutlineRenderer(float scale) : TextRendererBase(false, 1.0f), scale_(scale) {
        if (IDWriteFactory* factory = sharedDWriteFactory())
            factory->QueryInterface(IID_PPV_ARGS(&factory4_));
    }

    std::vector<OutlineLayer> outlines;
    std::vector<PngGlyphLayer> pngLayers;
    std::vector<RawGlyphLayer> rawLayers;
    bool skippedColorGlyphs = false;

    bool empty() const { return outlines.empty() && pngLayers.empty() && rawLayers.empty(); }

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                                           IUnknown* effect) override {
        if (!run || !run->fontFace || run->glyphCount == 0)
            return S_OK;
        if (factory4_ && addColorRuns(x, y, mode, *run, description, effect))
            return S_OK;
        OutlineLayer layer;
        applyEffect(layer, effect);
        if (appendRunOutline(*run, x, y, layer.path))
            outlines.push_back(std::move(layer));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT x, FLOAT y, const DWRITE_UNDERLINE* u,
                                            IUnknown* effect) override {
        if (!u)
            return E_POINTER;
        addBar(x, y, u->width, u->offset, u->thickness, u->readingDirection, effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT x, FLOAT y, const DWRITE_STRIKETHROUGH* st,
                                                IUnknown* effect) override {
        if (!st)
            return E_POINTER;
        addBar(x, y, st->width, st->offset, st->thickness, st->readingDirection, effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void* context, FLOAT x, FLOAT y, IDWriteInlineObject* object,
                                               BOOL sideways, BOOL rtl, IUnknown* effect) override {
        if (!object)
            return E_POINTER;
        return object->Draw(context, this, x, y, sideways, rtl, effect);
    }

private:
    static void applyEffect(OutlineLayer& layer, IUnknown* effect) {
        ComPtr<ITextColor> color;
        if (effect &&
            SUCCEEDED(effect->QueryInterface(IID_ITextColor, reinterpret_cast<void**>(color.GetAddressOf()))) &&
            color) {
            const auto c = color->color();
            layer.color = Color{c[0], c[1], c[2], c[3]};
            layer.useTextColor = false;
        }
    }

    // The colour layers of a run; true when they replace the run's plain outline.
    bool addColorRuns(float x, float y, DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN& run,
                      const DWRITE_GLYPH_RUN_DESCRIPTION* description, IUnknown* effect) {
        ComPtr<IDWriteColorGlyphRunEnumerator1> colorRuns;
        const HRESULT hr = factory4_->TranslateColorGlyphRun(D2D1::Point2F(x, y), &run, description,
                                                             static_cast<DWRITE_GLYPH_IMAGE_FORMATS>(0xFF), mode,
                                                             nullptr, 0, colorRuns.GetAddressOf());
        textlog::debugFormat("[EmojiDiag] TranslateColorGlyphRun hr=0x{:08X} hasRuns={} glyphs={} fontEmSize={:.1f}",
                             static_cast<unsigned>(hr), colorRuns != nullptr, run.glyphCount, run.fontEmSize);
        if (SUCCEEDED(hr) && colorRuns) {
            const std::size_t layersBefore = outlines.size(), pngBefore = pngLayers.size();
            int produced = 0;
            BOOL hasRun = FALSE;
            while (SUCCEEDED(colorRuns->MoveNext(&hasRun)) && hasRun) {
                const DWRITE_COLOR_GLYPH_RUN1* colorRun = nullptr;
                if (FAILED(colorRuns->GetCurrentRun(&colorRun)) || !colorRun)
                    break;
                const auto format = static_cast<std::uint32_t>(colorRun->glyphImageFormat);
                const DWRITE_COLOR_F& c = colorRun->runColor;
                textlog::debugFormat("[EmojiDiag] colorRun format={} paletteIndex={} color=({},{},{},{}) glyphs={}",
                                     glyphImageFormatNames(format), colorRun->paletteIndex, c.r, c.g, c.b, c.a,
                                     colorRun->glyphRun.glyphCount);
                const float ox = colorRun->baselineOriginX, oy = colorRun->baselineOriginY;
                switch (colorRunKind(format)) {
                    case ColorRunKind::PngImages:
                        produced += addRunBitmapGlyphs(colorRun->glyphRun, ox, oy, DWRITE_GLYPH_IMAGE_FORMATS_PNG);
                        break;
                    case ColorRunKind::PremultipliedImages:
                        produced += addRunBitmapGlyphs(colorRun->glyphRun, ox, oy,
                                                       DWRITE_GLYPH_IMAGE_FORMATS_PREMULTIPLIED_B8G8R8A8);
                        break;
                    case ColorRunKind::Outline: {
                        OutlineLayer layer;
                        layer.color = Color{c.r, c.g, c.b, c.a};
                        layer.format = format;
                        layer.useTextColor = colorRun->paletteIndex == kTextColorPaletteIndex;
                        if (layer.useTextColor)
                            applyEffect(layer, effect);
                        if (appendRunOutline(colorRun->glyphRun, ox, oy, layer.path)) {
                            outlines.push_back(std::move(layer));
                            ++produced;
                        }
                        break;
                    }
                    case ColorRunKind::Unsupported:
                        skippedColorGlyphs = true;
                        textlog::debugFormat("[TextDraw] skip color glyph format={} glyphs={}",
                                             glyphImageFormatNames(format), colorRun->glyphRun.glyphCount);
                        break;
                }
            }
            textlog::debugFormat("[EmojiDiag] produced: layers={} pngLayers={} producedLayers={}",
                                 outlines.size() - layersBefore, pngLayers.size() - pngBefore, produced);
            return produced > 0;
        }
        textlog::debugFormat("[EmojiDiag] TranslateColorGlyphRun failed hr=0x{:08X}", static_cast<unsigned>(hr));
        if (hr != DWRITE_E_NOCOLOR || !isColorFont(run.fontFace))
            return false;
        // A colour font whose glyphs have no colour layers: bitmap strikes (sbix, CBDT) are asked directly.
        const std::uint32_t ppem = glyphImagePpem(run.fontEmSize, scale_);
        const std::vector<Point> pens = glyphPenPositions(x, y, run.glyphCount, run.glyphAdvances,
                                                          reinterpret_cast<const float*>(run.glyphOffsets));
        bool added = false;
        for (UINT32 i = 0; i < run.glyphCount; ++i) {
            const UINT16 glyph = run.glyphIndices[i];
            const bool one =
                addBitmapGlyph(run.fontFace, glyph, ppem, DWRITE_GLYPH_IMAGE_FORMATS_PREMULTIPLIED_B8G8R8A8, pens[i]) ||
                addBitmapGlyph(run.fontFace, glyph, ppem, DWRITE_GLYPH_IMAGE_FORMATS_PNG, pens[i]);
            added = added || one;
        }
        if (!added)
            skippedColorGlyphs = true;
        return added;
    }

    static bool isColorFont(IDWriteFontFace* face) {
        ComPtr<IDWriteFontFace2> face2;
        if (FAILED(face->QueryInterface(IID_PPV_ARGS(&face2))) || !face2)
            return false;
        return face2->IsColorFont() != FALSE;
    }

    int addRunBitmapGlyphs(const DWRITE_GLYPH_RUN& run, float x, float y, DWRITE_GLYPH_IMAGE_FORMATS format) {
        if (!run.fontFace || !run.glyphIndices)
            return 0;
        const std::uint32_t ppem = glyphImagePpem(run.fontEmSize, scale_);
        const std::vector<Point> pens = glyphPenPositions(x, y, run.glyphCount, run.glyphAdvances,
                                                          reinterpret_cast<const float*>(run.glyphOffsets));
        bool any = false;
        for (UINT32 i = 0; i < run.glyphCount; ++i)
            any = addBitmapGlyph(run.fontFace, run.glyphIndices[i], ppem, format, pens[i]) || any;
        return any ? 1 : 0;
    }

    bool addBitmapGlyph(IDWriteFontFace* face, UINT16 glyph, std::uint32_t ppem, DWRITE_GLYPH_IMAGE_FORMATS format,
                        Point pen) {
        ComPtr<IDWriteFontFace4> face4;
        if (FAILED(face->QueryInterface(IID_PPV_ARGS(&face4))) || !face4) {
            textlog::debug("[EmojiDiag] QI IDWriteFontFace4 failed");
            return false;
        }
        DWRITE_GLYPH_IMAGE_DATA data{};
        void* context = nullptr;
        const HRESULT hr = face4->GetGlyphImageData(glyph, ppem, format, &data, &context);
        textlog::debugFormat("[EmojiDiag] GetGlyphImageData format={} ppem={} hr=0x{:08X} dataSize={}",
                             glyphImageFormatNames(static_cast<std::uint32_t>(format)), ppem, static_cast<unsigned>(hr),
                             SUCCEEDED(hr) ? data.imageDataSize : 0u);
        bool added = false;
        if (SUCCEEDED(hr) && data.imageData && data.imageDataSize > 0) {
            const Rect box =
                glyphImageBox(pen.x, pen.y, ppem, data.pixelsPerEm, scale_, data.pixelSize.width, data.pixelSize.height,
                              data.horizontalLeftOrigin.x, data.horizontalLeftOrigin.y);
            const auto* bytes = static_cast<const std::uint8_t*>(data.imageData);
            if (!box.isEmpty() && format == DWRITE_GLYPH_IMAGE_FORMATS_PNG) {
                pngLayers.push_back(PngGlyphLayer{std::vector<std::uint8_t>(bytes, bytes + data.imageDataSize), box});
                added = true;
            } else if (!box.isEmpty() && format == DWRITE_GLYPH_IMAGE_FORMATS_PREMULTIPLIED_B8G8R8A8) {
                const std::uint64_t w = data.pixelSize.width, h = data.pixelSize.height;
                if (w > 0 && h > 0 && data.imageDataSize >= w * h * 4) {
                    RawGlyphLayer layer;
                    layer.pixels.resize(static_cast<std::size_t>(w * h));
                    std::memcpy(layer.pixels.data(), bytes, static_cast<std::size_t>(w * h * 4));
                    layer.pixelWidth = static_cast<std::uint32_t>(w);
                    layer.pixelHeight = static_cast<std::uint32_t>(h);
                    layer.box = box;
                    rawLayers.push_back(std::move(layer));
                    added = true;
                }
            }
        }
        if (SUCCEEDED(hr) && context)
            face4->ReleaseGlyphImageData(context);
        return added;
    }

    void addBar(float x, float y, float width, float offset, float thickness, DWRITE_READING_DIRECTION direction,
                IUnknown* effect) {
        if (direction == DWRITE_READING_DIRECTION_RIGHT_TO_LEFT)
            x -= width;
        OutlineLayer layer;
        layer.path.commands = {1, 2, 2, 2, 0};
        layer.path.points = {
            x, y + offset, x + width, y + offset, x + width, y + offset + thickness, x, y + offset + thickness};
        applyEffect(layer, effect);
        outlines.push_back(std::move(layer));
    }

    float scale_ = 1.0f;
    ComPtr<IDWriteFactory4> factory4_;
};

int effectiveBlend(const ThorvgCanvas& canvas, const Paint& paint) {
    return paint.blendMode != 3 ? paint.blendMode : canvas.blendMode();
}

// A picture of natural size (pw, ph) drawn into (box) under the canvas matrix.
void placePicture(const ThorvgCanvas& canvas, tvg::Picture& picture, const Rect& box) {
    float pw = 0, ph = 0;
    picture.size(&pw, &ph);
    const float sx = pw > 0 ? box.width() / pw : 1.0f;
    const float sy = ph > 0 ? box.height() / ph : 1.0f;
    const Matrix& m = canvas.matrix();
    // M × translate(left, top) × scale(sx, sy)
    picture.transform(tvg::Matrix{m[0] * sx, m[4] * sy, m[0] * box.left + m[4] * box.top + m[12], m[1] * sx, m[5] * sy,
                                  m[1] * box.left + m[5] * box.top + m[13], 0, 0, 1});
}

void drawLayers(ThorvgCanvas& canvas, const TextOutlineRenderer& renderer, const NativeTextLayout& native,
                const Font& font, float x, float y, const Paint& paint, float opacity) {
    const int blend = effectiveBlend(canvas, paint);
    for (const OutlineLayer& layer : renderer.outlines) {
        auto shape = tvg::Shape::gen();
        tvg::Result append = tvg::Result::InvalidArguments;
        if (!layer.path.commands.empty() && !layer.path.points.empty()) {
            std::vector<tvg::PathCommand> commands;
            commands.reserve(layer.path.commands.size());
            for (std::uint8_t c : layer.path.commands) {
                commands.push_back(c == 0   ? tvg::PathCommand::Close
                                   : c == 1 ? tvg::PathCommand::MoveTo
                                   : c == 2 ? tvg::PathCommand::LineTo
                                            : tvg::PathCommand::CubicTo);
            }
            append = shape->appendPath(commands.data(), static_cast<std::uint32_t>(commands.size()),
                                       reinterpret_cast<const tvg::Point*>(layer.path.points.data()),
                                       static_cast<std::uint32_t>(layer.path.points.size() / 2));
        }
        Color color = layer.useTextColor ? paint.color : layer.color;
        if (!layer.useTextColor)
            color.a *= paint.color.a;
        const float alpha = clampUnit(color.a * opacity);
        shape->fill(colorByte(color.r), colorByte(color.g), colorByte(color.b), 255);
        shape->opacity(colorByte(alpha));
        if (blend != 3)
            shape->blend(toTvgBlendMethod(blend));
        if (renderlog::debugEnabled()) {
            float bx = 0, by = 0, bw = 0, bh = 0;
            shape->bounds(&bx, &by, &bw, &bh, false);
            textlog::debugFormat(
                "[TextDraw] outline text='{}' family='{}' pos=({:.2f},{:.2f}) layerFormat={} useTextColor={} cmds={} "
                "pts={} append={} alpha={} color=({},{},{}) bounds=({:.2f},{:.2f},{:.2f},{:.2f}) clip={}",
                native.text, font.family(), x, y, glyphImageFormatNames(layer.format), layer.useTextColor,
                layer.path.commands.size(), layer.path.points.size() / 2,
                append == tvg::Result::Success ? "Success" : "InvalidArguments", colorByte(alpha), colorByte(color.r),
                colorByte(color.g), colorByte(color.b), bx, by, bw, bh, canvas.clip().active);
        }
        canvas.pushShape(std::move(shape));
    }
    if (!renderer.pngLayers.empty()) {
        const Matrix& m = canvas.matrix();
        textlog::debugFormat("[EmojiDiag] renderPNG: count={} canvasMat=({},{},{} / {},{},{} )",
                             renderer.pngLayers.size(), m[0], m[4], m[12], m[1], m[5], m[13]);
    }
    const auto push = [&](std::unique_ptr<tvg::Picture> picture, const Rect& box, const char* failure) {
        placePicture(canvas, *picture, box);
        picture->opacity(colorByte(clampUnit(opacity)));
        if (blend != 3)
            picture->blend(toTvgBlendMethod(blend));
        canvas.applyClip(*picture);
        const tvg::Result result = canvas.pushPaint(std::move(picture));
        if (result != tvg::Result::Success)
            textlog::debugFormat("[TextDraw] {} emoji add failed result={}", failure, tvgResultName(result));
        return result == tvg::Result::Success;
    };
    for (const PngGlyphLayer& layer : renderer.pngLayers) {
        // Decoded at once: the picture must not depend on the layer once the renderer is gone.
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        auto picture = tvg::Picture::gen();
        tvg::Result result = tvg::Result::InvalidArguments;
        if (detail::decodePngToArgb(layer.png.data(), layer.png.size(), kMaxGlyphPngPixels, pixels, w, h))
            result = picture->load(pixels.data(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), true);
        textlog::debugFormat("[EmojiDiag] pngLoad result={} bytes={} pos=({},{}) size=({}x{})", tvgResultName(result),
                             layer.png.size(), layer.box.left, layer.box.top, layer.box.width(), layer.box.height());
        if (result != tvg::Result::Success)
            continue;
        if (push(std::move(picture), layer.box, "PNG")) {
            textlog::debugFormat("[TextDraw] PNG emoji pos=({:.1f},{:.1f}) size=({:.1f}x{:.1f}) pngBytes={}",
                                 layer.box.left, layer.box.top, layer.box.width(), layer.box.height(),
                                 layer.png.size());
        }
    }
    for (const RawGlyphLayer& layer : renderer.rawLayers) {
        if (layer.pixels.empty() || layer.pixelWidth == 0 || layer.pixelHeight == 0)
            continue;
        auto picture = tvg::Picture::gen();
        auto pixels = layer.pixels;  // the renderer copies the pixels; this copy only feeds the load
        if (picture->load(pixels.data(), layer.pixelWidth, layer.pixelHeight, true) != tvg::Result::Success) {
            textlog::debugFormat("[TextDraw] RAW emoji add failed result={}", "load");
            continue;
        }
        push(std::move(picture), layer.box, "RAW");
    }
}

}  // namespace

void drawNativeTextLayout(ThorvgCanvas& canvas, const TextLayout& layout, const NativeTextLayout& native, float x,
                          float y, const Font& font, const Paint& paint) {
    if (!canvas.hasTarget())
        return;
    canvas.save();
    if (native.clipped)
        canvas.clipRect(Rect{x, y, x + native.layoutWidth, y + layout.height});
    if (!native.layout || native.text.empty()) {
        canvas.restore();
        return;
    }
    ensureGraphicsFactories();
    const float opacity = std::clamp(paint.opacity * canvas.opacity(), 0.0f, 1.0f);
    auto* dwLayout = static_cast<IDWriteTextLayout*>(native.layout);
    // Under a plain scale, or one a little below the frame's, the system rasteriser draws the whole layout.
    const Matrix& m = canvas.matrix();
    const bool bitmapScale = isPlainUniformScale(m) || reducedTextRasterScale(m, canvas.frameScale()) > 0.0f;
    if (bitmapScale && addBitmapTextFallback(canvas, native, x, y, paint, opacity)) {
        canvas.restore();
        return;
    }
    const ComPtr<TextOutlineRenderer> renderer =
        base::MakeComObject<TextOutlineRenderer>(textDeviceScale(canvas.matrix()));
    const HRESULT hr = dwLayout->Draw(nullptr, renderer.Get(), x, y);
    if (FAILED(hr) || (renderer->empty() && !renderer->skippedColorGlyphs)) {
        textlog::debugFormat("[TextDraw] layout->Draw failed/empty text='{}' hr=0x{:08X} layers={}", native.text,
                             static_cast<unsigned>(hr), renderer->outlines.size());
        canvas.restore();
        return;
    }
    // Colour glyphs the outlines cannot show: the system rasteriser draws the whole layout, when it can.
    if ((renderer->empty() || renderer->skippedColorGlyphs) &&
        addBitmapTextFallback(canvas, native, x, y, paint, opacity)) {
        canvas.restore();
        return;
    }
    drawLayers(canvas, *renderer.Get(), native, font, x, y, paint, opacity);
    canvas.restore();
}

TextBitmapCacheStats textBitmapCacheStats() {
    const BitmapCache& cache = threadBitmapCache();
    return {cache.entries.size(), cache.total, cache.rendered, cache.passes, cache.systemPasses};
}

}  // namespace lumo
