// The contracts of the image codecs. The reference decoder is libpng: in the Windows build these
// tests check the system's codecs against it.

#include "capture/image/image_codecs.h"

#include <gtest/gtest.h>


#include "capture/image/encode_input_check.h"
#include "capture/image/libpng_codec.h"
#include "capture/synthetic_page.h"

namespace quorv {
namespace {

// An image whose colours vary per pixel: opaque, or with every `translucentEvery`-th pixel at a random
// alpha (its colours premultiplied, so at most that alpha).
PixelImage Pattern(std::int32_t width, std::int32_t height, int translucentEvery = 0) {
    PixelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    testing::PageRandom random(42);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t word = 0xFF000000u | ((std::uint32_t(x ^ y) << 16) & 0xFF0000u) |
                                 ((std::uint32_t(y * 13) << 8) & 0xFF00u) | (std::uint32_t(x * 7 + y) & 0xFFu);
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            if (translucentEvery > 0 && at % translucentEvery == 0) {
                const std::uint32_t a = random.Next() & 0xFFu;
                word = PremultipliedPixel((word & 0xFFFFFFu) | a << 24);
            }
            image.pixels[at] = word;
        }
    }
    return image;
}

// Every pixel opaque, with the source's straight colours.
void ExpectOpaqueCopy(const PixelImage& decoded, const PixelImage& source) {
    ASSERT_TRUE(decoded.IsValid());
    ASSERT_EQ(decoded.width, source.width);
    ASSERT_EQ(decoded.height, source.height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i)
        ASSERT_EQ(decoded.pixels[i], StraightPixel(source.pixels[i]) | 0xFF000000u) << "pixel " << i;
}

// Colour type and bit depth of a PNG's header.
std::pair<int, int> ColourTypeAndDepth(const std::vector<std::uint8_t>& png) {
    if (png.size() < 26)
        return {-1, -1};
    return {png[25], png[24]};
}

// The files the program saves: opaque RGB with straight colours, for opaque and translucent images of
// odd and even widths (rows of opaque and of translucent pixels alternate where every 7th is translucent).
TEST(EncodePng, WritesOpaqueRgbWithStraightColours) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        int translucentEvery;
    };
    for (const Case& c : {Case{37, 23, 0}, Case{37, 23, 7}, Case{1, 5, 2}, Case{64, 2, 1}, Case{3, 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " every " << c.translucentEvery);
        const PixelImage image = Pattern(c.width, c.height, c.translucentEvery);
        const std::vector<std::uint8_t> png = Utils::EncodePng(image, NoErrorReports());
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(ColourTypeAndDepth(png), std::make_pair(2, 8));  // RGB, 8 bits per channel
        ExpectOpaqueCopy(LibPng::DecodePremultiplied(png.data(), png.size()), image);
    }
}

TEST(EncodePng, RefusesBadInputInOrder) {
    struct Case {
        const char* name;
        PixelImage image;
        EncodeInputCheck check;
    };
    PixelImage shortByOne = Pattern(8, 8);
    shortByOne.pixels.pop_back();
    PixelImage longByOne = Pattern(8, 8);
    longByOne.pixels.push_back(0xFF000000u);
    const Case cases[] = {
        {"zero width", PixelImage{0, 1, {1}}, EncodeInputCheck::BadShape},
        {"zero height", PixelImage{1, 0, {1}}, EncodeInputCheck::BadShape},
        {"negative", PixelImage{-1, -1, {1}}, EncodeInputCheck::BadShape},
        // Refused before anything is allocated, although the pixels are short as well.
        {"width 0x20000000", PixelImage{0x20000000, 1, {1}}, EncodeInputCheck::BadShape},
        {"no pixels", PixelImage{1, 1, {}}, EncodeInputCheck::BadShape},
        {"one pixel too many", longByOne, EncodeInputCheck::BadShape},
        {"one pixel short", shortByOne, EncodeInputCheck::PixelsTooShort},
        {"fine", Pattern(3, 3), EncodeInputCheck::Ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckEncodeInput(c.image), c.check) << c.name;
        EXPECT_EQ(Utils::EncodePng(c.image, NoErrorReports()).empty(), c.check != EncodeInputCheck::Ok) << c.name;
    }
}

TEST(DecodeImage, GivesPremultipliedWords) {
    const PixelImage source{3, 1, {0x80402010u, 0xFF0000FFu, 0x00000000u}};
    const std::vector<std::uint8_t> png = EncodePixelImagePng(source);
    ASSERT_FALSE(png.empty());
    const std::optional<PixelImage> decoded = Utils::DecodeImage(png, NoErrorReports());
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->IsValid());
    ASSERT_EQ(decoded->width, 3);
    // 0x80402010 stored straight (about B 0x20, G 0x40, R 0x80 at alpha 0x80) comes back multiplied out.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(int(decoded->pixels[0] >> (8 * k) & 0xFF), int(source.pixels[0] >> (8 * k) & 0xFF), 1) << k;
    EXPECT_EQ(decoded->pixels[0] >> 24, 0x80u);
    EXPECT_EQ(decoded->pixels[1], 0xFF0000FFu);
    EXPECT_EQ(decoded->pixels[2], 0u);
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
    const PixelImage image = Pattern(40, 30);
    const std::vector<std::uint8_t> png = LibPng::EncodeOpaque(image);
    ASSERT_FALSE(png.empty());
    const std::optional<PixelImage> decoded = Utils::DecodeImage(png, NoErrorReports());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, image.width);
    EXPECT_EQ(decoded->pixels, image.pixels);
    const PixelImage pixels = DecodePixelImage(png.data(), png.size());
    ASSERT_TRUE(pixels.IsValid());
    EXPECT_EQ(pixels.pixels, image.pixels);
}

}  // namespace
}  // namespace quorv
