#include "lumo/platform/text_bitmap_sheet_win.h"

#include <algorithm>
#include <cstring>

#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/text_draw_log.h"

namespace lumo {

using Microsoft::WRL::ComPtr;

ComPtr<IDWriteTextLayout> layoutWithRangeEffects(
    const TextBitmapJob& job, const std::function<ComPtr<IUnknown>(const std::array<float, 4>&)>& effectFor,
    std::vector<ComPtr<IUnknown>>& keep) {
    if (job.ranges.empty())
        return job.layout;
    TextLayout rebuilt;
    if (!buildNativeTextLayout(job.text, job.font, job.params, rebuilt, job.ranges) || !rebuilt.native ||
        !rebuilt.native->layout) {
        return nullptr;
    }
    ComPtr<IDWriteTextLayout> layout(static_cast<IDWriteTextLayout*>(rebuilt.native->layout));
    const std::size_t n = utf8Length(job.text);
    for (const TextFontRange& range : job.ranges) {
        if (range.start >= n || range.length == 0)
            continue;
        const std::uint64_t end = range.start + std::min<std::uint64_t>(range.length, n - range.start);
        const auto a = static_cast<UINT32>(utf16IndexFromCodePoint(job.text, range.start));
        const auto b = static_cast<UINT32>(utf16IndexFromCodePoint(job.text, end));
        IUnknown* effect = nullptr;
        if (range.hasColor) {
            ComPtr<IUnknown> made = effectFor({range.color[0], range.color[1], range.color[2], range.color[3]});
            if (!made)
                return nullptr;
            effect = made.Get();
            keep.push_back(std::move(made));
        }
        if (FAILED(layout->SetDrawingEffect(effect, DWRITE_TEXT_RANGE{a, b - a})))
            return nullptr;
    }
    return layout;
}

namespace {

// A brush of the sheet's target for each coloured range of the job.
ComPtr<IDWriteTextLayout> drawableLayout(ID2D1RenderTarget& target, const TextBitmapJob& job,
                                         std::vector<ComPtr<IUnknown>>& keep) {
    return layoutWithRangeEffects(
        job,
        [&target](const std::array<float, 4>& rgba) -> ComPtr<IUnknown> {
            ComPtr<ID2D1SolidColorBrush> brush;
            if (FAILED(target.CreateSolidColorBrush(D2D1::ColorF(rgba[0], rgba[1], rgba[2], rgba[3]),
                                                    brush.GetAddressOf()))) {
                return nullptr;
            }
            return brush;
        },
        keep);
}

}  // namespace

bool renderTextBitmapSheet(IWICImagingFactory* wic, const TextAtlasSheet& sheet,
                           const std::vector<TextBitmapJob*>& jobs, const std::vector<TextAtlasPlace>& places,
                           float scale) {
    ID2D1Factory1* d2d = sharedD2DFactory();
    if (!wic || !d2d || jobs.size() != places.size() || sheet.width == 0 || sheet.height == 0)
        return false;
    ComPtr<IWICBitmap> bitmap;
    HRESULT hr = wic->CreateBitmap(sheet.width, sheet.height, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                                   bitmap.GetAddressOf());
    if (FAILED(hr)) {
        textlog::debugFormat("[TextDraw] CreateBitmap failed hr=0x{:08X} size={}x{}", static_cast<unsigned>(hr),
                             sheet.width, sheet.height);
        return false;
    }
    D2D1_RENDER_TARGET_PROPERTIES props = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        96.0f * scale, 96.0f * scale);
    ComPtr<ID2D1RenderTarget> target;
    hr = d2d->CreateWicBitmapRenderTarget(bitmap.Get(), props, target.GetAddressOf());
    if (FAILED(hr)) {
        // Where the default type is refused, the software rasteriser still draws into the bitmap.
        props.type = D2D1_RENDER_TARGET_TYPE_SOFTWARE;
        hr = d2d->CreateWicBitmapRenderTarget(bitmap.Get(), props, target.GetAddressOf());
    }
    if (FAILED(hr)) {
        textlog::debugFormat("[TextDraw] CreateWicBitmapRenderTarget failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    std::vector<ComPtr<ID2D1SolidColorBrush>> brushes;
    std::vector<ComPtr<IUnknown>> rangeBrushes;
    std::vector<ComPtr<IDWriteTextLayout>> layouts;
    brushes.reserve(jobs.size());
    layouts.reserve(jobs.size());
    for (const TextBitmapJob* job : jobs) {
        ComPtr<ID2D1SolidColorBrush> brush;
        hr = target->CreateSolidColorBrush(D2D1::ColorF(job->r, job->g, job->b, 1.0f), brush.GetAddressOf());
        ComPtr<IDWriteTextLayout> layout = SUCCEEDED(hr) ? drawableLayout(*target.Get(), *job, rangeBrushes) : nullptr;
        if (!brush || !layout) {
            textlog::debugFormat("[TextDraw] text sheet: no brush or layout for text='{}'", job->text);
            return false;
        }
        brushes.push_back(std::move(brush));
        layouts.push_back(std::move(layout));
    }
    target->BeginDraw();
    target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    target->Clear(D2D1::ColorF(0, 0, 0, 0));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const TextBitmapJob& job = *jobs[i];
        // The cell's corner in device-independent pixels: whole device pixels, so every glyph lands on the
        // same pixel fractions as in a bitmap of its own.
        const float cellX = static_cast<float>(places[i].x) / scale;
        const float cellY = static_cast<float>(places[i].y) / scale;
        target->PushAxisAlignedClip(D2D1::RectF(cellX, cellY, cellX + static_cast<float>(job.width) / scale,
                                                cellY + static_cast<float>(job.height) / scale),
                                    D2D1_ANTIALIAS_MODE_ALIASED);
        target->DrawTextLayout(D2D1::Point2F(cellX + job.originX, cellY + job.originY), layouts[i].Get(),
                               brushes[i].Get(), D2D1_DRAW_TEXT_OPTIONS_ENABLE_COLOR_FONT);
        target->PopAxisAlignedClip();
    }
    hr = target->EndDraw();
    if (FAILED(hr)) {
        textlog::debugFormat("[TextDraw] text sheet EndDraw failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    ComPtr<IWICBitmapLock> lock;
    const WICRect whole{0, 0, static_cast<INT>(sheet.width), static_cast<INT>(sheet.height)};
    hr = bitmap->Lock(&whole, WICBitmapLockRead, lock.GetAddressOf());
    UINT stride = 0, size = 0;
    BYTE* data = nullptr;
    if (FAILED(hr) || FAILED(lock->GetStride(&stride)) || FAILED(lock->GetDataPointer(&size, &data)) || !data) {
        textlog::debugFormat("[TextDraw] text sheet lock failed hr=0x{:08X}", static_cast<unsigned>(hr));
        return false;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        TextBitmapJob& job = *jobs[i];
        job.pixels.assign(std::size_t(job.width) * job.height, 0u);
        for (std::uint32_t row = 0; row < job.height; ++row) {
            const BYTE* source = data + std::size_t(places[i].y + row) * stride + std::size_t(places[i].x) * 4;
            std::memcpy(job.pixels.data() + std::size_t(row) * job.width, source, std::size_t(job.width) * 4);
        }
    }
    return true;
}

}  // namespace lumo
