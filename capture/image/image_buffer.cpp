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

std::uint32_t PremultipliedPixel(std::uint32_t straight) {
    const std::uint32_t a = straight >> 24;
    if (a == 255)
        return straight;
    std::uint32_t premultiplied = a << 24;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t c = (straight >> (8 * k)) & 0xFFu;
        premultiplied |= ((c * a + 127) / 255) << (8 * k);
    }
    return premultiplied;
}

void WriteStraightWords(const std::uint32_t* in, std::size_t count, std::uint32_t* out) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = (in[i] >> 24) == 255 ? in[i] : StraightPixel(in[i]);
}

void PremultiplyWords(std::uint32_t* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if ((words[i] >> 24) != 255)
            words[i] = PremultipliedPixel(words[i]);
    }
}

bool AllOpaque(const std::uint32_t* words, std::size_t count) {
    std::uint32_t all = 0xFF000000u;
    for (std::size_t i = 0; i < count; ++i)
        all &= words[i];
    return all == 0xFF000000u;
}

}  // namespace quorv
