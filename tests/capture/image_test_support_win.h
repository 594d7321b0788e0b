#pragma once
// What the image windows' tests share: the test pattern at its usual size, the clipboard's CF_DIB as pixels and a
// comparison of colours.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "capture/image/image_buffer.h"
#include "capture/pattern_image.h"

namespace quorv {

// The pattern the image windows' tests show, 200 x 100 unless said otherwise.
inline Utils::ImageBuffer OpaquePattern(int width = 200, int height = 100) {
    return testing::PatternImage(width, height);
}

// The CF_DIB on the clipboard as top-down BGR rows (alpha ignored), or nothing.
inline std::optional<Utils::ImageBuffer> ClipboardDib() {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<Utils::ImageBuffer> result;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
        if (header != nullptr && header->biBitCount == 32) {
            const int width = header->biWidth;
            const int height = header->biHeight > 0 ? header->biHeight : -header->biHeight;
            const bool bottomUp = header->biHeight > 0;
            const std::uint8_t* bits = reinterpret_cast<const std::uint8_t*>(header) + header->biSize +
                                       (header->biCompression == BI_BITFIELDS ? 12 : 0);
            Utils::ImageBuffer image;
            image.width = width;
            image.height = height;
            image.stride = width * 4;
            image.pixels.resize(static_cast<std::size_t>(image.stride) * height);
            for (int y = 0; y < height; ++y) {
                const int source = bottomUp ? height - 1 - y : y;
                std::memcpy(&image.pixels[static_cast<std::size_t>(y) * image.stride],
                            bits + static_cast<std::size_t>(source) * width * 4, static_cast<std::size_t>(width) * 4);
            }
            result = std::move(image);
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return result;
}

// Same size and the same blue, green and red in every pixel.
inline bool SameColours(const Utils::ImageBuffer& a, const Utils::ImageBuffer& b) {
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = &a.pixels[static_cast<std::size_t>(y) * a.stride + x * 4];
            const std::uint8_t* q = &b.pixels[static_cast<std::size_t>(y) * b.stride + x * 4];
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace quorv
