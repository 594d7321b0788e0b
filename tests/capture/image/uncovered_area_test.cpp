#include "capture/image/uncovered_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorv {
namespace {

PixelImage Filled(std::int32_t width, std::int32_t height, std::uint32_t word) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), word)};
}

PixelImage With(PixelImage image, std::int32_t x, std::int32_t y, std::uint32_t word) {
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = word;
    return image;
}

TEST(SamePixelsIn, ComparesOnlyInsideTheRectanglesClippedToTheImage) {
    const PixelImage base = Filled(8, 6, 0xFF102030u);
    const std::vector<ScreenRect> pin{{2, 1, 5, 4}};
    const std::vector<ScreenRect> beyond{{6, 4, 20, 20}};
    struct Case {
        const char* what;
        PixelImage other;
        const std::vector<ScreenRect>& rects;
        bool same;
    };
    const Case cases[] = {
        {"equal images", base, pin, true},
        {"a change outside the rectangle", With(base, 0, 0, 1), pin, true},
        {"a change at the rectangle's last pixel", With(base, 4, 3, 1), pin, false},
        {"a change at its right edge (exclusive)", With(base, 5, 3, 1), pin, true},
        {"a rectangle beyond the image, changed inside", With(base, 7, 5, 1), beyond, false},
        {"a rectangle beyond the image, changed outside", With(base, 0, 5, 1), beyond, true},
        {"another size", Filled(8, 5, 0xFF102030u), pin, false},
        {"an invalid image", PixelImage{8, 6, {}}, pin, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SamePixelsIn(base, c.other, c.rects), c.same) << c.what;
}

TEST(AreaUncovered, OnlyWhenChangedFromTheShownWindowAndStill) {
    const std::vector<ScreenRect> pin{{1, 1, 3, 3}};
    const PixelImage shown = Filled(4, 4, 0xFFAA0000u);    // the pin's pixels
    const PixelImage beneath = Filled(4, 4, 0xFF00AA00u);  // the page under it
    const PixelImage halfway = With(shown, 1, 1, 0xFF00AA00u);
    struct Case {
        const char* what;
        const PixelImage& last;
        const PixelImage& now;
        bool uncovered;
    };
    const Case cases[] = {
        {"the pin's pixels still on the screen", shown, shown, false},
        {"the page drawn, then the same again", beneath, beneath, true},
        {"the page being drawn", halfway, beneath, false},
        {"the page drawn halfway in two captures", halfway, halfway, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreaUncovered(shown, c.last, c.now, pin), c.uncovered) << c.what;
}

}  // namespace
}  // namespace quorv
