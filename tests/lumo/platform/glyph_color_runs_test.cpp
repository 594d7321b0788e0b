#include "lumo/platform/glyph_color_runs.h"

#include <limits>

#include <gtest/gtest.h>

#include "lumo/platform/text_draw.h"

namespace lumo {
namespace {

TEST(ColorRunKindTest, ImagesFirstThenOutlinesElseUnsupported) {
    const struct {
        std::uint32_t formats;
        ColorRunKind kind;
    } cases[] = {
        {kGlyphImagePng, ColorRunKind::PngImages},
        {kGlyphImagePng | kGlyphImagePremultipliedBgra, ColorRunKind::PngImages},
        {kGlyphImagePremultipliedBgra | kGlyphImageTrueType, ColorRunKind::PremultipliedImages},
        {kGlyphImageTrueType, ColorRunKind::Outline},
        {kGlyphImageCff, ColorRunKind::Outline},
        {kGlyphImageColr, ColorRunKind::Outline},
        {kGlyphImageSvg, ColorRunKind::Unsupported},
        {kGlyphImageJpeg | kGlyphImageTiff, ColorRunKind::Unsupported},
        {0, ColorRunKind::Unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorRunKind(c.formats), c.kind) << glyphImageFormatNames(c.formats);
}

TEST(ColorRunKindTest, FormatNamesForLogs) {
    EXPECT_EQ(glyphImageFormatNames(0), "NONE");
    EXPECT_EQ(glyphImageFormatNames(kGlyphImageTrueType | kGlyphImageColr), "TRUETYPE|COLR");
    EXPECT_EQ(glyphImageFormatNames(kGlyphImagePremultipliedBgra), "PREMULTIPLIED_B8G8R8A8");
    EXPECT_EQ(glyphImageFormatNames(kGlyphImagePng | 0x300), "PNG|0x300");
    EXPECT_EQ(glyphImageFormatNames(0x100), "0x100");
}

TEST(GlyphImageTest, PpemRoundsUpAndIsAtLeastOne) {
    EXPECT_EQ(glyphImagePpem(14, 1), 14u);
    EXPECT_EQ(glyphImagePpem(14, 1.5f), 21u);
    EXPECT_EQ(glyphImagePpem(10.2f, 1), 11u);
    EXPECT_EQ(glyphImagePpem(0, 2), 1u);
    EXPECT_EQ(glyphImagePpem(std::numeric_limits<float>::quiet_NaN(), 1), 1u);
}

TEST(GlyphImageTest, PenPositionsFollowAdvancesAndOffsets) {
    const float advances[] = {10, 12, 8};
    const float offsets[] = {0, 0, 1.5f, 2, -1, 0};
    const std::vector<Point> placed = glyphPenPositions(5, 20, 3, advances, offsets);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0], (Point{5, 20}));
    EXPECT_EQ(placed[1], (Point{16.5f, 18}));  // 5 + 10 + 1.5, 20 − 2
    EXPECT_EQ(placed[2], (Point{26, 20}));     // 5 + 22 − 1
    const std::vector<Point> bare = glyphPenPositions(5, 20, 2, nullptr, nullptr);
    EXPECT_EQ(bare[1], (Point{5, 20}));
}

TEST(GlyphImageTest, ImageBoxScalesToTheRequestedPpemAndTheCanvasScale) {
    // A 136 px strike drawn for 20 ppem on a canvas at scale 2: k = 20 / 136 / 2.
    const Rect box = glyphImageBox(100, 50, 20, 136, 2, 136, 128, 0, 110);
    const float k = 20.0f / 136.0f / 2.0f;
    EXPECT_FLOAT_EQ(box.left, 100);
    EXPECT_FLOAT_EQ(box.top, 50 - 110 * k);
    EXPECT_FLOAT_EQ(box.width(), 136 * k);
    EXPECT_FLOAT_EQ(box.height(), 128 * k);
    // An image without its own ppem is taken at the requested one; scales below 1 count as 1.
    const Rect same = glyphImageBox(0, 0, 16, 0, 0.5f, 16, 16, 2, 14);
    EXPECT_FLOAT_EQ(same.left, -2);
    EXPECT_FLOAT_EQ(same.top, -14);
    EXPECT_FLOAT_EQ(same.width(), 16);
    EXPECT_TRUE(glyphImageBox(0, 0, 16, 16, 1, 0, 16, 0, 0).isEmpty());
}

}  // namespace
}  // namespace lumo
