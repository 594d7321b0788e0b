#pragma once
// What the image windows' tests share: the test pattern at its usual size, the clipboard's CF_DIB as pixels and a
// comparison of colours.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "capture/image/image_buffer.h"
#include "capture/pattern_image.h"

namespace quorv {

// The pattern the image windows' tests show, 200 x 100 unless said otherwise.
inline PixelImage OpaquePattern(int width = 200, int height = 100) {
    return testing::PatternImage(width, height);
}

// The CF_DIB on the clipboard as an image of its colours, every pixel opaque (the block's alpha ignored),
// or nothing.
inline std::optional<PixelImage> ClipboardDib() {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<PixelImage> result;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
        if (header != nullptr && header->biBitCount == 32) {
            const int width = header->biWidth;
            const int height = header->biHeight > 0 ? header->biHeight : -header->biHeight;
            const bool bottomUp = header->biHeight > 0;
            const std::uint8_t* bits = reinterpret_cast<const std::uint8_t*>(header) + header->biSize +
                                       (header->biCompression == BI_BITFIELDS ? 12 : 0);
            PixelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
            for (int y = 0; y < height; ++y) {
                const int source = bottomUp ? height - 1 - y : y;
                std::uint32_t* row = &image.pixels[static_cast<std::size_t>(y) * width];
                std::memcpy(row, bits + static_cast<std::size_t>(source) * width * 4, static_cast<std::size_t>(width) * 4);
                for (int x = 0; x < width; ++x)
                    row[x] |= 0xFF000000u;
            }
            result = std::move(image);
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return result;
}

// Same size and the same blue, green and red in every pixel (colours compared as the words hold them).
inline bool SameColours(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if ((a.pixels[i] & 0xFFFFFFu) != (b.pixels[i] & 0xFFFFFFu)) {
            return false;
        }
    }
    return true;
}

}  // namespace quorv
