// Screen capture through GDI: the rectangle is copied from the screen into a top-down 32-bit DIB
// section (with CAPTUREBLT when layered windows are wanted), then into the image's pixel vector. A
// one-off capture makes its section and lets it go; a ScreenRegionCapture keeps its section.

#include "capture/image/screen_capture_win.h"

#include <cstdint>

#include "app/util/debug_log.h"
#include "capture/image/image_codecs_win.h"

namespace quorv::Utils {

static_assert(kScreenCopySource == SRCCOPY && kScreenCopyLayered == CAPTUREBLT);

ScreenRegionCapture::ScreenRegionCapture(const RECT& rect, LayeredWindows layered) : rect_(rect), layered_(layered) {}

ScreenRegionCapture::~ScreenRegionCapture() {
    if (memory_ != nullptr && previous_ != nullptr)
        SelectObject(memory_, previous_);
    if (dib_ != nullptr)
        DeleteObject(dib_);
    if (memory_ != nullptr)
        DeleteDC(memory_);
}

bool ScreenRegionCapture::Prepare(HDC screen, LONG width, LONG height) {
    if (bits_ != nullptr)
        return true;
    if (memory_ == nullptr)
        memory_ = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = memory_ != nullptr ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (memory_ == nullptr || dib == nullptr || bits == nullptr) {
        LogFormat("[Capture] DIB section {}x{} failed: {}", width, height, GetLastError());
        if (dib != nullptr)
            DeleteObject(dib);
        return false;
    }
    dib_ = dib;
    bits_ = bits;
    previous_ = SelectObject(memory_, dib_);
    return true;
}

std::optional<SIZE> ScreenRegionCapture::CopyScreen() {
    const std::int64_t width = static_cast<std::int64_t>(rect_.right) - rect_.left;
    const std::int64_t height = static_cast<std::int64_t>(rect_.bottom) - rect_.top;
    if (width <= 0 || height <= 0) {
        LogFormat("[Capture] empty screen rectangle {}x{}", width, height);
        return std::nullopt;
    }
    if (width > 0x1FFFFFFF || width * height > 0x3FFFFFFF) {
        LogFormat("[Capture] screen rectangle {}x{} is too large", width, height);
        return std::nullopt;
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        LogFormat("[Capture] GetDC failed: {}", GetLastError());
        return std::nullopt;
    }
    bool copied = false;
    if (Prepare(screen, static_cast<LONG>(width), static_cast<LONG>(height))) {
        if (!BitBlt(memory_, 0, 0, static_cast<int>(width), static_cast<int>(height), screen, rect_.left, rect_.top,
                    ScreenCopyOperation(layered_))) {
            LogFormat("[Capture] BitBlt {}x{} failed: {}", width, height, GetLastError());
        } else {
            GdiFlush();
            copied = true;
        }
    }
    ReleaseDC(nullptr, screen);
    if (!copied)
        return std::nullopt;
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

bool ScreenRegionCapture::CaptureInto(PixelImage& image) {
    const std::optional<SIZE> size = CopyScreen();
    if (!size)
        return false;
    const std::size_t count = static_cast<std::size_t>(size->cx) * static_cast<std::size_t>(size->cy);
    // The screen's fourth bytes mean nothing: every word is made opaque as it is copied (memory large
    // enough is kept).
    image.width = size->cx;
    image.height = size->cy;
    image.pixels.resize(count);
    const auto* source = static_cast<const std::uint32_t*>(bits_);
    std::uint32_t* out = image.pixels.data();
    for (std::size_t i = 0; i < count; ++i)
        out[i] = source[i] | 0xFF000000u;
    return true;
}

bool ScreenRegionCapture::CaptureInto(ImageBuffer& image) {
    const std::optional<SIZE> size = CopyScreen();
    if (!size)
        return false;
    image.width = size->cx;
    image.height = size->cy;
    image.stride = image.width * 4;
    const std::size_t bytes = static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height);
    // Written once, without zero-filling the pages first; memory large enough is kept.
    const auto* source = static_cast<const std::uint8_t*>(bits_);
    image.pixels.assign(source, source + bytes);
    return true;
}

std::optional<PixelImage> CaptureScreenRect(const RECT& rect, LayeredWindows layered) {
    ScreenRegionCapture capture(rect, layered);
    PixelImage image;
    if (!capture.CaptureInto(image))
        return std::nullopt;
    return image;
}

}  // namespace quorv::Utils
