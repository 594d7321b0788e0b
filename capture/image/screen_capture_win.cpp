// Screen capture through GDI: the rectangle is copied from the screen into a top-down 32-bit DIB
// section (with CAPTUREBLT when layered windows are wanted), then into the image's pixel vector.

#include <windows.h>

#include <cstdint>

#include "app/util/debug_log.h"
#include "capture/image/image_codecs_win.h"

namespace quorv::Utils {

static_assert(kScreenCopySource == SRCCOPY && kScreenCopyLayered == CAPTUREBLT);

std::optional<ImageBuffer> CaptureScreenRect(const RECT& rect, LayeredWindows layered) {
    const std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
    const std::int64_t height = static_cast<std::int64_t>(rect.bottom) - rect.top;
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
    std::optional<ImageBuffer> result;
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = memory != nullptr ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (memory == nullptr || dib == nullptr || bits == nullptr) {
        LogFormat("[Capture] DIB section {}x{} failed: {}", width, height, GetLastError());
    } else {
        HGDIOBJ previous = SelectObject(memory, dib);
        if (!BitBlt(memory, 0, 0, static_cast<int>(width), static_cast<int>(height), screen, rect.left, rect.top,
                    ScreenCopyOperation(layered))) {
            LogFormat("[Capture] BitBlt {}x{} failed: {}", width, height, GetLastError());
        } else {
            GdiFlush();
            ImageBuffer image;
            image.width = static_cast<std::int32_t>(width);
            image.height = static_cast<std::int32_t>(height);
            image.stride = image.width * 4;
            const std::size_t bytes = static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(height);
            // Written once, without zero-filling the pages first.
            const auto* source = static_cast<const std::uint8_t*>(bits);
            image.pixels.assign(source, source + bytes);
            result = std::move(image);
        }
        SelectObject(memory, previous);
    }
    if (dib != nullptr)
        DeleteObject(dib);
    if (memory != nullptr)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

}  // namespace quorv::Utils
