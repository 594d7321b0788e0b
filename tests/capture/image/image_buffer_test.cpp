#include "capture/image/image_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorv {
namespace {

PixelImage TwoByThree() {
    return PixelImage{2, 3, {1, 2, 3, 4, 5, 6}};
}

TEST(PixelImage, IsValid) {
    struct Case {
        PixelImage image;
        bool valid;
    };
    const Case cases[] = {
        {TwoByThree(), true},
        {PixelImage{2, 3, {1, 2, 3, 4, 5}}, false},
        {PixelImage{0, 3, {}}, false},
        {PixelImage{2, 0, {}}, false},
        {PixelImage{-2, -3, {1, 2, 3, 4, 5, 6}}, false},
        // 65536 * 65536 is 0 in 32 bits.
        {PixelImage{65536, 65536, {}}, false},
        {PixelImage{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.image.IsValid(), c.valid) << c.image.width << "x" << c.image.height;
}

TEST(PixelImage, AtGivesZeroOutside) {
    const PixelImage image = TwoByThree();
    EXPECT_EQ(image.At(0, 0), 1u);
    EXPECT_EQ(image.At(1, 2), 6u);
    EXPECT_EQ(image.At(1, 1), 4u);
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}, {INT32_MIN, 0}, {0, INT32_MAX}})
        EXPECT_EQ(image.At(x, y), 0u) << x << "," << y;
    EXPECT_EQ((PixelImage{2, 3, {1, 2, 3}}).At(0, 0), 0u);
}

TEST(PixelImage, StraightPixelDividesTheColoursByAlpha) {
    struct Case {
        std::uint32_t premultiplied;
        std::uint32_t straight;
    };
    const Case cases[] = {
        {0xFF123456u, 0xFF123456u},                              // opaque: unchanged
        {0x00000000u, 0x00000000u}, {0x00FFFFFFu, 0x00000000u},  // no alpha keeps no colour
        {0x80808080u, 0x80FFFFFFu}, {0x80400000u, 0x80800000u},
        {0x40200010u, 0x40800040u},  // rounded to the nearest: 16 * 255 / 64 = 63.75
        {0x10FF0000u, 0x10FF0000u},  // a colour above its alpha stays at 255
    };
    for (const Case& c : cases)
        EXPECT_EQ(StraightPixel(c.premultiplied), c.straight) << std::hex << c.premultiplied;
}

TEST(PixelImage, PremultipliedPixelRoundsAndKeepsOpaqueWords) {
    struct Case {
        std::uint32_t straight;
        std::uint32_t premultiplied;
    };
    const Case cases[] = {
        {0xFF123456u, 0xFF123456u},                              // opaque: unchanged
        {0x00FFFFFFu, 0x00000000u},                              // no alpha keeps no colour
        {0x80FFFFFFu, 0x80808080u}, {0x80800000u, 0x80400000u},  // 255 * 128 / 255, 128 * 128 / 255 = 64.25
        {0x40300000u, 0x400C0000u},                              // 48 * 64 / 255 = 12.05
        {0x01FF0000u, 0x01010000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PremultipliedPixel(c.straight), c.premultiplied) << std::hex << c.straight;
}

// Words converted where they lie and into another buffer agree with the single-pixel conversions, and a
// straight word multiplied out and divided again keeps its alpha and comes back within one step.
TEST(PixelImage, WordConversionsAgreeWithThePixelOnes) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t a : {0u, 1u, 2u, 64u, 127u, 128u, 254u, 255u})
        for (std::uint32_t c : {0u, 1u, 100u, 200u, 255u})
            words.push_back(a << 24 | c << 16 | (255 - c) << 8 | (c / 2));
    std::vector<std::uint32_t> premultiplied = words;
    PremultiplyWords(premultiplied.data(), premultiplied.size());
    std::vector<std::uint32_t> straight(words.size());
    WriteStraightWords(premultiplied.data(), premultiplied.size(), straight.data());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(premultiplied[i], PremultipliedPixel(words[i])) << i;
        EXPECT_EQ(straight[i], StraightPixel(premultiplied[i])) << i;
        const std::uint32_t a = words[i] >> 24;
        ASSERT_EQ(straight[i] >> 24, a) << i;
        for (int k = 0; k < 3 && a >= 128; ++k)
            EXPECT_NEAR(int(straight[i] >> (8 * k) & 0xFF), int(words[i] >> (8 * k) & 0xFF), 1) << i << " byte " << k;
    }
    // In place, as the decoders use it.
    std::vector<std::uint32_t> inPlace = premultiplied;
    WriteStraightWords(inPlace.data(), inPlace.size(), inPlace.data());
    EXPECT_EQ(inPlace, straight);
}

TEST(PixelImage, AllOpaqueLooksAtEveryWord) {
    std::vector<std::uint32_t> words(37, 0xFF000000u);
    EXPECT_TRUE(AllOpaque(words.data(), words.size()));
    EXPECT_TRUE(AllOpaque(words.data(), 0));
    for (std::size_t at : {std::size_t{0}, std::size_t{17}, std::size_t{36}}) {
        std::vector<std::uint32_t> one = words;
        one[at] = 0xFEFFFFFFu;
        EXPECT_FALSE(AllOpaque(one.data(), one.size())) << at;
    }
}

}  // namespace
}  // namespace quorv
