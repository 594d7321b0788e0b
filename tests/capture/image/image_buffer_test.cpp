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

}  // namespace
}  // namespace quorv
