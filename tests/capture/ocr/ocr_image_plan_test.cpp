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

Utils::ImageBuffer Gradient(std::int32_t width, std::int32_t height) {
    Utils::ImageBuffer image;
    image.width = width;
    image.height = height;
    image.stride = width * 4 + 8;  // rows padded
    image.pixels.assign(static_cast<std::size_t>(image.stride) * height, 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixels.data() + y * image.stride + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 10);
            p[1] = static_cast<std::uint8_t>(y * 10);
            p[2] = 200;
            p[3] = 255;
        }
    return image;
}

TEST(OcrPieces, APieceIsCutAndAveragedDown) {
    const Utils::ImageBuffer image = Gradient(8, 6);
    const Utils::ImageBuffer same = OcrPieceImage(image, {2, 1, 4, 3}, 1.0);
    ASSERT_EQ(same.width, 4);
    ASSERT_EQ(same.height, 3);
    EXPECT_EQ(same.stride, 16);
    EXPECT_EQ(same.pixels[0], 20);               // x 2
    EXPECT_EQ(same.pixels[1], 10);               // y 1
    EXPECT_EQ(same.pixels[2 * 16 + 3 * 4], 50);  // x 5 of row y 3
    EXPECT_EQ(same.pixels[2 * 16 + 3 * 4 + 1], 30);

    const Utils::ImageBuffer half = OcrPieceImage(image, {0, 0, 8, 6}, 0.5);
    ASSERT_EQ(half.width, 4);
    ASSERT_EQ(half.height, 3);
    EXPECT_EQ(half.pixels[0], 5);                // the average of x 0 and 1
    EXPECT_EQ(half.pixels[1], 5);                // of y 0 and 1
    EXPECT_EQ(half.pixels[2 * 16 + 3 * 4], 65);  // of x 6 and 7
    EXPECT_EQ(half.pixels[2 * 16 + 3 * 4 + 1], 45);
    EXPECT_EQ(half.pixels[2], 200);

    EXPECT_TRUE(OcrPieceImage(image, {5, 0, 4, 2}, 1.0).pixels.empty()) << "past the right edge";
    EXPECT_TRUE(OcrPieceImage(image, {0, 0, 2, 2}, 2.0).pixels.empty()) << "never scaled up";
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
