#include "lumo/platform/png_decode.h"

#include <cstring>

#include <png.h>

namespace lumo::detail {

namespace {
constexpr int kMaxSide = 16384;
}

bool looksLikePng(const void* data, std::size_t length) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && length >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool decodePngToArgb(const void* data, std::size_t length, std::uint64_t maxPixels, std::vector<std::uint32_t>& pixels,
                     int& width, int& height) {
    if (!looksLikePng(data, length))
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length))
        return false;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        std::uint64_t{image.width} * image.height > maxPixels) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // B, G, R, A in memory: one little-endian 0xAARRGGBB word a pixel
    std::vector<std::uint32_t> out(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    for (std::uint32_t& p : out) {
        const std::uint32_t a = p >> 24;
        if (a == 255)
            continue;
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (pm((p >> 16) & 0xFF) << 16) | (pm((p >> 8) & 0xFF) << 8) | pm(p & 0xFF);
    }
    pixels = std::move(out);
    width = int(image.width);
    height = int(image.height);
    return true;
}

}  // namespace lumo::detail
