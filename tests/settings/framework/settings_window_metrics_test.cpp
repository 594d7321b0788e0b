#include "settings/framework/settings_window_metrics.h"

#include <gtest/gtest.h>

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
        {0, 0, 96, {0, 0}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InitialWindowSize(row.workWidth, row.workHeight, row.dpi), row.size)
            << row.workWidth << "x" << row.workHeight << " at " << row.dpi;
    }
}

}  // namespace
}  // namespace quorv::settings
