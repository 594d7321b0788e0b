#include "capture/image/image_buffer.h"

#include <gtest/gtest.h>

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

TEST(PixelImage, StraightBgraImageKeepsEveryOpaquePixelAndItsPlace) {
    const PixelImage image{2, 3, {0xFF010203u, 0xFF040506u, 0xFF070809u, 0x80404040u, 0, 0xFFFFFFFFu}};
    const Utils::ImageBuffer bytes = StraightBgraImage(image);
    EXPECT_EQ(bytes.width, 2);
    EXPECT_EQ(bytes.height, 3);
    EXPECT_EQ(bytes.stride, 8);
    const std::vector<std::uint8_t> expected = {3,   2,   1,   255, 6, 5, 4, 255, 9,   8,   7,   255,
                                                128, 128, 128, 128, 0, 0, 0, 0,   255, 255, 255, 255};
    EXPECT_EQ(bytes.pixels, expected);
    EXPECT_TRUE(StraightBgraImage(PixelImage{2, 3, {1, 2}}).pixels.empty()) << "an invalid image";
}

}  // namespace
}  // namespace quorv
