// The contracts of the image codecs. The reference decoder is libpng: in the Windows build these
// tests check the system's codecs against it.

#include "capture/image/image_codecs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "capture/image/encode_input_check.h"
#include "capture/image/libpng_codec.h"
#include "capture/synthetic_page.h"

namespace quorv {
namespace {

// An image whose colours vary per pixel and whose fourth bytes are random.
Utils::ImageBuffer Pattern(std::int32_t width, std::int32_t height, std::int32_t extraStride = 0) {
    Utils::ImageBuffer image;
    image.width = width;
    image.height = height;
    image.stride = width * 4 + extraStride;
    image.pixels.assign(static_cast<std::size_t>(image.stride) * height, 0xCD);
    testing::PageRandom random(42);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = static_cast<std::uint8_t>(random.Next());
        }
    }
    return image;
}

// Same B, G, R bytes per pixel and alpha 255 everywhere.
void ExpectOpaqueCopy(const Utils::ImageBuffer& decoded, const Utils::ImageBuffer& source) {
    ASSERT_EQ(decoded.width, source.width);
    ASSERT_EQ(decoded.height, source.height);
    ASSERT_EQ(decoded.stride, decoded.width * 4);
    for (std::int32_t y = 0; y < source.height; ++y) {
        for (std::int32_t x = 0; x < source.width; ++x) {
            const std::uint8_t* s = source.pixels.data() + static_cast<std::size_t>(y) * source.stride + x * 4;
            const std::uint8_t* d = decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.stride + x * 4;
            ASSERT_TRUE(d[0] == s[0] && d[1] == s[1] && d[2] == s[2] && d[3] == 255) << x << "," << y;
        }
    }
}

// Colour type and bit depth of a PNG's header.
std::pair<int, int> ColourTypeAndDepth(const std::vector<std::uint8_t>& png) {
    if (png.size() < 26)
        return {-1, -1};
    return {png[25], png[24]};
}

TEST(EncodePng, WritesOpaqueRgbAndDropsTheFourthByte) {
    const Utils::ImageBuffer image = Pattern(37, 23);
    const std::vector<std::uint8_t> png = Utils::EncodePng(image, NoErrorReports());
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(ColourTypeAndDepth(png), std::make_pair(2, 8));  // RGB, 8 bits per channel
    const std::optional<Utils::ImageBuffer> decoded = LibPng::DecodeStraight(png.data(), png.size());
    ASSERT_TRUE(decoded);
    ExpectOpaqueCopy(*decoded, image);
}

TEST(EncodePng, ReadsRowsAtTheirStride) {
    const Utils::ImageBuffer packed = Pattern(31, 17);
    Utils::ImageBuffer wide = Pattern(31, 17, 20);
    const std::vector<std::uint8_t> png = Utils::EncodePng(wide, NoErrorReports());
    ASSERT_FALSE(png.empty());
    const std::optional<Utils::ImageBuffer> decoded = LibPng::DecodeStraight(png.data(), png.size());
    ASSERT_TRUE(decoded);
    ExpectOpaqueCopy(*decoded, packed);
    // The last row needs only its own pixels, not a whole stride.
    wide.pixels.resize(wide.pixels.size() - 20);
    EXPECT_EQ(CheckEncodeInput(wide), EncodeInputCheck::PixelsTooShort);
}

TEST(EncodePng, RefusesBadInputInOrder) {
    struct Case {
        const char* name;
        Utils::ImageBuffer image;
        EncodeInputCheck check;
    };
    Utils::ImageBuffer shortByOne = Pattern(8, 8);
    shortByOne.pixels.pop_back();
    Utils::ImageBuffer narrowStride = Pattern(8, 8);
    narrowStride.stride = 31;
    const Case cases[] = {
        {"zero width", Utils::ImageBuffer{{1, 2, 3, 4}, 0, 1, 4}, EncodeInputCheck::BadShape},
        {"zero height", Utils::ImageBuffer{{1, 2, 3, 4}, 1, 0, 4}, EncodeInputCheck::BadShape},
        {"negative", Utils::ImageBuffer{{1, 2, 3, 4}, -1, -1, 4}, EncodeInputCheck::BadShape},
        // Refused before anything is allocated, although the row bytes are short as well.
        {"width 0x20000000", Utils::ImageBuffer{{1, 2, 3, 4}, 0x20000000, 1, 0x7FFFFFFF}, EncodeInputCheck::BadShape},
        {"stride below width * 4", narrowStride, EncodeInputCheck::BadShape},
        {"no pixels", Utils::ImageBuffer{{}, 1, 1, 4}, EncodeInputCheck::BadShape},
        {"one byte short", shortByOne, EncodeInputCheck::PixelsTooShort},
        {"fine", Pattern(3, 3), EncodeInputCheck::Ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckEncodeInput(c.image), c.check) << c.name;
        EXPECT_EQ(Utils::EncodePng(c.image, NoErrorReports()).empty(), c.check != EncodeInputCheck::Ok) << c.name;
    }
}

TEST(DecodeImage, GivesStraightAlpha) {
    PixelImage source{3, 1, {0x80402010u, 0xFF0000FFu, 0x00000000u}};
    const std::vector<std::uint8_t> png = EncodePixelImagePng(source);
    ASSERT_FALSE(png.empty());
    const std::optional<Utils::ImageBuffer> decoded = Utils::DecodeImage(png, NoErrorReports());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 3);
    ASSERT_EQ(decoded->stride, 12);
    // 0x80402010 premultiplied is B 0x10, G 0x20, R 0x40 at alpha 0x80: straight about twice that.
    const std::uint8_t* p = decoded->pixels.data();
    EXPECT_NEAR(p[0], 0x20, 1);
    EXPECT_NEAR(p[1], 0x40, 1);
    EXPECT_NEAR(p[2], 0x80, 1);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(std::vector<std::uint8_t>(p + 4, p + 8), (std::vector<std::uint8_t>{0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(p[11], 0);
}

TEST(PixelImageCodec, KeepsAlphaPremultipliedThroughARoundTrip) {
    PixelImage source{
        4, 2, {0x80402010u, 0xFF123456u, 0x00000000u, 0x01010101u, 0x7F7F0000u, 0xFFFFFFFFu, 0xC0C0C0C0u, 0x40000040u}};
    const std::vector<std::uint8_t> png = EncodePixelImagePng(source);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(ColourTypeAndDepth(png), std::make_pair(6, 8));  // RGBA
    const PixelImage decoded = DecodePixelImage(png.data(), png.size());
    ASSERT_TRUE(decoded.IsValid());
    ASSERT_EQ(decoded.width, 4);
    ASSERT_EQ(decoded.height, 2);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            const int want = (source.pixels[i] >> (8 * k)) & 0xFF;
            const int got = (decoded.pixels[i] >> (8 * k)) & 0xFF;
            EXPECT_NEAR(got, want, k == 3 ? 0 : 1) << "pixel " << i << " byte " << k;
        }
        EXPECT_LE(decoded.pixels[i] & 0xFF, decoded.pixels[i] >> 24) << i;
    }
    EXPECT_EQ(decoded.pixels[0], 0x80402010u);
}

TEST(PixelImageCodec, AgreesWithLibPngInBothDirections) {
    const PixelImage source{3, 2, {0x80402010u, 0xFF123456u, 0x00000000u, 0x40000040u, 0xC0C0C0C0u, 0x7F7F0000u}};
    const auto expectClose = [&](const PixelImage& decoded, const char* how) {
        ASSERT_TRUE(decoded.IsValid()) << how;
        ASSERT_EQ(decoded.pixels.size(), source.pixels.size()) << how;
        for (std::size_t i = 0; i < source.pixels.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR((decoded.pixels[i] >> (8 * k)) & 0xFF, (source.pixels[i] >> (8 * k)) & 0xFF, k == 3 ? 0 : 1)
                    << how << " pixel " << i << " byte " << k;
            }
        }
    };
    const std::vector<std::uint8_t> ours = EncodePixelImagePng(source);
    expectClose(LibPng::DecodePremultiplied(ours.data(), ours.size()), "encoded here, read by libpng");
    const std::vector<std::uint8_t> reference = LibPng::EncodeWithAlpha(source);
    expectClose(DecodePixelImage(reference.data(), reference.size()), "written by libpng, decoded here");
}

TEST(PixelImageCodec, RefusesInvalidImages) {
    EXPECT_TRUE(EncodePixelImagePng(PixelImage{}).empty());
    EXPECT_TRUE(EncodePixelImagePng(PixelImage{2, 2, {1, 2, 3}}).empty());
    const std::vector<std::uint8_t> png = Utils::EncodePng(Pattern(4, 4), NoErrorReports());
    EXPECT_FALSE(DecodePixelImage(nullptr, png.size()).IsValid());
    EXPECT_FALSE(DecodePixelImage(png.data(), 0).IsValid());
}

TEST(ImageDecoders, RejectBytesThatAreNoImage) {
    const std::vector<std::uint8_t> png = Utils::EncodePng(Pattern(64, 48), NoErrorReports());
    ASSERT_GT(png.size(), 100u);
    std::vector<std::uint8_t> noise(4096);
    testing::PageRandom random(9);
    for (std::uint8_t& b : noise)
        b = static_cast<std::uint8_t>(random.Next());
    std::vector<std::uint8_t> signatureThenNoise(png.begin(), png.begin() + 8);
    signatureThenNoise.insert(signatureThenNoise.end(), noise.begin(), noise.end());
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        noise,
        signatureThenNoise,
        std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),
        std::vector<std::uint8_t>(png.begin(), png.begin() + 40),
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_FALSE(Utils::DecodeImage(inputs[i], NoErrorReports())) << i;
        EXPECT_FALSE(DecodePixelImage(inputs[i].data(), inputs[i].size()).IsValid()) << i;
    }
}

TEST(ImageDecoders, DecodeWhatEncodePngWrote) {
    const Utils::ImageBuffer image = Pattern(40, 30);
    const std::vector<std::uint8_t> png = LibPng::EncodeOpaque(image);
    ASSERT_FALSE(png.empty());
    const std::optional<Utils::ImageBuffer> decoded = Utils::DecodeImage(png, NoErrorReports());
    ASSERT_TRUE(decoded);
    ExpectOpaqueCopy(*decoded, image);
    const PixelImage pixels = DecodePixelImage(png.data(), png.size());
    ASSERT_TRUE(pixels.IsValid());
    EXPECT_EQ(std::memcmp(pixels.pixels.data(), decoded->pixels.data(), decoded->pixels.size()), 0);
}

}  // namespace
}  // namespace quorv
