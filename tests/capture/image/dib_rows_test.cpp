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

TEST(DibRowsTest, BytesBecomeBottomUpOpaqueRowsAsTheyAre) {
    Utils::ImageBuffer image;
    image.width = 2;
    image.height = 2;
    image.stride = 8;
    image.pixels = {1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<std::uint8_t> rows(16, 0xEE);
    WriteOpaqueDibRows(image, rows.data());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{8, 9, 10, 255, 12, 13, 14, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
}

}  // namespace
}  // namespace quorv
