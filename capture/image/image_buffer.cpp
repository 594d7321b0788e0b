#include "capture/image/image_buffer.h"

#include <algorithm>

namespace quorv {

bool PixelImage::IsValid() const {
    if (width <= 0 || height <= 0)
        return false;
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) == pixels.size();
}

std::uint32_t PixelImage::At(std::int32_t x, std::int32_t y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

std::uint32_t StraightPixel(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    if (a == 255)
        return premultiplied;
    if (a == 0)
        return 0;
    std::uint32_t straight = a << 24;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t c = (premultiplied >> (8 * k)) & 0xFFu;
        straight |= std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << (8 * k);
    }
    return straight;
}

Utils::ImageBuffer StraightBgraImage(const PixelImage& image) {
    if (!image.IsValid())
        return {};
    Utils::ImageBuffer bytes;
    bytes.width = image.width;
    bytes.height = image.height;
    bytes.stride = image.width * 4;
    bytes.pixels.resize(image.pixels.size() * 4);
    std::uint8_t* out = bytes.pixels.data();
    for (const std::uint32_t word : image.pixels) {
        const std::uint32_t straight = StraightPixel(word);
        out[0] = static_cast<std::uint8_t>(straight);
        out[1] = static_cast<std::uint8_t>(straight >> 8);
        out[2] = static_cast<std::uint8_t>(straight >> 16);
        out[3] = static_cast<std::uint8_t>(straight >> 24);
        out += 4;
    }
    return bytes;
}

}  // namespace quorv
