#include "capture/ocr/ocr_image_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorv {
namespace {

// Every scaled piece fits, the pieces cover the image along its length without gaps, and neighbours
// overlap.
void ExpectPlanCovers(const OcrPlan& plan, std::int32_t width, std::int32_t height, std::uint32_t limit) {
    ASSERT_TRUE(plan.ok);
    ASSERT_FALSE(plan.pieces.empty());
    const bool tall = height >= width;
    std::int64_t covered = 0;
    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        const OcrPiece& piece = plan.pieces[i];
        EXPECT_LE(std::floor(piece.width * plan.scale), limit) << i;
        EXPECT_LE(std::floor(piece.height * plan.scale), limit) << i;
        EXPECT_EQ(tall ? piece.width : piece.height, tall ? width : height) << i << ": spans the short side";
        const std::int32_t begin = tall ? piece.y : piece.x;
        const std::int32_t length = tall ? piece.height : piece.width;
        EXPECT_LE(begin, covered) << i << ": no gap";
        if (i > 0)
            EXPECT_LT(begin, covered) << i << ": overlaps the previous piece";
        covered = std::max<std::int64_t>(covered, begin + length);
    }
    EXPECT_EQ(covered, tall ? height : width);
}

TEST(OcrPieces, AnImageIsKeptScaledOrCutSoEveryPieceFits) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::uint32_t limit;
        double scale;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"fits", 800, 600, 2600, 1.0, 1},
        {"exactly the limit", 2600, 2600, 2600, 1.0, 1},
        {"4K wide selection", 3840, 1000, 2600, 2600.0 / 3840, 1},
        {"full 4K screen", 3840, 2160, 2600, 2600.0 / 3840, 1},
        {"twice the limit", 5200, 300, 2600, 0.5, 1},
        {"long screenshot", 1200, 20000, 2600, 1.0, 9},
        {"long and wide screenshot", 3000, 30000, 2600, 2600.0 / 3000, 11},
        {"wide panorama", 12000, 900, 2600, 1.0, 5},
    };
    for (const Case& c : cases) {
        const OcrPlan plan = PlanOcrPieces(c.width, c.height, c.limit);
        EXPECT_DOUBLE_EQ(plan.scale, c.scale) << c.name;
        EXPECT_EQ(plan.pieces.size(), c.pieces) << c.name;
        ExpectPlanCovers(plan, c.width, c.height, c.limit);
    }
}

TEST(OcrPieces, NoPlanForAnEmptyImageNoLimitOrTooManyPieces) {
    EXPECT_FALSE(PlanOcrPieces(0, 100, 2600).ok);
    EXPECT_FALSE(PlanOcrPieces(100, -1, 2600).ok);
    EXPECT_FALSE(PlanOcrPieces(100, 100, 0).ok);
    EXPECT_FALSE(PlanOcrPieces(100, 100000, 1000).ok) << "more than the most pieces";
    EXPECT_TRUE(PlanOcrPieces(1, 100000, 2600).ok);
}

// Opaque words: blue x * 10, green y * 10, red 200.
PixelImage Gradient(std::int32_t width, std::int32_t height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | 200u << 16 | static_cast<std::uint32_t>(y * 10) << 8 |
                                   static_cast<std::uint32_t>(x * 10));
    return image;
}

std::uint32_t Blue(const PixelImage& image, std::int32_t x, std::int32_t y) {
    return image.At(x, y) & 0xFFu;
}
std::uint32_t Green(const PixelImage& image, std::int32_t x, std::int32_t y) {
    return (image.At(x, y) >> 8) & 0xFFu;
}

TEST(OcrPieces, APieceIsCutAndAveragedDown) {
    const PixelImage image = Gradient(8, 6);
    const PixelImage same = OcrPieceImage(image, {2, 1, 4, 3}, 1.0);
    ASSERT_EQ(same.width, 4);
    ASSERT_EQ(same.height, 3);
    ASSERT_TRUE(same.IsValid());
    EXPECT_EQ(Blue(same, 0, 0), 20u);   // x 2
    EXPECT_EQ(Green(same, 0, 0), 10u);  // y 1
    EXPECT_EQ(Blue(same, 3, 2), 50u);   // x 5 of row y 3
    EXPECT_EQ(Green(same, 3, 2), 30u);

    const PixelImage half = OcrPieceImage(image, {0, 0, 8, 6}, 0.5);
    ASSERT_EQ(half.width, 4);
    ASSERT_EQ(half.height, 3);
    ASSERT_TRUE(half.IsValid());
    EXPECT_EQ(Blue(half, 0, 0), 5u);   // the average of x 0 and 1
    EXPECT_EQ(Green(half, 0, 0), 5u);  // of y 0 and 1
    EXPECT_EQ(Blue(half, 3, 2), 65u);  // of x 6 and 7
    EXPECT_EQ(Green(half, 3, 2), 45u);
    EXPECT_EQ(half.At(0, 0) >> 16, 0xFFC8u) << "red 200, still opaque";

    EXPECT_TRUE(OcrPieceImage(image, {5, 0, 4, 2}, 1.0).pixels.empty()) << "past the right edge";
    EXPECT_TRUE(OcrPieceImage(image, {0, 0, 2, 2}, 2.0).pixels.empty()) << "never scaled up";
    PixelImage broken = image;
    broken.pixels.pop_back();
    EXPECT_TRUE(OcrPieceImage(broken, {0, 0, 2, 2}, 1.0).pixels.empty()) << "an invalid image";
}

TEST(OcrPieces, LinesReadTwiceInTheOverlapAppearOnce) {
    using Lines = std::vector<std::wstring>;
    struct Case {
        const char* name;
        std::vector<Lines> pieces;
        Lines joined;
    };
    const Case cases[] = {
        {"one piece", {{L"a", L"b"}}, {L"a", L"b"}},
        {"two lines repeated", {{L"a", L"b", L"c"}, {L"b", L"c", L"d"}}, {L"a", L"b", L"c", L"d"}},
        {"blanks differ", {{L"a", L"b "}, {L" b", L"c"}}, {L"a", L"b ", L"c"}},
        {"nothing repeated", {{L"a", L"b"}, {L"c"}}, {L"a", L"b", L"c"}},
        {"a repeat not at the joint stays", {{L"x", L"y", L"z"}, {L"x", L"q"}}, {L"x", L"y", L"z", L"x", L"q"}},
        {"an empty piece", {{L"a"}, {}, {L"a", L"b"}}, {L"a", L"b"}},
        {"three pieces", {{L"1", L"2"}, {L"2", L"3"}, {L"3", L"4"}}, {L"1", L"2", L"3", L"4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinOcrPieceLines(c.pieces), c.joined) << c.name;
}

}  // namespace
}  // namespace quorv
