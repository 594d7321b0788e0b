#pragma once
// An opaque test image in which every pixel differs from its neighbours, so a shown or captured copy
// can be checked pixel for pixel.

#include <cstddef>
#include <cstdint>

#include "capture/image/image_buffer.h"

namespace quorv::testing {

inline Utils::ImageBuffer PatternImage(int width, int height) {
    Utils::ImageBuffer image;
    image.width = width;
    image.height = height;
    image.stride = width * 4;
    image.pixels.resize(static_cast<std::size_t>(image.stride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>(y) * image.stride + x * 4];
            p[0] = static_cast<std::uint8_t>(x * 3);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x + y) * 7);
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace quorv::testing
