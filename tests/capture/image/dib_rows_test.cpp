#include "capture/image/dib_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorv {
namespace {

std::uint32_t Pixel(const std::vector<std::uint8_t>& rows, int width, int row, int x) {
    const std::uint8_t* p = rows.data() + (static_cast<std::size_t>(row) * width + x) * 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The last image row comes first; opaque words stay, translucent ones get their straight colours, and
// every pixel is opaque.
TEST(DibRowsTest, WordsBecomeBottomUpOpaqueRowsWithStraightColours) {
    const PixelImage image{3, 2, {0xFF102030u, 0x80402010u, 0x00000000u,  //
                                  0xFFA0B0C0u, 0xFF010203u, 0x40101010u}};
    std::vector<std::uint8_t> rows(3 * 2 * 4, 0xEE);
    WriteOpaqueDibRows(image, rows.data());
    const std::uint32_t expected[2][3] = {
        {0xFFA0B0C0u, 0xFF010203u, 0xFF404040u},
        {0xFF102030u, 0xFF804020u, 0xFF000000u},
    };
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel(rows, 3, row, x), expected[row][x]) << "row " << row << ", x " << x;
}

// A one-pixel-wide image keeps its rows apart; a fully transparent pixel becomes opaque black whatever
// its colour bytes held.
TEST(DibRowsTest, NarrowImagesAndTransparentPixels) {
    const PixelImage image{1, 3, {0x00FFFFFFu, 0x01010101u, 0xFE7F0000u}};
    std::vector<std::uint8_t> rows(1 * 3 * 4, 0xEE);
    WriteOpaqueDibRows(image, rows.data());
    EXPECT_EQ(Pixel(rows, 1, 0, 0), 0xFF800000u);
    EXPECT_EQ(Pixel(rows, 1, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(rows, 1, 2, 0), 0xFF000000u);
}

}  // namespace
}  // namespace quorv
