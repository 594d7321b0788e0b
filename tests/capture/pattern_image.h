#pragma once
// An opaque test image in which every pixel differs from its neighbours, so a shown or captured copy
// can be checked pixel for pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv::testing {

inline PixelImage PatternImage(int width, int height) {
    PixelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t blue = static_cast<std::uint8_t>(x * 3);
            const std::uint32_t green = static_cast<std::uint8_t>(y * 5);
            const std::uint32_t red = static_cast<std::uint8_t>((x + y) * 7);
            image.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
    }
    return image;
}

}  // namespace quorv::testing
