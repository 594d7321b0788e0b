#include "settings/framework/settings_window_metrics.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorv::settings {
namespace {

struct HitCase {
    float x;
    float y;
    bool maximized;
    HitZone zone;
};

TEST(SettingsHitZone, BordersCaptionStripAndButtonZone) {
    // A 1240 x 860 window; the strip is 48 high, 16 below the top unless maximised.
    const HitCase cases[] = {
        {5, 5, false, HitZone::TopLeft},      {1235, 5, false, HitZone::TopRight},
        {5, 855, false, HitZone::BottomLeft}, {1235, 855, false, HitZone::BottomRight},
        {5, 400, false, HitZone::Left},       {1218, 400, false, HitZone::Right},
        {600, 21.9f, false, HitZone::Top},    {600, 838, false, HitZone::Bottom},
        {600, 22, false, HitZone::Caption},   {600, 63.9f, false, HitZone::Caption},
        {600, 64, false, HitZone::Client},    {1095.9f, 30, false, HitZone::Caption},
        {1096, 30, false, HitZone::Client},   {1217, 30, false, HitZone::Client},
        {5, 5, true, HitZone::Caption},       {600, 0, true, HitZone::Caption},
        {600, 48, true, HitZone::Client},     {1111.9f, 10, true, HitZone::Caption},
        {1112, 10, true, HitZone::Client},    {5, 855, true, HitZone::Client},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(SettingsHitZone(c.x, c.y, 1240, 860, c.maximized), c.zone)
            << c.x << "," << c.y << (c.maximized ? " maximised" : "");
}

TEST(DipToPixels, RoundsAtTheWindowsDpi) {
    EXPECT_EQ(DipToPixels(kInitialWidthDip, 96), 1240);
    EXPECT_EQ(DipToPixels(kInitialWidthDip, 144), 1860);
    EXPECT_EQ(DipToPixels(kInitialHeightDip, 120), 1075);
    EXPECT_EQ(DipToPixels(1, 144), 2);  // 1.5 rounds up
}

TEST(InitialWindowSize, TheInitialSizeCutToTheWorkArea) {
    struct Row {
        int workWidth, workHeight;
        unsigned dpi;
        WindowSize size;
    } rows[] = {
        {1920, 1040, 96, {1240, 860}},  // room enough
        {1280, 770, 96, {1240, 770}},   // 1280 x 800 with a taskbar: only the height is cut
        {1280, 800, 96, {1240, 800}},
        {1024, 738, 96, {1024, 738}},
        {1920, 1040, 144, {1860, 1040}},  // 1290 high at 150 %
        {1366, 720, 144, {1366, 720}},    // smaller than the minimum at 150 % (1500 x 960): the work area
        {0, 0, 96, {480, 320}},           // a work area reported empty: the smallest size, not nothing
        {300, 200, 144, {720, 480}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InitialWindowSize(row.workWidth, row.workHeight, row.dpi), row.size)
            << row.workWidth << "x" << row.workHeight << " at " << row.dpi;
    }
}

TEST(MinimumWindowSize, TheMinimumCutToTheWorkAreaButNeverBelowTheSmallestSize) {
    struct Row {
        int workWidth, workHeight;
        unsigned dpi;
        WindowSize size;
    } rows[] = {
        {1920, 1040, 96, {1000, 640}},
        {1280, 760, 96, {1000, 640}},
        {1920, 1040, 144, {1500, 960}},
        {1366, 720, 144, {1366, 720}},  // the window can shrink to the work area it opens in
        {800, 560, 96, {800, 560}},
        {0, 0, 96, {480, 320}},
        {-50, 100, 120, {600, 400}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MinimumWindowSize(row.workWidth, row.workHeight, row.dpi), row.size)
            << row.workWidth << "x" << row.workHeight << " at " << row.dpi;
    }
}

TEST(InitialWindowBounds, CentredInTheWorkAreaItOpensIn) {
    struct Row {
        const char* what;
        ScreenRect work;
        unsigned dpi;
        ScreenRect bounds;
    } rows[] = {
        {"room enough", {0, 0, 1920, 1040}, 96, {340, 90, 1580, 950}},
        // 1280 x 800 with a 40 high task bar: as high as the work area, nothing below its bottom.
        {"1280 x 800", {0, 0, 1280, 760}, 96, {20, 0, 1260, 760}},
        // The pointer's monitor left of and above the primary one: the window opens there.
        {"second monitor", {-1280, -200, 0, 824}, 96, {-1260, -118, -20, 742}},
        {"third monitor at 150 %", {3840, 0, 5760, 1032}, 144, {3870, 0, 5730, 1032}},
        // Smaller than the minimum: the work area itself.
        {"small at 150 %", {0, 0, 1366, 720}, 144, {0, 0, 1366, 720}},
        // Smaller than even the smallest size: that size at the work area's top-left corner.
        {"tiny", {100, 50, 400, 250}, 96, {100, 50, 580, 370}},
        {"empty", {0, 0, 0, 0}, 96, {0, 0, 480, 320}},
    };
    for (const Row& row : rows) {
        const ScreenRect bounds = InitialWindowBounds(row.work, row.dpi);
        EXPECT_EQ(bounds, row.bounds) << row.what << ": " << bounds.left << "," << bounds.top << "," << bounds.right
                                      << "," << bounds.bottom;
        if (row.work.right - row.work.left >= 480 && row.work.bottom - row.work.top >= 320) {
            EXPECT_TRUE(bounds.left >= row.work.left && bounds.top >= row.work.top && bounds.right <= row.work.right &&
                        bounds.bottom <= row.work.bottom)
                << row.what << ": outside the work area";
        }
    }
}

TEST(InitialWindowBounds, ExtremeWorkAreasDoNotOverflow) {
    const ScreenRect whole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const ScreenRect bounds = InitialWindowBounds(whole, 96);
    EXPECT_EQ(bounds.right - bounds.left, 1240);
    EXPECT_EQ(bounds.bottom - bounds.top, 860);
    const ScreenRect corner = InitialWindowBounds({INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}, 96);
    EXPECT_EQ(corner.left, INT32_MAX - 10);
    EXPECT_EQ(corner.right, INT32_MAX);
}

}  // namespace
}  // namespace quorv::settings
