#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lumo/platform/gpu_support.h"
#include "lumo/platform/texture_pixels.h"

namespace lumo {
namespace {

TEST(GpuSupportTest, DriverPlaceholdersCountAsMissingEntryPoints) {
    struct Case {
        std::intptr_t value;
        bool missing;
    };
    const Case cases[] = {{0, true},  {1, true},  {2, true},        {3, true},
                          {-1, true}, {4, false}, {0x10000, false}, {-2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(glProcMissing(reinterpret_cast<const void*>(c.value)), c.missing) << c.value;
}

TEST(GpuSupportTest, CompositionFailuresPrintTheStepAndEightUpperCaseDigits) {
    EXPECT_EQ(compositionFailureText("CreateDevice", 0x887A0004u),
              "[Composition] CreateDevice failed HRESULT=0x887A0004");
    EXPECT_EQ(compositionFailureText("Present", 0x1u), "[Composition] Present failed HRESULT=0x00000001");
}

TEST(GpuSupportTest, FailureReportSpeaksOncePerRunOfFailures) {
    FailureReport report;
    EXPECT_FALSE(report.succeeded()) << "a success without failures is not a recovery";
    EXPECT_TRUE(report.failed());
    EXPECT_FALSE(report.failed());
    EXPECT_FALSE(report.failed());
    EXPECT_TRUE(report.failing());
    EXPECT_TRUE(report.succeeded());
    EXPECT_TRUE(report.failed()) << "a new run of failures is reported again";
    EXPECT_EQ(report.count(), 4u);
}

TEST(TexturePixelsTest, FlipRowsSwapsTopAndBottomRows) {
    struct Case {
        int width, height;
        std::vector<std::uint32_t> in, out;
    };
    const Case cases[] = {
        {2, 3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},  // odd height keeps the middle row
        {1, 4, {1, 2, 3, 4}, {4, 3, 2, 1}},              // even height
        {3, 1, {1, 2, 3}, {1, 2, 3}},                    // one row
        {2, 3, {1, 2, 3}, {1, 2, 3}},                    // buffer too small: untouched
        {0, 2, {1, 2}, {1, 2}},                          // no width
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels = c.in;
        flipRows(pixels, c.width, c.height);
        EXPECT_EQ(pixels, c.out) << c.width << "x" << c.height;
    }
}

TEST(TexturePixelsTest, PremultipliedPixelsNeverExceedTheirAlpha) {
    EXPECT_EQ(premultiplyPixel(0xFFFF8000u), 0xFFFF8000u);  // opaque: unchanged
    EXPECT_EQ(premultiplyPixel(0x80FF0000u), 0x80800000u);  // half red
    EXPECT_EQ(premultiplyPixel(0x00FFFFFFu), 0x00000000u);  // transparent white is nothing
    const std::vector<std::uint32_t> good = {premultiplyPixel(0x40C08020u), 0x00000000u, 0xFF102030u};
    EXPECT_TRUE(pixelsPremultiplied(good.data(), good.size()));
    const std::vector<std::uint32_t> straight = {0x80FF0000u};
    EXPECT_FALSE(pixelsPremultiplied(straight.data(), straight.size()));
}

}  // namespace
}  // namespace lumo
