// Images on the clipboard: CF_DIB (bottom-up, 32 bits, opaque), then CF_BITMAP. Each format is
// placed even when the other failed; the clipboard owns what it accepted, the rest is freed here.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/desktop/clipboard_owner_win.h"
#include "capture/image/image_codecs_win.h"

namespace quorv::Utils {
namespace {

void ReportClipboardStep(ErrorReports& reports, const char* step) {
    const DWORD error = GetLastError();
    reports.RecordEvent("image_clipboard", step, std::to_string(error),
                        DiagnosticFields{{"error", static_cast<std::int64_t>(error)}});
}

bool PlaceDib(const ImageBuffer& image, ErrorReports& reports) {
    const std::size_t pixelBytes = image.pixels.size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixelBytes);
    if (block == nullptr) {
        ReportClipboardStep(reports, "dib_alloc_failed");
        return false;
    }
    auto* data = static_cast<std::uint8_t*>(GlobalLock(block));
    if (data == nullptr) {
        ReportClipboardStep(reports, "dib_lock_failed");
        GlobalFree(block);
        return false;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = image.width;
    header.biHeight = image.height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::memcpy(data, &header, sizeof(header));
    std::uint8_t* out = data + sizeof(header);
    const std::size_t stride = static_cast<std::size_t>(image.stride);
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * stride;
        std::memcpy(row, image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * stride, stride);
        for (std::size_t i = 3; i < stride; i += 4)
            row[i] = 255;
    }
    GlobalUnlock(block);
    if (SetClipboardData(CF_DIB, block) == nullptr) {
        ReportClipboardStep(reports, "dib_set_failed");
        GlobalFree(block);
        return false;
    }
    return true;
}

bool PlaceBitmap(const ImageBuffer& image, HDC screen, ErrorReports& reports) {
    HBITMAP bitmap = screen != nullptr ? CreateCompatibleBitmap(screen, image.width, image.height) : nullptr;
    if (bitmap == nullptr) {
        ReportClipboardStep(reports, "bitmap_create_failed");
        return false;
    }
    std::vector<std::uint8_t> opaque(image.pixels);
    for (std::size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBits(screen, bitmap, 0, static_cast<UINT>(image.height), opaque.data(), &info, DIB_RGB_COLORS);
    if (SetClipboardData(CF_BITMAP, bitmap) == nullptr) {
        ReportClipboardStep(reports, "bitmap_set_failed");
        DeleteObject(bitmap);
        return false;
    }
    return true;
}

}  // namespace

bool CopyImageToClipboard(ClipboardOwner& owner, const ImageBuffer& image, ErrorReports& reports) {
    if (!OpenClipboardForWriting(owner)) {
        ReportClipboardStep(reports, "open_failed");
        return false;
    }
    EmptyClipboard();
    const bool placedDib = PlaceDib(image, reports);
    HDC screen = GetDC(nullptr);
    const bool placedBitmap = PlaceBitmap(image, screen, reports);
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    CloseClipboard();
    return placedDib || placedBitmap;
}

}  // namespace quorv::Utils
