#include "capture/image/dib_rows.h"

#include <cstring>

namespace quorv {
namespace {

void MakeOpaque(std::uint8_t* row, std::size_t bytes) {
    for (std::size_t i = 3; i < bytes; i += 4)
        row[i] = 255;
}

}  // namespace

void WriteOpaqueDibRows(const PixelImage& image, std::uint8_t* out) {
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t stride = width * 4;
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* row = out + static_cast<std::size_t>(image.height - 1 - y) * stride;
        // The words' bytes are B, G, R, A already; only translucent pixels need their colours divided.
        std::memcpy(row, in, stride);
        for (std::size_t x = 0; x < width; ++x) {
            if ((in[x] >> 24) != 255) {
                const std::uint32_t straight = StraightPixel(in[x]);
                std::memcpy(row + x * 4, &straight, 4);
            }
        }
        MakeOpaque(row, stride);
    }
}

void WriteOpaqueDibRows(const Utils::ImageBuffer& image, std::uint8_t* out) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(image.height - 1 - y) * stride;
        std::memcpy(row, image.pixels.data() + static_cast<std::size_t>(y) * stride, stride);
        MakeOpaque(row, stride);
    }
}

}  // namespace quorv
