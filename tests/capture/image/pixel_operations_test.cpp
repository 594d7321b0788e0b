#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "capture/image/image_buffer.h"
#include "capture/synthetic_page.h"

namespace quorv {
namespace {

PixelImage RandomImage(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    PixelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    testing::PageRandom random(seed);
    for (std::uint32_t& word : image.pixels) {
        // Premultiplied: every colour at or below alpha.
        const std::uint32_t a = random.Next() % 256;
        word = a << 24;
        for (int k = 0; k < 3; ++k)
            word |= (a == 0 ? 0 : random.Next() % (a + 1)) << (8 * k);
    }
    return image;
}

std::uint32_t Byte(std::uint32_t word, int k) {
    return (word >> (8 * k)) & 0xFFu;
}

// The blur as defined, summing every window: horizontal over all rows, then vertical.
PixelImage ReferenceBlur(const PixelImage& image, std::int32_t radius) {
    const std::int64_t r = std::min<std::int64_t>(radius, std::max(image.width, image.height));
    const std::uint64_t d = 2 * r + 1;
    PixelImage horizontal = image;
    PixelImage out = image;
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            std::uint32_t word = 0;
            for (int k = 0; k < 4; ++k) {
                std::uint64_t sum = 0;
                for (std::int64_t i = -r; i <= r; ++i)
                    sum += Byte(
                        image.At(static_cast<std::int32_t>(std::clamp<std::int64_t>(x + i, 0, image.width - 1)), y), k);
                word |= static_cast<std::uint32_t>((sum + r) / d) << (8 * k);
            }
            horizontal.pixels[static_cast<std::size_t>(y) * image.width + x] = word;
        }
    }
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            std::uint32_t word = 0;
            for (int k = 0; k < 4; ++k) {
                std::uint64_t sum = 0;
                for (std::int64_t i = -r; i <= r; ++i)
                    sum += Byte(horizontal.At(
                                    x, static_cast<std::int32_t>(std::clamp<std::int64_t>(y + i, 0, image.height - 1))),
                                k);
                word |= static_cast<std::uint32_t>((sum + r) / d) << (8 * k);
            }
            out.pixels[static_cast<std::size_t>(y) * image.width + x] = word;
        }
    }
    return out;
}

TEST(Pixelate, SplitsTheAreaIntoBlocksFromTheCorner) {
    const PixelImage source = RandomImage(10, 10, 1);
    PixelImage image = source;
    ASSERT_TRUE(image.Pixelate(10, 10, 4));
    const std::int32_t starts[] = {0, 4, 8};
    const std::int32_t sizes[] = {4, 4, 2};
    for (int by = 0; by < 3; ++by) {
        for (int bx = 0; bx < 3; ++bx) {
            std::uint32_t expected = 0;
            const std::uint64_t n = static_cast<std::uint64_t>(sizes[bx]) * sizes[by];
            for (int k = 0; k < 4; ++k) {
                std::uint64_t sum = 0;
                for (std::int32_t y = starts[by]; y < starts[by] + sizes[by]; ++y)
                    for (std::int32_t x = starts[bx]; x < starts[bx] + sizes[bx]; ++x)
                        sum += Byte(source.At(x, y), k);
                expected |= static_cast<std::uint32_t>((sum + n / 2) / n) << (8 * k);
            }
            for (std::int32_t y = starts[by]; y < starts[by] + sizes[by]; ++y)
                for (std::int32_t x = starts[bx]; x < starts[bx] + sizes[bx]; ++x)
                    ASSERT_EQ(image.At(x, y), expected) << bx << "," << by;
        }
    }
}

TEST(Pixelate, RoundsHalvesUp) {
    PixelImage pair{2, 1, {0x00000000u, 0x00000001u}};
    ASSERT_TRUE(pair.Pixelate(2, 1, 2));
    EXPECT_EQ(pair.pixels, (std::vector<std::uint32_t>{1, 1}));
    PixelImage three{3, 1, {0x00000000u, 0x00000000u, 0x00000001u}};
    ASSERT_TRUE(three.Pixelate(3, 1, 3));
    EXPECT_EQ(three.pixels, (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST(Pixelate, BlockSizesAndAreas) {
    const PixelImage source = RandomImage(9, 7, 2);
    PixelImage same = source;
    ASSERT_TRUE(same.Pixelate(9, 7, 1));
    EXPECT_EQ(same.pixels, source.pixels);

    PixelImage whole = source;
    ASSERT_TRUE(whole.Pixelate(100, 100, 50));  // area clipped to the image, one block
    EXPECT_TRUE(
        std::all_of(whole.pixels.begin(), whole.pixels.end(), [&](std::uint32_t w) { return w == whole.pixels[0]; }));

    PixelImage corner = source;
    ASSERT_TRUE(corner.Pixelate(4, 3, 2));
    for (std::int32_t y = 0; y < 7; ++y) {
        for (std::int32_t x = 0; x < 9; ++x) {
            if (x >= 4 || y >= 3) {
                ASSERT_EQ(corner.At(x, y), source.At(x, y)) << x << "," << y;
            }
        }
    }

    PixelImage uniform{5, 5, std::vector<std::uint32_t>(25, 0x80402010u)};
    ASSERT_TRUE(uniform.Pixelate(5, 5, 3));
    ASSERT_TRUE(uniform.BoxBlur(5, 5, 2));
    EXPECT_EQ(uniform.pixels, std::vector<std::uint32_t>(25, 0x80402010u));
}

TEST(BoxBlur, MatchesTheDefinition) {
    for (auto [width, height, radius] :
         {std::tuple{1, 1, 5}, {7, 5, 1}, {7, 5, 3}, {16, 9, 6}, {5, 12, 40}, {33, 2, 2}}) {
        PixelImage image = RandomImage(width, height, 3 + radius);
        const PixelImage expected = ReferenceBlur(image, radius);
        ASSERT_TRUE(image.BoxBlur(width, height, radius));
        EXPECT_EQ(image.pixels, expected.pixels) << width << "x" << height << " r" << radius;
    }
}

TEST(BoxBlur, RadiusIsCutToTheLongerSide) {
    const PixelImage source = RandomImage(6, 4, 4);
    PixelImage huge = source;
    PixelImage cut = source;
    ASSERT_TRUE(huge.BoxBlur(6, 4, 1000000));
    ASSERT_TRUE(cut.BoxBlur(6, 4, 6));
    EXPECT_EQ(huge.pixels, cut.pixels);
    PixelImage single{1, 1, {0x80402010u}};
    ASSERT_TRUE(single.BoxBlur(1, 1, 0x7FFFFFFF));
    EXPECT_EQ(single.pixels[0], 0x80402010u);
}

TEST(BoxBlur, NarrowAreaEqualsTheSameColumnsOfAWholeBlur) {
    const PixelImage source = RandomImage(20, 15, 5);
    PixelImage whole = source;
    PixelImage narrow = source;
    ASSERT_TRUE(whole.BoxBlur(20, 15, 3));
    ASSERT_TRUE(narrow.BoxBlur(7, 9, 3));
    for (std::int32_t y = 0; y < 15; ++y)
        for (std::int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(narrow.At(x, y), x < 7 && y < 9 ? whole.At(x, y) : source.At(x, y)) << x << "," << y;
}

TEST(PixelOperations, RefuseAndLeaveTheImageUntouched) {
    const PixelImage source = RandomImage(4, 4, 6);
    struct Case {
        std::int32_t width, height, size;
    };
    for (const Case c : {Case{4, 4, 0}, Case{4, 4, -3}, Case{0, 4, 2}, Case{4, 0, 2}, Case{-1, 4, 2}}) {
        PixelImage a = source;
        PixelImage b = source;
        EXPECT_FALSE(a.Pixelate(c.width, c.height, c.size));
        EXPECT_FALSE(b.BoxBlur(c.width, c.height, c.size));
        EXPECT_EQ(a.pixels, source.pixels);
        EXPECT_EQ(b.pixels, source.pixels);
    }
    PixelImage invalid{4, 4, {1, 2, 3}};
    EXPECT_FALSE(invalid.Pixelate(4, 4, 2));
    EXPECT_FALSE(invalid.BoxBlur(4, 4, 2));
    EXPECT_EQ(invalid.pixels, (std::vector<std::uint32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace quorv
