#include "capture/ocr/ocr_bitmap.h"

namespace quorv {

namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::uint32_t OcrBitmapRowBytes(std::int32_t width) {
    return ((static_cast<std::uint32_t>(width) * 24 + 31) / 32) * 4;
}

std::vector<std::uint8_t> BuildOcrBitmap(const PixelImage& image) {
    if (!image.IsValid())
        return {};
    const std::uint64_t rowBytes = OcrBitmapRowBytes(image.width);
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(image.height);
    if (imageBytes + kOcrBitmapHeaderBytes > 0xFFFFFFFFull)
        return {};
    std::vector<std::uint8_t> bmp(kOcrBitmapHeaderBytes + imageBytes, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    Put32(bmp, 10, static_cast<std::uint32_t>(kOcrBitmapHeaderBytes));
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<std::uint32_t>(image.width));
    Put32(bmp, 22, static_cast<std::uint32_t>(-image.height));  // negative: rows top-down
    Put16(bmp, 26, 1);
    Put16(bmp, 28, 24);
    Put32(bmp, 30, 0);  // uncompressed
    Put32(bmp, 34, static_cast<std::uint32_t>(imageBytes));
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint32_t* source =
            image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        std::uint8_t* target = bmp.data() + kOcrBitmapHeaderBytes + static_cast<std::size_t>(y) * rowBytes;
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::uint32_t straight = StraightPixel(source[x]);
            target[x * 3] = static_cast<std::uint8_t>(straight);
            target[x * 3 + 1] = static_cast<std::uint8_t>(straight >> 8);
            target[x * 3 + 2] = static_cast<std::uint8_t>(straight >> 16);
        }
    }
    return bmp;
}

}  // namespace quorv
