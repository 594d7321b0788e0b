#include "capture/long_screenshot/long_screenshot_stitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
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

TEST(LongScreenshotStitcher, NextStitcherWritesIntoTheMemoryOfTheLastOne) {
    const SyntheticPage first = SyntheticPage::Textured(kWidth, 1200, 3);
    const std::uint8_t* memory = nullptr;
    {
        LongScreenshotStitcher stitcher(first.Capture(0, kRegion));
        Feed(stitcher, {first.Capture(150, kRegion), first.Capture(300, kRegion)});
        memory = stitcher.Image().pixels.data();
    }
    EXPECT_GE(KeptStitchMemoryBytes(), static_cast<std::size_t>(kWidth) * 4 * (kRegion + 300));

    // The next capture starts clean in that memory and stitches exactly as in fresh memory.
    const SyntheticPage second = SyntheticPage::Textured(kWidth, 1200, 4);
    LongScreenshotStitcher stitcher(second.Capture(0, kRegion));
    EXPECT_EQ(stitcher.Image().pixels.data(), memory);
    EXPECT_EQ(KeptStitchMemoryBytes(), 0u);
    EXPECT_EQ(stitcher.Image().pixels.size(), static_cast<std::size_t>(kWidth) * 4 * kRegion);
    const auto results = Feed(stitcher, {second.Capture(40, kRegion), second.Capture(90, kRegion)});
    EXPECT_EQ(results, std::vector<StitchResult>(2, StitchResult::Appended));
    EXPECT_TRUE(MatchesPage(stitcher.Image(), second));
}

TEST(LongScreenshotStitcher, AnImageAboveTheKeptSizeIsLetGo) {
    // Just over the bound: 4,096 pixels wide, so that 4,097 rows are 64 MiB and 64 KiB.
    constexpr std::int32_t kWide = 4096;
    const std::int32_t rows = static_cast<std::int32_t>(kKeptStitchPixelBytes / (kWide * 4)) + 1;
    { LongScreenshotStitcher small(UniformImage(kWidth, kRegion, 0xff204060)); }
    ASSERT_GT(KeptStitchMemoryBytes(), 0u);
    Utils::ImageBuffer image;
    image.width = kWide;
    image.height = rows;
    image.stride = kWide * 4;
    image.pixels.assign(static_cast<std::size_t>(image.stride) * rows, 0x40);
    for (std::int32_t y = 0; y < rows; ++y)
        image.pixels[static_cast<std::size_t>(y) * image.stride + 4] = 0x41;  // no plain rows to look through
    { LongScreenshotStitcher large(image); }
    // Taken by the large stitcher and not given back.
    EXPECT_EQ(KeptStitchMemoryBytes(), 0u);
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

// The cost as the rule reads: mean B, G, R distance at every 4th (coarse: 16th) pixel of every row, every 2nd
// beyond 100 rows of overlap (coarse: about 48 rows in all).
double CostByTheRule(const Utils::ImageBuffer& image, const Utils::ImageBuffer& frame, std::int32_t offset,
                     bool coarse) {
    const std::int32_t overlap = std::min(image.height - offset, frame.height);
    std::int32_t rowStep = overlap <= 100 ? 1 : 2;
    if (coarse)
        rowStep = std::max(rowStep, (overlap + 47) / 48);
    const std::int32_t columnStep = coarse ? 16 : 4;
    std::uint64_t sum = 0;
    std::uint64_t samples = 0;
    for (std::int32_t f = 0; f < overlap; f += rowStep) {
        for (std::int32_t x = 0; x < frame.width; x += columnStep, ++samples) {
            const std::uint8_t* a = image.pixels.data() + static_cast<std::size_t>(offset + f) * image.stride + x * 4;
            const std::uint8_t* b = frame.pixels.data() + static_cast<std::size_t>(f) * frame.stride + x * 4;
            for (int k = 0; k < 3; ++k)
                sum += static_cast<std::uint64_t>(std::abs(a[k] - b[k]));
        }
    }
    return static_cast<double>(sum) / static_cast<double>(samples);
}

TEST(LongScreenshotStitcher, OverlapCostSumsEveryDifferingSampleOfARow) {
    // Rows equal but for a few pixels: at the row's ends, on both sides of each 128-pixel step, on and off the
    // samples, in one row or in many.
    struct Change {
        std::int32_t x;
        std::int32_t channel;
        std::int32_t everyNthRow;
    };
    const Change changes[] = {{0, 0, 1},   {4, 1, 2},   {124, 2, 3},  {127, 0, 1}, {128, 1, 5},
                              {132, 2, 1}, {256, 0, 7}, {384, 1, 2},  {509, 2, 1}, {512, 0, 4},
                              {640, 1, 1}, {3, 2, 1},   {766, 0, 11}, {688, 2, 1}};
    for (const std::int32_t width : {700, 701, 769, 1920}) {
        const SyntheticPage page = SyntheticPage::Textured(width, 900, static_cast<std::uint32_t>(width));
        LongScreenshotStitcher stitcher(page.Capture(0, 500));
        for (const std::int32_t rows : {80, 300}) {
            Utils::ImageBuffer frame = page.Capture(120, rows, 12);
            for (const Change& c : changes) {
                if (c.x >= width)
                    continue;
                for (std::int32_t y = 0; y < rows; y += c.everyNthRow)
                    frame.pixels[static_cast<std::size_t>(y) * frame.stride + c.x * 4 + c.channel] ^= 0x55;
            }
            for (const bool coarse : {false, true}) {
                const double cost = stitcher.OverlapCost(frame, 120, coarse);
                EXPECT_GT(cost, 0.0) << width << " " << rows << " " << coarse;
                EXPECT_DOUBLE_EQ(cost, CostByTheRule(stitcher.Image(), frame, 120, coarse))
                    << width << " " << rows << " " << coarse;
            }
        }
    }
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

// A white page with bands of dark dots: 16 rows of text in every 24, like a document.
SyntheticPage SparseTextPage(std::int32_t height) {
    SyntheticPage page = SyntheticPage::Textured(kWidth, height, 1, 0, 0);
    testing::PageRandom random(17);
    for (std::size_t i = 0; i < page.pixels.size(); ++i) {
        const std::int32_t y = static_cast<std::int32_t>(i / (kWidth * 4));
        const bool text = y % 24 >= 4 && y % 24 < 20;
        if (i % 4 != 3)
            page.pixels[i] = text && random.Next() % 5 == 0 ? 40 : 255;
    }
    return page;
}

// Rows that repeat every 40 rows with the lowest bit of each colour byte flipped at random: offsets
// 40 rows apart cost about 1.5, within the gap though above the tie margin.
SyntheticPage NearlyRepeatingPage(std::int32_t height) {
    SyntheticPage page = SyntheticPage::Textured(kWidth, height, 23, 40);
    testing::PageRandom random(29);
    for (std::size_t i = static_cast<std::size_t>(40) * kWidth * 4; i < page.pixels.size(); ++i) {
        if (i % 4 != 3)
            page.pixels[i] = static_cast<std::uint8_t>(page.pixels[i] ^ (random.Next() & 1));
    }
    return page;
}

// Every 16th column one colour: all offsets cost 0 in the coarse pass, which then keeps the twelve
// largest overlaps.
SyntheticPage CoarseBlindPage(std::int32_t height, std::int32_t everyNthRow = 1) {
    SyntheticPage page = SyntheticPage::Textured(kWidth, height, 31);
    for (std::int32_t y = 0; y < height; y += everyNthRow) {
        for (std::int32_t x = 0; x < kWidth; x += 16)
            std::memset(&page.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4], 90, 3);
    }
    return page;
}

// Rows in pairs (1 and 2, 3 and 4 ...) equal at every fourth pixel, the fine samples, and 3 apart per colour
// between them; each pair is the one above moved a pixel sideways, and the page is two smooth waves across.
// One row above where a frame from an even row repeats the stitched rows byte for byte, it costs 0 too and
// differs clearly nowhere; rows further off differ clearly.
SyntheticPage PairedRowsPage(std::int32_t height) {
    SyntheticPage page;
    page.width = kWidth;
    page.height = height;
    page.pixels.assign(static_cast<std::size_t>(kWidth) * height * 4, 255);
    constexpr double kTurn = 6.283185307179586;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t pair = (y + 1) / 2;
        for (std::int32_t x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &page.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            for (int k = 0; k < 3; ++k) {
                const double wave =
                    128 + 50 * std::sin(kTurn * (x + pair) / 64 + k) + 50 * std::sin(kTurn * (x + pair) / 97 + 2 * k);
                p[k] = static_cast<std::uint8_t>(wave + (x % 4 != 0 && y % 2 == 0 ? 3 : 0));
            }
        }
    }
    return page;
}

struct ShortcutCase {
    const char* name;
    SyntheticPage page;
    std::vector<std::int32_t> scrolls;  // rows between successive frames
    bool noisy;
    int settled;  // frames the shortcut settles
};

// Stitches each case's frames and checks that the shortcut, where it answers, gives the full search's
// answer, that FindOverlap always does, and how many frames the shortcut settled.
void ExpectShortcutAgreesWithTheFullSearch(
    std::span<const ShortcutCase> cases,
    std::optional<std::int32_t> (LongScreenshotStitcher::*shortcut)(const Utils::ImageBuffer&) const) {
    for (const ShortcutCase& c : cases) {
        LongScreenshotStitcher stitcher(c.page.Capture(0, kRegion));
        std::int32_t top = 0;
        int settled = 0;
        for (std::size_t i = 0; i < c.scrolls.size(); ++i) {
            top += c.scrolls[i];
            Utils::ImageBuffer frame = c.page.Capture(top, kRegion, i % 2 == 0 ? 0 : 12);
            if (c.noisy)
                AddNoise(frame, 3, static_cast<std::uint32_t>(i) + 1);
            const std::optional<std::int32_t> quick = (stitcher.*shortcut)(frame);
            const std::optional<std::int32_t> full = stitcher.SearchOverlap(frame);
            EXPECT_EQ(stitcher.FindOverlap(frame), full) << c.name << " frame " << i;
            if (quick) {
                EXPECT_EQ(quick, full) << c.name << " frame " << i;
                ++settled;
            }
            stitcher.AddFrame(frame);
        }
        EXPECT_EQ(settled, c.settled) << c.name;
    }
}

TEST(LongScreenshotStitcher, ExactScrollShortcutAgreesWithTheFullSearch) {
    const std::vector<std::int32_t> scrolls = {0, 1, 2, 37, 150, 180, 11, 99, 181};
    const ShortcutCase cases[] = {
        // Every frame in reach settled; the last one overlaps 19 rows, out of reach.
        {"textured", SyntheticPage::Textured(kWidth, 1200, 11), scrolls, false, 8},
        {"sparse text", SparseTextPage(1200), scrolls, false, 8},
        {"low contrast", SyntheticPage::Textured(kWidth, 1200, 13, 0, 16), scrolls, false, 8},
        // Other offsets cost about 4.8, more than the coarse samples alone can show.
        {"nearly uniform", SyntheticPage::Textured(kWidth, 1200, 13, 0, 4), scrolls, false, 0},
        // Not one exact row 0 anywhere.
        {"noisy", SyntheticPage::Textured(kWidth, 1200, 11), scrolls, true, 0},
        // Other offsets cost 0, or below the gap: the full search decides (and rejects).
        {"period 13", SyntheticPage::Textured(kWidth, 1200, 21, 13), scrolls, false, 0},
        {"period 40", SyntheticPage::Textured(kWidth, 1200, 21, 40), scrolls, false, 0},
        {"nearly repeating", NearlyRepeatingPage(1200), scrolls, false, 0},
        {"coarse blind", CoarseBlindPage(1200), {11, 12, 15, 16, 40}, false, 0},
        {"too dark to place", SyntheticPage::Textured(kWidth, 1200, 13, 0, 3), scrolls, false, 0},
    };
    ExpectShortcutAgreesWithTheFullSearch(cases, &LongScreenshotStitcher::ExactScrollOverlap);
}

TEST(LongScreenshotStitcher, ExactScrollShortcutLeavesCoarseTiesToTheFullSearch) {
    // 144 rows: overlaps of 101 to 144 rows sample every third row in the coarse pass, here all
    // one colour at the coarse columns (rows 0, 3, 6 ...). A frame from row 3k ties at coarse cost 0
    // with the k larger overlaps 3 rows apart; the coarse pass keeps the twelve largest. From row 39
    // the exact offset is not among them: the search finds it as the one byte-equal offset.
    const SyntheticPage page = CoarseBlindPage(400, 3);
    struct TieCase {
        std::int32_t top;
        bool settled;
        bool found;  // whether the full search finds the exact offset
    };
    for (const TieCase& c : {TieCase{33, true, true}, TieCase{36, false, true}, TieCase{39, false, true}}) {
        LongScreenshotStitcher stitcher(page.Capture(0, 144));
        const Utils::ImageBuffer frame = page.Capture(c.top, 144);
        ASSERT_EQ(stitcher.OverlapCost(frame, c.top, false), 0.0);
        EXPECT_EQ(stitcher.ExactScrollOverlap(frame).has_value(), c.settled) << c.top;
        EXPECT_EQ(stitcher.SearchOverlap(frame) == c.top, c.found) << c.top;
        EXPECT_EQ(stitcher.FindOverlap(frame), stitcher.SearchOverlap(frame)) << c.top;
    }
}

// Rows from ... from + count - 1 of a textured page repeat rows to ... to + count - 1: a frame
// starting there is equal to the stitched rows at two offsets for many rows.
SyntheticPage RepeatedBlockPage(std::int32_t height, std::int32_t from, std::int32_t to, std::int32_t count) {
    SyntheticPage page = SyntheticPage::Textured(kWidth, height, 43);
    const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * 4;
    std::memcpy(&page.pixels[static_cast<std::size_t>(to) * rowBytes],
                &page.pixels[static_cast<std::size_t>(from) * rowBytes], static_cast<std::size_t>(count) * rowBytes);
    return page;
}

void SetByte(Utils::ImageBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t channel, std::uint8_t value) {
    frame.pixels[static_cast<std::size_t>(y) * frame.stride + static_cast<std::size_t>(x) * 4 + channel] = value;
}

struct AlteredCase {
    const char* name;
    SyntheticPage page;
    std::vector<std::int32_t> tops;            // frames captured from these rows, each placed alone
    void (*alter)(Utils::ImageBuffer& frame);  // what the capture changed, if anything
    int settled;                               // frames the exact-scroll shortcut settles
};

TEST(LongScreenshotStitcher, ExactScrollShortcutAgreesOnFramesThatDifferOffItsSamples) {
    // Overlaps of 101 rows and more: the fine pass samples every second row and every fourth
    // column; the coarse pass every 3rd to 5th row here and every 16th column.
    const std::vector<std::int32_t> tops = {5, 37, 61, 90, 13, 99, 40};
    const AlteredCase cases[] = {
        // Odd rows differ: the exact offset costs 0 in the fine pass, and in the coarse pass
        // where it samples even rows only (every fourth row: 37, 13 and 40 rows down).
        {"odd rows", SyntheticPage::Textured(kWidth, 400, 41), tops,
         [](Utils::ImageBuffer& frame) {
             for (std::int32_t y = 1; y < frame.height; y += 2)
                 SetByte(frame, 16 * (y % 18), y, y % 3, static_cast<std::uint8_t>(y));
         },
         3},
        // Columns between the samples differ: no row is byte-equal, every sample is.
        {"between samples", SyntheticPage::Textured(kWidth, 400, 41), tops,
         [](Utils::ImageBuffer& frame) {
             for (std::int32_t y = 0; y < frame.height; ++y)
                 SetByte(frame, 1 + 4 * (y % 70), y, 1, 7);
         },
         7},
        // One sampled byte differs: the best offset no longer costs 0.
        {"one sample", SyntheticPage::Textured(kWidth, 400, 41), tops,
         [](Utils::ImageBuffer& frame) { SetByte(frame, 64, 100, 2, static_cast<std::uint8_t>(frame.pixels[0] + 99)); },
         0},
        // Rows 5 ... 94 repeat rows 105 ... 194: frames from rows 20 and 105 ... 130 match the
        // stitched rows at a second offset, larger or smaller, for more rows than the
        // candidates are thinned by, then no more.
        {"repeated rows", RepeatedBlockPage(400, 105, 5, 90), {20, 105, 110, 130}, nullptr, 4},
    };
    for (const AlteredCase& c : cases) {
        int settled = 0;
        for (std::size_t i = 0; i < c.tops.size(); ++i) {
            LongScreenshotStitcher stitcher(c.page.Capture(0, kRegion));
            Utils::ImageBuffer frame = c.page.Capture(c.tops[i], kRegion, i % 2 == 0 ? 0 : 12);
            if (c.alter != nullptr)
                c.alter(frame);
            const std::optional<std::int32_t> exact = stitcher.ExactScrollOverlap(frame);
            const std::optional<std::int32_t> full = stitcher.SearchOverlap(frame);
            EXPECT_EQ(full, c.tops[i]) << c.name << " frame " << i;
            EXPECT_EQ(stitcher.FindOverlap(frame), full) << c.name << " frame " << i;
            if (exact) {
                EXPECT_EQ(exact, full) << c.name << " frame " << i;
                ++settled;
            }
        }
        EXPECT_EQ(settled, c.settled) << c.name;
    }
}

TEST(LongScreenshotStitcher, UnrivalledEqualShortcutAgreesWithTheFullSearch) {
    const std::vector<std::int32_t> scrolls = {0, 1, 2, 37, 150, 180, 11, 99, 181};
    const std::vector<std::int32_t> sparseScrolls = {37, 50, 61, 90, 44, 75, 23, 99};
    const ShortcutCase cases[] = {
        // Every frame in reach settled; the last one overlaps 19 rows, out of reach.
        {"textured", SyntheticPage::Textured(kWidth, 1200, 11), scrolls, false, 8},
        {"sparse text", SparseTextPage(1200), scrolls, false, 8},
        // Lines that differ only in their numbers: the offsets a whole line away differ in a few clear pixels.
        {"numbered lines", testing::NumberedLinesPage(kWidth, 70, 18), scrolls, false, 8},
        // A few marks on a blank page. A frame whose overlap's blank band repeats the image's last rows
        // is equal there too: the byte-equal offset is not the only one, and the full search decides.
        {"sparse marks", testing::SparseMarksPage(kWidth, 1200), sparseScrolls, false, 5},
        {"rules", testing::ThinRulesPage(kWidth, 1200), sparseScrolls, false, 3},
        // Other offsets differ by little everywhere: no clear difference tells them apart, the other searches do.
        {"low contrast", SyntheticPage::Textured(kWidth, 1200, 13, 0, 16), scrolls, false, 0},
        // Not one byte-equal row.
        {"noisy", SyntheticPage::Textured(kWidth, 1200, 11), scrolls, true, 0},
        // Other offsets repeat the rows, or nearly: the full search decides (and rejects).
        {"period 13", SyntheticPage::Textured(kWidth, 1200, 21, 13), scrolls, false, 0},
        {"period 40", SyntheticPage::Textured(kWidth, 1200, 21, 40), scrolls, false, 0},
        {"nearly repeating", NearlyRepeatingPage(1200), scrolls, false, 0},
        {"coarse blind", CoarseBlindPage(1200), {11, 12, 15, 16, 40}, false, 0},
        // The byte-equal offset and the one above it tie: the full search takes the larger overlap.
        {"paired rows", PairedRowsPage(1200), {40, 36, 60, 22}, false, 0},
    };
    ExpectShortcutAgreesWithTheFullSearch(cases, &LongScreenshotStitcher::UnrivalledEqualOverlap);
}

// HasEnoughDetail as the rule reads: mean of |p - right| and |p - below| over B, G and R at points
// 8 pixels apart.
bool DetailByTheRule(const Utils::ImageBuffer& frame) {
    std::uint64_t sum = 0;
    std::uint64_t terms = 0;
    for (std::int32_t y = 0; y < frame.height - 8; y += 8) {
        for (std::int32_t x = 0; x < frame.width - 8; x += 8) {
            const std::uint8_t* p = frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride + x * 4;
            for (int k = 0; k < 3; ++k)
                sum += std::abs(p[k] - p[32 + k]) + std::abs(p[k] - p[8 * frame.stride + k]);
            terms += 6;
        }
    }
    return terms > 0 && static_cast<double>(sum) / static_cast<double>(terms) >= 1.5;
}

TEST(LongScreenshotStitcher, HasEnoughDetailFollowsTheRuleNearItsLimit) {
    // Levels 0 ... 3 and 0 ... 4 give mean differences of about 1.25 and 1.6: sizes and seeds
    // land on both sides of 1.5.
    int enough = 0;
    int total = 0;
    for (std::uint8_t level : {3, 4}) {
        for (std::int32_t width : {9, 16, 17, 40, 71, 300}) {
            for (std::int32_t height : {9, 17, 25, 60}) {
                for (std::uint32_t seed = 1; seed <= 6; ++seed) {
                    const Utils::ImageBuffer frame = SyntheticPage::Textured(width, height, seed * 97 + width, 0, level)
                                                         .Capture(0, height, seed % 3);
                    EXPECT_EQ(LongScreenshotStitcher::HasEnoughDetail(frame), DetailByTheRule(frame))
                        << width << "x" << height << " level " << int{level} << " seed " << seed;
                    enough += DetailByTheRule(frame) ? 1 : 0;
                    ++total;
                }
            }
        }
    }
    EXPECT_GT(enough, total / 4);
    EXPECT_LT(enough, total * 3 / 4);
}

// A text editor's lines that differ only in their numbers: the mean cost of an offset a few lines off stays
// within the ambiguity gap of the right one, but there the digits differ clearly, and nowhere at the right one.
TEST(LongScreenshotStitcher, PlacesLinesThatDifferOnlyInTheirNumbers) {
    constexpr std::int32_t kLines = 60;
    constexpr std::int32_t kLineHeight = 18;
    constexpr std::int32_t kEditorRegion = 360;
    const SyntheticPage page = testing::NumberedLinesPage(640, kLines, kLineHeight);
    struct Case {
        const char* name;
        std::vector<std::int32_t> linesPerStep;  // repeated until the page ends
        bool noisy;
    };
    const Case cases[] = {
        {"three lines a notch", {3}, false},
        {"three lines a notch, noisy captures", {3}, true},
        {"uneven steps", {1, 5, 2, 7, 3, 10}, false},
        {"uneven steps, noisy", {1, 5, 2, 7, 3, 10}, true},
    };
    for (const Case& c : cases) {
        LongScreenshotStitcher stitcher(page.Capture(0, kEditorRegion));
        std::int32_t top = 0;
        for (std::size_t i = 0;; ++i) {
            const std::int32_t next = top + c.linesPerStep[i % c.linesPerStep.size()] * kLineHeight;
            if (next + kEditorRegion > page.height)
                break;
            top = next;
            Utils::ImageBuffer frame = page.Capture(top, kEditorRegion);
            if (c.noisy)
                AddNoise(frame, 3, static_cast<std::uint32_t>(i) + 1);
            ASSERT_EQ(stitcher.AddFrame(frame), StitchResult::Appended) << c.name << " frame " << i << " at " << top;
            ASSERT_EQ(stitcher.Image().height, top + kEditorRegion) << c.name << " frame " << i;
        }
        EXPECT_GT(top + kEditorRegion, page.height - 10 * kLineHeight) << c.name;
        if (!c.noisy) {
            SyntheticPage head = page;
            head.height = stitcher.Image().height;
            head.pixels.resize(static_cast<std::size_t>(head.height) * head.width * 4);
            EXPECT_TRUE(MatchesPage(stitcher.Image(), head)) << c.name;
        }
    }
}

// An editor that draws no part of a line that does not fit: each capture shows whole lines and leaves the rest of the
// region blank, where the next capture, scrolled three lines further, shows that line.
TEST(LongScreenshotStitcher, PlacesLinesOfAnEditorThatLeavesThePartLineBlank) {
    constexpr std::int32_t kLines = 150;
    constexpr std::int32_t kLineHeight = 14;
    constexpr std::int32_t kEditorRegion = 495;  // 35 whole lines and 5 rows of the next
    constexpr std::int32_t kWholeRows = kEditorRegion / kLineHeight * kLineHeight;
    const SyntheticPage page = testing::NumberedLinesPage(640, kLines, kLineHeight);
    const auto capture = [&](std::int32_t top) {
        Utils::ImageBuffer frame = page.Capture(top, kEditorRegion);
        std::memset(frame.pixels.data() + static_cast<std::size_t>(kWholeRows) * frame.stride, 255,
                    static_cast<std::size_t>(kEditorRegion - kWholeRows) * frame.stride);
        return frame;
    };
    LongScreenshotStitcher stitcher(capture(0));
    std::int32_t top = 0;
    for (std::int32_t step = 0; top + 3 * kLineHeight + kEditorRegion <= page.height; ++step) {
        top += 3 * kLineHeight;
        ASSERT_EQ(stitcher.AddFrame(capture(top)), StitchResult::Appended) << "frame " << step << " at " << top;
        ASSERT_EQ(stitcher.Image().height, top + kEditorRegion) << "frame " << step;
    }
    // The page's end: the same capture again adds nothing, and the third such frame ends the capture.
    EXPECT_EQ(stitcher.AddFrame(capture(top)), StitchResult::NoNewRows);
    EXPECT_EQ(stitcher.AddFrame(capture(top)), StitchResult::NoNewRows);
    EXPECT_EQ(stitcher.AddFrame(capture(top)), StitchResult::EndReached);
    SyntheticPage head = page;
    head.height = top + kWholeRows;
    head.pixels.resize(static_cast<std::size_t>(head.height) * head.width * 4);
    Utils::ImageBuffer lines = stitcher.Image();
    lines.height = head.height;
    lines.pixels.resize(head.pixels.size());
    EXPECT_TRUE(MatchesPage(lines, head));
}

// A busy editor moves its lines at once and draws the lines it uncovers later: a capture in between shows, below
// the moved lines, the lines the screen showed there before. Such a frame is placed but adds nothing; the frame
// drawn whole adds the new lines once. Rows that stay as they were for good (a band that never changes) are taken
// as the page's after kUndrawnFramesInARow frames.
TEST(LongScreenshotStitcher, LeavesRowsThePageHasNotDrawnYet) {
    constexpr std::int32_t kLineHeight = 14;
    constexpr std::int32_t kEditorRegion = 35 * kLineHeight;
    const SyntheticPage page = testing::NumberedLinesPage(640, 150, kLineHeight);
    // The capture at `top` after a step of `step` rows, the uncovered rows not drawn yet.
    const auto undrawn = [&](std::int32_t top, std::int32_t step) {
        Utils::ImageBuffer frame = page.Capture(top, kEditorRegion);
        const Utils::ImageBuffer before = page.Capture(top - step, kEditorRegion);
        const std::size_t from = static_cast<std::size_t>(kEditorRegion - step) * frame.stride;
        std::copy(before.pixels.begin() + static_cast<std::ptrdiff_t>(from), before.pixels.end(),
                  frame.pixels.begin() + static_cast<std::ptrdiff_t>(from));
        return frame;
    };
    // The caret at its new place, the last line's start, drawn over the rows not drawn yet.
    const auto withCaret = [&](Utils::ImageBuffer frame) {
        for (std::int32_t y = kEditorRegion - kLineHeight + 2; y < kEditorRegion - 1; ++y)
            for (std::int32_t x = 4; x < 6; ++x)
                std::memset(frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride + x * 4, 0, 3);
        return frame;
    };
    for (const std::int32_t lines : {3, 1, 5}) {
        const std::int32_t step = lines * kLineHeight;
        LongScreenshotStitcher stitcher(page.Capture(0, kEditorRegion));
        std::int32_t top = 0;
        for (int i = 0; i < 10; ++i) {
            top += step;
            ASSERT_EQ(stitcher.AddFrame(undrawn(top, step)), StitchResult::Undrawn) << lines << " lines, step " << i;
            ASSERT_EQ(stitcher.AddFrame(withCaret(undrawn(top, step))), StitchResult::Undrawn)
                << lines << " lines, step " << i;
            ASSERT_EQ(stitcher.Image().height, top - step + kEditorRegion) << lines << " lines, step " << i;
            ASSERT_EQ(stitcher.AddFrame(page.Capture(top, kEditorRegion)), StitchResult::Appended) << lines;
            ASSERT_EQ(stitcher.UndrawnCount(), 0) << lines;
        }
        SyntheticPage head = page;
        head.height = stitcher.Image().height;
        head.pixels.resize(static_cast<std::size_t>(head.height) * head.width * 4);
        EXPECT_TRUE(MatchesPage(stitcher.Image(), head)) << lines;
    }

    // A band at the region's bottom that never changes (status lines under the lines, as tall as a step):
    // after kUndrawnFramesInARow frames it is the page's, and later frames are no longer held up by it.
    constexpr std::int32_t kStep = 3 * kLineHeight;
    const auto withBand = [&](std::int32_t top) {
        Utils::ImageBuffer frame = page.Capture(top, kEditorRegion);
        const Utils::ImageBuffer band = page.Capture(page.height - kStep, kStep);
        std::copy(band.pixels.begin(), band.pixels.end(),
                  frame.pixels.end() - static_cast<std::ptrdiff_t>(band.pixels.size()));
        return frame;
    };
    LongScreenshotStitcher stitcher(withBand(0));
    for (int frame = 0; frame < kUndrawnFramesInARow; ++frame)
        ASSERT_EQ(stitcher.AddFrame(withBand(kStep)), StitchResult::Undrawn) << frame;
    EXPECT_EQ(stitcher.AddFrame(withBand(kStep)), StitchResult::Appended);
    EXPECT_EQ(stitcher.AddFrame(withBand(2 * kStep)), StitchResult::Appended);
    EXPECT_EQ(stitcher.Image().height, 2 * kStep + kEditorRegion);
}

// A mostly blank page with a few sharp marks: the mean texture and the mean costs are low everywhere, but the marks
// differ clearly wherever they are misplaced. A blank frame, a faintly noisy one and one with a single small mark
// still have too little to be placed by.
TEST(LongScreenshotStitcher, PlacesASparsePageByItsMarks) {
    constexpr std::int32_t kSparseRegion = 400;
    const SyntheticPage page = testing::SparseMarksPage(1000, 4000);
    EXPECT_TRUE(LongScreenshotStitcher::HasEnoughDetail(page.Capture(0, kSparseRegion)));
    Utils::ImageBuffer faint = UniformImage(1000, kSparseRegion, 0xFFF0F0F0);
    AddNoise(faint, 1, 3);
    Utils::ImageBuffer oneMark = UniformImage(1000, kSparseRegion, 0xFFFFFFFF);
    for (std::int32_t y = 100; y < 106; ++y)
        for (std::int32_t x = 500; x < 506; ++x)
            std::memset(&oneMark.pixels[static_cast<std::size_t>(y) * oneMark.stride + x * 4], 0, 3);
    EXPECT_FALSE(LongScreenshotStitcher::HasEnoughDetail(faint));
    EXPECT_FALSE(LongScreenshotStitcher::HasEnoughDetail(oneMark));

    // Exact captures, as the screen gives them.
    LongScreenshotStitcher stitcher(page.Capture(0, kSparseRegion));
    testing::PageRandom random(8);
    std::int32_t top = 0;
    int placed = 0;
    for (std::uint32_t i = 1;; ++i) {
        top += 40 + static_cast<std::int32_t>(random.Next() % 200);
        if (top + kSparseRegion > page.height)
            break;
        ASSERT_EQ(stitcher.AddFrame(page.Capture(top, kSparseRegion)), StitchResult::Appended) << "frame " << i;
        ASSERT_EQ(stitcher.Image().height, top + kSparseRegion) << "frame " << i;
        ++placed;
    }
    EXPECT_GE(placed, 20);
    SyntheticPage head = page;
    head.height = stitcher.Image().height;
    head.pixels.resize(static_cast<std::size_t>(head.height) * head.width * 4);
    EXPECT_TRUE(MatchesPage(stitcher.Image(), head));
}

// A blank page with thin rules far apart (a rule of a few rows every 96): every frame shows some of them, at any
// row, and is placed by them. Whatever rows the rules fall on, the frame has detail enough.
TEST(LongScreenshotStitcher, StitchesAPageOfThinRulesCompletely) {
    constexpr std::int32_t kRulesRegion = 400;
    for (const std::int32_t thickness : {1, 3}) {
        const SyntheticPage page = testing::ThinRulesPage(1000, 5000, 96, thickness);
        for (std::int32_t top = 0; top < 16; ++top)
            EXPECT_TRUE(LongScreenshotStitcher::HasEnoughDetail(page.Capture(top, kRulesRegion)))
                << "thickness " << thickness << ", top " << top;

        LongScreenshotStitcher stitcher(page.Capture(0, kRulesRegion));
        testing::PageRandom random(21);
        std::int32_t top = 0;
        int placed = 0;
        for (int i = 1;; ++i) {
            top += 30 + static_cast<std::int32_t>(random.Next() % 250);
            if (top + kRulesRegion > page.height)
                break;
            ASSERT_EQ(stitcher.AddFrame(page.Capture(top, kRulesRegion)), StitchResult::Appended)
                << "thickness " << thickness << ", frame " << i;
            ASSERT_EQ(stitcher.Image().height, top + kRulesRegion) << "thickness " << thickness << ", frame " << i;
            ++placed;
        }
        EXPECT_GE(placed, 25) << "thickness " << thickness;
        SyntheticPage head = page;
        head.height = stitcher.Image().height;
        head.pixels.resize(static_cast<std::size_t>(head.height) * head.width * 4);
        EXPECT_TRUE(MatchesPage(stitcher.Image(), head)) << "thickness " << thickness;
    }
}

}  // namespace
}  // namespace quorv
