#include "lumo/platform/texture_pixels.h"

#include <algorithm>

namespace lumo {

void flipRows(std::vector<std::uint32_t>& pixels, int width, int height) {
    if (width < 1 || height < 2 || pixels.size() < std::size_t(width) * std::size_t(height))
        return;
    const std::size_t stride = std::size_t(width);
    for (int i = 0; i < height / 2; ++i) {
        auto top = pixels.begin() + std::ptrdiff_t(std::size_t(i) * stride);
        auto bottom = pixels.begin() + std::ptrdiff_t(std::size_t(height - 1 - i) * stride);
        std::swap_ranges(top, top + std::ptrdiff_t(stride), bottom);
    }
}

std::uint32_t premultiplyPixel(std::uint32_t straightArgb) {
    const std::uint32_t a = straightArgb >> 24;
    auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    const std::uint32_t r = channel((straightArgb >> 16) & 0xFF);
    const std::uint32_t g = channel((straightArgb >> 8) & 0xFF);
    const std::uint32_t b = channel(straightArgb & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

bool pixelsPremultiplied(const std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a)
            return false;
    }
    return true;
}

}  // namespace lumo
