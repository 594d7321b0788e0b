#include "capture/long_screenshot/long_screenshot_stitcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "capture/synthetic_page.h"

namespace quorv {
namespace {

using testing::AddNoise;
using testing::SyntheticPage;
using testing::UniformImage;

constexpr std::int32_t kWidth = 300;
constexpr std::int32_t kRegion = 200;

// True when the stitched image equals the page's first rows.
bool MatchesPage(const Utils::ImageBuffer& image, const SyntheticPage& page) {
    const std::size_t bytes = static_cast<std::size_t>(image.height) * image.stride;
    return image.width == page.width && image.stride == page.width * 4 && image.pixels.size() == bytes &&
           std::memcmp(image.pixels.data(), page.pixels.data(), bytes) == 0;
}

std::vector<StitchResult> Feed(LongScreenshotStitcher& stitcher, const std::vector<Utils::ImageBuffer>& frames) {
    std::vector<StitchResult> results;
    for (const Utils::ImageBuffer& frame : frames)
        results.push_back(stitcher.AddFrame(frame));
    return results;
}

TEST(LongScreenshotStitcher, AppendsTheRowsOfEachScroll) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 1200);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    for (int step = 1; step <= 8; ++step) {
        EXPECT_EQ(stitcher.AddFrame(page.Capture(37 * step, kRegion)), StitchResult::Appended) << step;
        EXPECT_EQ(stitcher.Image().height, kRegion + 37 * step);
    }
    EXPECT_TRUE(MatchesPage(stitcher.Image(), page));
    EXPECT_EQ(stitcher.RowsAppended(), 8 * 37);
    EXPECT_EQ(stitcher.NoProgressCount(), 0);
}

TEST(LongScreenshotStitcher, PlacesFramesOfVariousScrollsAndStrides) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 2000, 11);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    std::int32_t top = 0;
    for (std::int32_t scroll : {2, 180, 21, 1, 99, 150}) {
        top += scroll;
        const StitchResult result = stitcher.AddFrame(page.Capture(top, kRegion, scroll % 3 == 0 ? 16 : 0));
        EXPECT_EQ(result, scroll >= 2 ? StitchResult::Appended : StitchResult::NoNewRows) << scroll;
    }
    // The single-row scroll added nothing; the next frame picks that row up.
    EXPECT_EQ(stitcher.Image().height, kRegion + top);
    EXPECT_TRUE(MatchesPage(stitcher.Image(), page));
}

TEST(LongScreenshotStitcher, PlacesNoisyCaptures) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 1200, 3);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    for (int step = 1; step <= 6; ++step) {
        Utils::ImageBuffer frame = page.Capture(37 * step, kRegion);
        AddNoise(frame, 3, 100 + step);
        EXPECT_EQ(stitcher.AddFrame(frame), StitchResult::Appended) << step;
        EXPECT_EQ(stitcher.Image().height, kRegion + 37 * step);
    }
}

TEST(LongScreenshotStitcher, UnmovedPageEndsOnTheThirdFrame) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 400);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    const Utils::ImageBuffer same = page.Capture(0, kRegion);
    EXPECT_EQ(Feed(stitcher, {same, same, same}),
              (std::vector{StitchResult::NoNewRows, StitchResult::NoNewRows, StitchResult::EndReached}));
    EXPECT_EQ(stitcher.Image().height, kRegion);
    // The caller tells "never scrolled" from "reached the bottom".
    EXPECT_EQ(stitcher.RowsAppended(), 0);
}

TEST(LongScreenshotStitcher, RejectedFrameLeavesTheNoProgressCountAlone) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 400);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    const Utils::ImageBuffer same = page.Capture(0, kRegion);
    const Utils::ImageBuffer blank = UniformImage(kWidth, kRegion, 0xFF808080);
    EXPECT_EQ(Feed(stitcher, {same, same, blank, same}),
              (std::vector{StitchResult::NoNewRows, StitchResult::NoNewRows, StitchResult::Rejected,
                           StitchResult::EndReached}));
    // Only an appended frame resets the count.
    LongScreenshotStitcher moving(page.Capture(0, kRegion));
    EXPECT_EQ(Feed(moving, {same, page.Capture(50, kRegion), page.Capture(50, kRegion)}),
              (std::vector{StitchResult::NoNewRows, StitchResult::Appended, StitchResult::NoNewRows}));
    EXPECT_EQ(moving.NoProgressCount(), 1);
}

struct RejectCase {
    const char* name;
    Utils::ImageBuffer initial;
    Utils::ImageBuffer frame;
};

TEST(LongScreenshotStitcher, RejectsFramesThatCannotBePlaced) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 600);
    const SyntheticPage narrow = SyntheticPage::Textured(kWidth - 4, 600);
    const SyntheticPage shallow = SyntheticPage::Textured(kWidth, 40);
    Utils::ImageBuffer nearlyUniform = UniformImage(kWidth, kRegion, 0xFF406080);
    AddNoise(nearlyUniform, 1, 5);
    Utils::ImageBuffer shortPixels = page.Capture(37, kRegion);
    shortPixels.pixels.resize(shortPixels.pixels.size() - 1);
    const RejectCase cases[] = {
        {"uniform", page.Capture(0, kRegion), UniformImage(kWidth, kRegion, 0xFF336699)},
        {"nearly uniform", page.Capture(0, kRegion), nearlyUniform},
        {"another width", page.Capture(0, kRegion), narrow.Capture(37, kRegion)},
        {"eight rows", shallow.Capture(0, 8), shallow.Capture(0, 8)},
        {"unrelated page", page.Capture(0, kRegion), SyntheticPage::Textured(kWidth, kRegion, 99).Capture(0, kRegion)},
        {"pixels short", page.Capture(0, kRegion), shortPixels},
    };
    for (const RejectCase& c : cases) {
        LongScreenshotStitcher stitcher(c.initial);
        EXPECT_EQ(stitcher.AddFrame(c.frame), StitchResult::Rejected) << c.name;
        EXPECT_EQ(stitcher.Image().height, c.initial.height) << c.name;
    }
}

TEST(LongScreenshotStitcher, RejectsRepeatingRows) {
    for (std::int32_t period : {13, 20, 40}) {
        const SyntheticPage table = SyntheticPage::Textured(kWidth, 800, 21, period);
        LongScreenshotStitcher stitcher(table.Capture(0, kRegion));
        EXPECT_EQ(stitcher.AddFrame(table.Capture(37, kRegion)), StitchResult::Rejected) << period;
        EXPECT_EQ(stitcher.AddFrame(table.Capture(0, kRegion)), StitchResult::Rejected) << period;
    }
}

TEST(LongScreenshotStitcher, ShallowRegionIsPlacedAtFullOverlap) {
    // 9 to 19 rows: too few for a match, the frame lies wholly inside the stitched image.
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 100);
    LongScreenshotStitcher stitcher(page.Capture(0, 12));
    EXPECT_EQ(Feed(stitcher, {page.Capture(5, 12), page.Capture(10, 12), page.Capture(15, 12)}),
              (std::vector{StitchResult::NoNewRows, StitchResult::NoNewRows, StitchResult::EndReached}));
    EXPECT_EQ(stitcher.Image().height, 12);
}

// The page scrolled by 40 rows with blue and green raised by `low` and red by `low` at columns
// x % 8 == 0 and by `high` elsewhere: the fine pass (every 4th column) measures 3 * low at half of
// its samples and 2 * low + high at the other half.
Utils::ImageBuffer ShiftedFrame(const SyntheticPage& page, int low, int high) {
    Utils::ImageBuffer frame = page.Capture(40, kRegion);
    for (std::int32_t y = 0; y < frame.height; ++y) {
        for (std::int32_t x = 0; x < frame.width; ++x) {
            std::uint8_t* pixel = frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride + x * 4;
            pixel[0] += static_cast<std::uint8_t>(low);
            pixel[1] += static_cast<std::uint8_t>(low);
            pixel[2] += static_cast<std::uint8_t>(x % 8 == 0 ? low : high);
        }
    }
    return frame;
}

TEST(LongScreenshotStitcher, AcceptsACostOfThirtyAndRejectsThirtyAndAHalf) {
    // 320 columns: 80 fine samples per row, half of them at x % 8 == 0.
    const SyntheticPage page = SyntheticPage::Textured(320, 600, 5, 0, 200);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    EXPECT_DOUBLE_EQ(stitcher.OverlapCost(ShiftedFrame(page, 10, 10), 40, false), 30.0);
    EXPECT_DOUBLE_EQ(stitcher.OverlapCost(ShiftedFrame(page, 10, 12), 40, false), 31.0);
    EXPECT_EQ(stitcher.AddFrame(ShiftedFrame(page, 10, 12)), StitchResult::Rejected);
    EXPECT_EQ(stitcher.AddFrame(ShiftedFrame(page, 10, 10)), StitchResult::Appended);
    EXPECT_EQ(stitcher.Image().height, kRegion + 40);

    LongScreenshotStitcher half(page.Capture(0, kRegion));
    Utils::ImageBuffer frame = ShiftedFrame(page, 10, 10);
    for (std::int32_t y = 0; y < frame.height; ++y) {
        for (std::int32_t x = 4; x < frame.width; x += 8)
            frame.pixels[static_cast<std::size_t>(y) * frame.stride + x * 4 + 1] += 1;
    }
    EXPECT_DOUBLE_EQ(half.OverlapCost(frame, 40, false), 30.5);
    EXPECT_EQ(half.AddFrame(frame), StitchResult::Rejected);
}

TEST(LongScreenshotStitcher, OverlapCostSamplesAndStopsEarly) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 600);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion));
    const Utils::ImageBuffer frame = page.Capture(37, kRegion);
    EXPECT_EQ(stitcher.OverlapCost(frame, 37, true), 0.0);
    EXPECT_EQ(stitcher.OverlapCost(frame, 37, false), 0.0);
    EXPECT_EQ(stitcher.OverlapCost(frame, kRegion, false), 255.0);  // nothing overlaps
    const double full = stitcher.OverlapCost(frame, 30, false);
    EXPECT_GT(full, 100.0);
    const double cut = stitcher.OverlapCost(frame, 30, false, 50.0);
    EXPECT_GT(cut, 50.0);
    EXPECT_LE(cut, full);
    // A limit the cost only reaches is not exceeded: the whole cost comes back, fine and coarse.
    EXPECT_EQ(stitcher.OverlapCost(frame, 30, false, full), full);
    const double coarse = stitcher.OverlapCost(frame, 30, true);
    EXPECT_EQ(stitcher.OverlapCost(frame, 30, true, coarse), coarse);
    EXPECT_EQ(stitcher.CoarseCost(stitcher.PackCoarseFrame(frame), 30, frame.height, coarse), coarse);
}

TEST(LongScreenshotStitcher, PackedCoarseCostEqualsTheSampledCost) {
    for (std::int32_t width : {300, 301, 17}) {
        const SyntheticPage page = SyntheticPage::Textured(width, 800, static_cast<std::uint32_t>(width));
        LongScreenshotStitcher stitcher(page.Capture(0, 400));
        const Utils::ImageBuffer frame = page.Capture(100, 300, 8);
        const std::vector<std::uint8_t> packed = stitcher.PackCoarseFrame(frame);
        for (std::int32_t offset = 100; offset <= 380; ++offset) {
            EXPECT_EQ(stitcher.CoarseCost(packed, offset, frame.height), stitcher.OverlapCost(frame, offset, true))
                << width << " " << offset;
        }
        EXPECT_EQ(stitcher.CoarseCost(packed, 100, frame.height), 0.0);
        // The packed rows grow with the stitched image.
        ASSERT_EQ(stitcher.AddFrame(page.Capture(137, 400)), StitchResult::Appended) << width;
        const Utils::ImageBuffer later = page.Capture(260, 277);
        const std::vector<std::uint8_t> laterPacked = stitcher.PackCoarseFrame(later);
        for (std::int32_t offset = 260; offset <= 517; ++offset) {
            EXPECT_EQ(stitcher.CoarseCost(laterPacked, offset, later.height), stitcher.OverlapCost(later, offset, true))
                << width << " " << offset;
        }
        EXPECT_EQ(stitcher.CoarseCost(laterPacked, 260, later.height), 0.0);
    }
}

TEST(LongScreenshotStitcher, HasEnoughDetail) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 100);
    EXPECT_TRUE(LongScreenshotStitcher::HasEnoughDetail(page.Capture(0, 9)));
    EXPECT_FALSE(LongScreenshotStitcher::HasEnoughDetail(page.Capture(0, 8)));
    EXPECT_FALSE(LongScreenshotStitcher::HasEnoughDetail(UniformImage(kWidth, 50, 0xFF112233)));
    EXPECT_FALSE(LongScreenshotStitcher::HasEnoughDetail(SyntheticPage::Textured(8, 50).Capture(0, 50)));
    EXPECT_TRUE(LongScreenshotStitcher::HasEnoughDetail(SyntheticPage::Textured(9, 50).Capture(0, 50)));
    EXPECT_FALSE(LongScreenshotStitcher::HasEnoughDetail(Utils::ImageBuffer{}));
}

TEST(LongScreenshotStitcher, StopsAtTheMaximumHeight) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 1000);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion), 400);
    std::vector<StitchResult> results;
    for (int step = 1; step <= 7; ++step)
        results.push_back(stitcher.AddFrame(page.Capture(37 * step, kRegion)));
    // 200 + 5 * 37 = 385; the sixth frame appends 15 of its 37 rows.
    EXPECT_EQ(results, (std::vector{StitchResult::Appended, StitchResult::Appended, StitchResult::Appended,
                                    StitchResult::Appended, StitchResult::Appended, StitchResult::Appended,
                                    StitchResult::EndReached}));
    EXPECT_TRUE(stitcher.IsFull());
    EXPECT_EQ(stitcher.Image().height, 400);
    EXPECT_EQ(stitcher.RowsAppended(), 200);
    EXPECT_TRUE(MatchesPage(stitcher.Image(), page));
    EXPECT_EQ(kMaxStitchedHeight, 32768);
}

TEST(LongScreenshotStitcher, RepacksAWideInitialImage) {
    const SyntheticPage page = SyntheticPage::Textured(kWidth, 400);
    LongScreenshotStitcher stitcher(page.Capture(0, kRegion, 24));
    EXPECT_EQ(stitcher.Image().stride, kWidth * 4);
    EXPECT_EQ(stitcher.AddFrame(page.Capture(37, kRegion)), StitchResult::Appended);
    EXPECT_TRUE(MatchesPage(stitcher.Image(), page));
}

}  // namespace
}  // namespace quorv
