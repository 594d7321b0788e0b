#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/text_color_win.h"
#include "lumo/platform/text_draw.h"

#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>

#include "lumo/platform/render_caches.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"

namespace lumo {

namespace {

constexpr std::uint64_t kBitmapCacheBudget = renderCacheBudget / 6;
constexpr std::size_t kBitmapCacheMaxEntries = 512;
constexpr std::uint64_t kMaxBitmapPixels = 2097152;

struct BitmapKey {
    IDWriteTextLayout* layout;
    float scale, originX, originY, r, g, b;
    std::uint32_t width, height;
    bool operator==(const BitmapKey&) const = default;
};

struct BitmapEntry {
    BitmapKey key;
    std::shared_ptr<tvg::Picture> picture;
    std::uint64_t bytes;
    std::shared_ptr<IDWriteTextLayout> hold;  // keeps the layout in the key alive
};

struct BitmapCache {
    std::list<BitmapEntry> entries;  // most recent last
    std::uint64_t total = 0;
    std::uint64_t rendered = 0;
};

thread_local BitmapCache bitmapCache;

void resetBitmapCache() {
    bitmapCache.entries.clear();
    bitmapCache.total = 0;
}

struct ThreadWic {
    HRESULT comResult = E_FAIL;
    IWICImagingFactory* factory = nullptr;
    ~ThreadWic() {
        if (factory)
            factory->Release();
        if (SUCCEEDED(comResult))
            CoUninitialize();
    }
};

IWICImagingFactory* threadWicFactory() {
    thread_local ThreadWic wic;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        static const bool registered = (registerRenderCacheReset(&resetBitmapCache), true);
        (void)registered;
        wic.comResult = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const HRESULT hr =
            CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic.factory));
        if (FAILED(hr)) {
            wic.factory = nullptr;
            renderlog::traceFormat("[TextDraw] CoCreateInstance(WICImagingFactory) failed hr=0x{:08X}",
                                   static_cast<unsigned>(hr));
        }
    }
    return wic.factory;
}

template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T** put() { return &p; }
    T* operator->() const { return p; }
};

bool placeTextBitmap(ThorvgCanvas& canvas, const std::shared_ptr<tvg::Picture>& picture, float s, float left, float top,
                     bool snap, const Paint& paint, float opacity) {
    auto copy = std::unique_ptr<tvg::Picture>(static_cast<tvg::Picture*>(picture->duplicate()));
    if (!copy)
        return false;
    const Matrix& m = canvas.matrix();
    Point origin = transformPoint(m, left, top);
    if (snap) {
        origin.x = std::round(origin.x);
        origin.y = std::round(origin.y);
    }
    copy->transform(tvg::Matrix{m[0] / s, m[4] / s, origin.x, m[1] / s, m[5] / s, origin.y, 0, 0, 1});
    copy->opacity(colorByte(paint.color.a * opacity));
    const int blend = paint.blendMode != 3 ? paint.blendMode : canvas.blendMode();
    if (blend != 3)
        copy->blend(toTvgBlendMethod(blend));
    canvas.applyClip(*copy);
    return canvas.pushPaint(std::move(copy)) == tvg::Result::Success;
}

// Renders a whole layout with Direct2D into a WIC bitmap at the canvas's device scale and places it.
bool addBitmapTextFallback(ThorvgCanvas& canvas, const NativeTextLayout& native, float x, float y, const Paint& paint,
                           float opacity) {
    auto* layout = static_cast<IDWriteTextLayout*>(native.layout);
    if (!layout || !canvas.hasTarget() || !sharedD2DFactory() || !sharedDWriteFactory()) {
        return false;
    }
    IWICImagingFactory* wic = threadWicFactory();
    if (!wic) {
        return false;
    }
    DWRITE_TEXT_METRICS metrics{};
    DWRITE_OVERHANG_METRICS overhang{};
    if (FAILED(layout->GetMetrics(&metrics)) || FAILED(layout->GetOverhangMetrics(&overhang)))
        return false;
    const Matrix& m = canvas.matrix();
    const float s = textDeviceScale(m);
    float left = x + metrics.left - std::max(overhang.left, 0.0f) - 1;
    float top = y + metrics.top - std::max(overhang.top, 0.0f) - 1;
    const float width = std::max(1.0f, std::max(overhang.left, 0.0f) + metrics.widthIncludingTrailingWhitespace +
                                           std::max(overhang.right, 0.0f) + 2);
    const float height =
        std::max(1.0f, std::max(overhang.top, 0.0f) + metrics.height + std::max(overhang.bottom, 0.0f) + 2);
    const bool snap = m[0] > 0 && m[5] == m[0] && m[1] == 0 && m[4] == 0 && s == m[0];
    if (snap) {
        left = (std::floor(left * s + m[12]) - m[12]) / s;
        top = (std::floor(top * s + m[13]) - m[13]) / s;
    }
    const double pw = std::ceil(s * width) + 2, ph = std::ceil(s * height) + 2;
    if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw * ph > kMaxBitmapPixels) {
        return false;
    }
    const auto W = static_cast<std::uint32_t>(pw), H = static_cast<std::uint32_t>(ph);

    const BitmapKey key{layout, s, x - left, y - top, paint.color.r, paint.color.g, paint.color.b, W, H};
    auto& entries = bitmapCache.entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == key) {
            entries.splice(entries.end(), entries, it);
            renderlog::traceFormat("[TextDraw] bitmap cache hit text='{}' size={}x{}", native.text, W, H);
            return placeTextBitmap(canvas, entries.back().picture, s, left, top, snap, paint, opacity);
        }
    }

    Com<IWICBitmap> bitmap;
    HRESULT hr = wic->CreateBitmap(W, H, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, bitmap.put());
    if (FAILED(hr)) {
        renderlog::traceFormat("[TextDraw] CreateBitmap fallback failed hr=0x{:08X} size={}x{}",
                               static_cast<unsigned>(hr), W, H);
        return false;
    }
    D2D1_RENDER_TARGET_PROPERTIES props = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        96.0f * s, 96.0f * s);
    Com<ID2D1RenderTarget> target;
    hr = sharedD2DFactory()->CreateWicBitmapRenderTarget(bitmap.p, props, target.put());
    if (FAILED(hr)) {
        // Where the default type is refused, the software rasteriser still draws into the bitmap.
        props.type = D2D1_RENDER_TARGET_TYPE_SOFTWARE;
        hr = sharedD2DFactory()->CreateWicBitmapRenderTarget(bitmap.p, props, target.put());
    }
    if (FAILED(hr)) {
        renderlog::traceFormat("[TextDraw] CreateWicBitmapRenderTarget failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    Com<ID2D1SolidColorBrush> brush;
    hr = target->CreateSolidColorBrush(D2D1::ColorF(paint.color.r, paint.color.g, paint.color.b, 1.0f), brush.put());
    if (FAILED(hr)) {
        renderlog::traceFormat("[TextDraw] CreateSolidColorBrush failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    IDWriteTextLayout* drawLayout = layout;
    TextLayout rebuilt;
    std::vector<Com<ID2D1SolidColorBrush>> rangeBrushes(native.ranges.size());
    if (!native.ranges.empty()) {
        if (!buildNativeTextLayout(native.text, native.font, native.params, rebuilt, native.ranges) ||
            !rebuilt.native || !rebuilt.native->layout) {
            return false;
        }
        drawLayout = static_cast<IDWriteTextLayout*>(rebuilt.native->layout);
        const std::size_t n = countCodePoints(native.text);
        for (std::size_t i = 0; i < native.ranges.size(); ++i) {
            const TextFontRange& range = native.ranges[i];
            if (range.start >= n || range.length == 0)
                continue;
            const std::uint64_t end = range.start + std::min<std::uint64_t>(range.length, n - range.start);
            const auto a = static_cast<UINT32>(utf16IndexFromCodePoint(native.text, range.start));
            const auto b = static_cast<UINT32>(utf16IndexFromCodePoint(native.text, end));
            IUnknown* effect = nullptr;
            if (range.hasColor) {
                if (FAILED(target->CreateSolidColorBrush(
                        D2D1::ColorF(range.color[0], range.color[1], range.color[2], range.color[3]),
                        rangeBrushes[i].put()))) {
                    return false;
                }
                effect = rangeBrushes[i].p;
            }
            if (FAILED(drawLayout->SetDrawingEffect(effect, DWRITE_TEXT_RANGE{a, b - a})))
                return false;
        }
    }
    target->BeginDraw();
    target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    target->Clear(D2D1::ColorF(0, 0, 0, 0));
    target->DrawTextLayout(D2D1::Point2F(x - left, y - top), drawLayout, brush.p,
                           D2D1_DRAW_TEXT_OPTIONS_ENABLE_COLOR_FONT);
    hr = target->EndDraw();
    if (FAILED(hr)) {
        renderlog::traceFormat("[TextDraw] bitmap fallback EndDraw failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    Com<IWICBitmapLock> lock;
    const WICRect whole{0, 0, static_cast<INT>(W), static_cast<INT>(H)};
    hr = bitmap->Lock(&whole, WICBitmapLockRead, lock.put());
    if (FAILED(hr)) {
        renderlog::traceFormat("[TextDraw] IWICBitmap::Lock failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    UINT stride = 0, size = 0;
    BYTE* data = nullptr;
    if (FAILED(lock->GetStride(&stride)) || FAILED(lock->GetDataPointer(&size, &data)) || !data) {
        renderlog::trace("[TextDraw] bitmap fallback lock read failed");
        return false;
    }
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(W) * H);
    bool inked = false;
    for (std::uint32_t row = 0; row < H; ++row) {
        std::memcpy(pixels->data() + static_cast<std::size_t>(row) * W, data + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(W) * 4);
    }
    for (std::uint32_t p : *pixels)
        inked = inked || (p >> 24) != 0;
    if (!inked) {
        renderlog::traceFormat("[TextDraw] bitmap fallback produced empty bitmap bounds=({:.2f},{:.2f},{:.2f},{:.2f})",
                               left, top, width, height);
        return false;
    }
    auto raw = tvg::Picture::gen();
    if (raw->load(pixels->data(), W, H, true) != tvg::Result::Success) {
        return false;
    }
    auto lease = detail::acquireRuntimeLease();
    std::shared_ptr<tvg::Picture> picture(raw.release(), [lease, pixels](tvg::Picture* p) { delete p; });
    if (!placeTextBitmap(canvas, picture, s, left, top, snap, paint, opacity))
        return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(W) * H * 4;
    if (bytes <= kBitmapCacheBudget) {
        while (!entries.empty() &&
               (entries.size() >= kBitmapCacheMaxEntries || bitmapCache.total > kBitmapCacheBudget - bytes)) {
            bitmapCache.total -= entries.front().bytes;
            entries.pop_front();
        }
        layout->AddRef();
        entries.push_back(
            BitmapEntry{key, picture, bytes,
                        std::shared_ptr<IDWriteTextLayout>(layout, [](IDWriteTextLayout* l) { l->Release(); })});
        bitmapCache.total += bytes;
    }
    ++bitmapCache.rendered;
    renderlog::traceFormat("[TextDraw] bitmap rendered text='{}' size={}x{} scale={:.2f}", native.text, W, H, s);
    return true;
}

// Collects a glyph run's outline as path commands (0 close, 1 move, 2 line, 3 cubic) and points.
class GlyphGeometrySink final : public ComObject<ID2D1SimplifiedGeometrySink> {
public:
    std::vector<std::uint8_t> commands;
    std::vector<float> points;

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
        commands.push_back(1);
        points.insert(points.end(), {start.x, start.y});
    }
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* pts, UINT32 count) override {
        for (UINT32 i = 0; i < count; ++i) {
            commands.push_back(2);
            points.insert(points.end(), {pts[i].x, pts[i].y});
        }
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* segments, UINT32 count) override {
        for (UINT32 i = 0; i < count; ++i) {
            commands.push_back(3);
            const auto& b = segments[i];
            points.insert(points.end(), {b.point1.x, b.point1.y, b.point2.x, b.point2.y, b.point3.x, b.point3.y});
        }
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END end) override {
        if (end == D2D1_FIGURE_END_CLOSED)
            commands.push_back(0);
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

private:
};

struct OutlineLayer {
    std::vector<std::uint8_t> commands;
    std::vector<float> points;
    Color color;
    bool useTextColor = true;
};

// Turns every glyph run of a layout into outline layers in layout coordinates.
class TextOutlineRenderer final : public ComObject<IDWriteTextRenderer> {
public:
    std::vector<OutlineLayer> outlines;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(IDWritePixelSnapping)) ||
            IsEqualGUID(riid, __uuidof(IDWriteTextRenderer))) {
            *out = static_cast<IDWriteTextRenderer*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, BOOL* disabled) override {
        if (!disabled)
            return E_POINTER;
        *disabled = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* m) override {
        if (!m)
            return E_POINTER;
        *m = DWRITE_MATRIX{1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* ppd) override {
        if (!ppd)
            return E_POINTER;
        *ppd = 1.0f;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION*, IUnknown* effect) override {
        if (!run || !run->fontFace || run->glyphCount == 0 || !run->glyphIndices)
            return S_OK;
        auto* sink = new GlyphGeometrySink();
        const HRESULT hr =
            run->fontFace->GetGlyphRunOutline(run->fontEmSize, run->glyphIndices, run->glyphAdvances, run->glyphOffsets,
                                              run->glyphCount, run->isSideways, (run->bidiLevel & 1) != 0, sink);
        if (SUCCEEDED(hr) && !sink->commands.empty() && !sink->points.empty()) {
            OutlineLayer layer;
            layer.commands = std::move(sink->commands);
            layer.points = std::move(sink->points);
            for (std::size_t i = 0; i < layer.points.size(); i += 2) {
                layer.points[i] += x;
                layer.points[i + 1] += y;
            }
            applyEffect(layer, effect);
            outlines.push_back(std::move(layer));
        }
        sink->Release();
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
        ITextColor* color = nullptr;
        if (effect && SUCCEEDED(effect->QueryInterface(IID_ITextColor, reinterpret_cast<void**>(&color))) && color) {
            const auto c = color->color();
            layer.color = Color{c[0], c[1], c[2], c[3]};
            layer.useTextColor = false;
            color->Release();
        }
    }
    void addBar(float x, float y, float width, float offset, float thickness, DWRITE_READING_DIRECTION direction,
                IUnknown* effect) {
        if (direction == DWRITE_READING_DIRECTION_RIGHT_TO_LEFT)
            x -= width;
        OutlineLayer layer;
        layer.commands = {1, 2, 2, 2, 0};
        layer.points = {
            x, y + offset, x + width, y + offset, x + width, y + offset + thickness, x, y + offset + thickness};
        applyEffect(layer, effect);
        outlines.push_back(std::move(layer));
    }
};

bool drawOutlines(ThorvgCanvas& canvas, IDWriteTextLayout* layout, float x, float y, const Paint& paint,
                  float opacity) {
    auto* renderer = new TextOutlineRenderer();
    const HRESULT hr = layout->Draw(nullptr, renderer, x, y);
    if (FAILED(hr) || renderer->outlines.empty()) {
        renderer->Release();
        return false;
    }
    const int blend = paint.blendMode != 3 ? paint.blendMode : canvas.blendMode();
    for (const OutlineLayer& layer : renderer->outlines) {
        auto shape = tvg::Shape::gen();
        std::vector<tvg::PathCommand> commands;
        for (std::uint8_t c : layer.commands) {
            commands.push_back(c == 0   ? tvg::PathCommand::Close
                               : c == 1 ? tvg::PathCommand::MoveTo
                               : c == 2 ? tvg::PathCommand::LineTo
                                        : tvg::PathCommand::CubicTo);
        }
        shape->appendPath(commands.data(), static_cast<std::uint32_t>(commands.size()),
                          reinterpret_cast<const tvg::Point*>(layer.points.data()),
                          static_cast<std::uint32_t>(layer.points.size() / 2));
        Color color = layer.useTextColor ? paint.color : layer.color;
        if (!layer.useTextColor)
            color.a *= paint.color.a;
        const float alpha = clampUnit(clampUnit(color.a) * opacity);
        shape->fill(colorByte(color.r), colorByte(color.g), colorByte(color.b), 255);
        shape->opacity(colorByte(alpha));
        if (blend != 3)
            shape->blend(toTvgBlendMethod(blend));
        canvas.pushShape(std::move(shape));
    }
    renderer->Release();
    return true;
}
}  // namespace

void drawNativeTextLayout(ThorvgCanvas& canvas, const TextLayout& layout, const NativeTextLayout& native, float x,
                          float y, const Font& font, const Paint& paint) {
    canvas.save();
    if (native.clipped)
        canvas.clipRect(Rect{x, y, x + native.layoutWidth, y + layout.height});
    if (native.layout && canvas.hasTarget() && !native.text.empty()) {
        const float opacity = std::clamp(paint.opacity * canvas.opacity(), 0.0f, 1.0f);
        ensureGraphicsFactories();
        auto* layout = static_cast<IDWriteTextLayout*>(native.layout);
        // Under a plain scale the system rasteriser draws the whole layout; otherwise, or when that fails,
        // the glyph outlines go to the vector renderer.
        const bool drawn =
            (isPlainUniformScale(canvas.matrix()) && addBitmapTextFallback(canvas, native, x, y, paint, opacity)) ||
            drawOutlines(canvas, layout, x, y, paint, opacity);
        if (!drawn) {
            renderlog::traceFormat("[TextDraw] layout->Draw failed/empty text='{}' family='{}'", native.text,
                                   font.family());
        }
    }
    canvas.restore();
}

void resetGlyphOutlineCache() {}

TextBitmapCacheStats textBitmapCacheStats() {
    return {bitmapCache.entries.size(), bitmapCache.total, bitmapCache.rendered};
}

}  // namespace lumo
