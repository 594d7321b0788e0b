#include "capture/image/libpng_codec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace quorv {
namespace {

struct PngLayout {
    std::uint32_t width;
    std::uint32_t height;
    int colourType;
    int bitDepth;
    int interlace;
};

void AppendToVector(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Writes rows of raw sample bytes in the file's own layout; no C++ object lives in this frame.
bool WriteRaw(png_structp png, png_infop info, const PngLayout* layout, std::vector<std::uint8_t>* out, png_bytepp rows,
              const png_color* palette, int paletteSize, const png_byte* alphaOfPalette) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendToVector, nullptr);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colourType, layout->interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr)
        png_set_PLTE(png, info, palette, paletteSize);
    if (alphaOfPalette != nullptr)
        png_set_tRNS(png, info, alphaOfPalette, paletteSize, nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// A PNG with the given header whose raw rows are `raw` (rowBytes each).
std::vector<std::uint8_t> MakePng(const PngLayout& layout, std::vector<std::uint8_t> raw, std::size_t rowBytes,
                                  const std::vector<png_color>& palette = {},
                                  const std::vector<png_byte>& alphaOfPalette = {}) {
    std::vector<png_bytep> rows;
    for (std::uint32_t y = 0; y < layout.height; ++y)
        rows.push_back(raw.data() + y * rowBytes);
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok =
        WriteRaw(png, info, &layout, &out, rows.data(), palette.empty() ? nullptr : palette.data(),
                 static_cast<int>(palette.size()), alphaOfPalette.empty() ? nullptr : alphaOfPalette.data());
    png_destroy_write_struct(&png, &info);
    return ok ? out : std::vector<std::uint8_t>{};
}

// The words' B, G, R, A bytes.
std::vector<std::uint8_t> Bgra(const PixelImage& image) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixels.data());
    return {bytes, bytes + image.pixels.size() * 4};
}

// Every layout comes out as premultiplied B, G, R, A words.
TEST(LibPngDecode, ConvertsEveryLayoutToBgra) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        std::vector<std::uint8_t> bgra;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    const Case cases[] = {
        {"grey 8",
         MakePng({2, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE}, {0x10, 0xF0}, 2),
         {0x10, 0x10, 0x10, 255, 0xF0, 0xF0, 0xF0, 255}},
        {"grey 1",
         MakePng({2, 1, PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE}, {0x40}, 1),
         {0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey alpha",  // 0x30 * 0x80 / 255 = 24.1
         MakePng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE}, {0x30, 0x80}, 2),
         {24, 24, 24, 0x80}},
        {"rgb 16",
         MakePng({1, 1, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE}, {0x12, 0x00, 0x34, 0x00, 0x56, 0x00}, 6),
         {0x56, 0x34, 0x12, 255}},
        {"palette",
         MakePng({2, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE}, {1, 0}, 2, palette),
         {255, 0, 0, 255, 0, 0, 255, 255}},
        {"palette with alpha",
         MakePng({2, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE}, {1, 0}, 2, palette, {40, 255}),
         {255, 0, 0, 255, 0, 0, 40, 40}},
        {"rgba",  // 0x40, 0x80, 0xC0 at alpha 0x80: 32.1, 64.3, 96.4
         MakePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE}, {0x40, 0x80, 0xC0, 0x80}, 4),
         {0x60, 0x40, 0x20, 0x80}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.empty()) << c.name;
        const PixelImage image = LibPng::DecodePremultiplied(c.png.data(), c.png.size());
        ASSERT_TRUE(image.IsValid()) << c.name;
        EXPECT_EQ(Bgra(image), c.bgra) << c.name;
    }
}

TEST(LibPngDecode, ReadsInterlacedImages) {
    const std::uint32_t width = 13;
    const std::uint32_t height = 11;
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            raw.insert(raw.end(), {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7),
                                   static_cast<std::uint8_t>(x + y)});
    const std::vector<std::uint8_t> interlaced =
        MakePng({width, height, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7}, raw, width * 3);
    const std::vector<std::uint8_t> plain =
        MakePng({width, height, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE}, raw, width * 3);
    const PixelImage a = LibPng::DecodePremultiplied(interlaced.data(), interlaced.size());
    const PixelImage b = LibPng::DecodePremultiplied(plain.data(), plain.size());
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(LibPngDecode, RefusesSizesAboveTheLimits) {
    const std::vector<std::uint8_t> png =
        MakePng({4, 4, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE}, std::vector<std::uint8_t>(16), 4);
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(LibPng::DecodePremultiplied(png.data(), png.size(), 16).IsValid());
    EXPECT_FALSE(LibPng::DecodePremultiplied(png.data(), png.size(), 15).IsValid());

    // The same file with a header claiming 30000 x 30000 pixels (check sum fixed): deflate cannot
    // pack 900 million bytes into this file, so it is refused before the pixels are allocated.
    std::vector<std::uint8_t> claimed = png;
    for (int i : {16, 20}) {
        claimed[i] = 0;
        claimed[i + 1] = 0;
        claimed[i + 2] = 30000 >> 8;
        claimed[i + 3] = 30000 & 0xFF;
    }
    const uLong crc = crc32(0, claimed.data() + 12, 17);
    for (int k = 0; k < 4; ++k)
        claimed[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    EXPECT_FALSE(LibPng::DecodePremultiplied(claimed.data(), claimed.size()).IsValid());
}

TEST(LibPngEncode, WidePixelImageRoundTrip) {
    PixelImage image{300, 2, std::vector<std::uint32_t>(600)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
    const std::vector<std::uint8_t> png = LibPng::EncodeWithAlpha(image);
    const PixelImage back = LibPng::DecodePremultiplied(png.data(), png.size());
    EXPECT_EQ(back.pixels, image.pixels);
}

}  // namespace
}  // namespace quorv
