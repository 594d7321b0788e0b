#include "capture/long_screenshot/long_screenshot_decisions.h"

#include <gtest/gtest.h>

#include "capture/synthetic_page.h"
#include "input/hooks/window_role.h"

namespace quorv {
namespace {

using testing::SyntheticPage;
using testing::UniformImage;

TEST(LongShotCompareFrames, SizesAndContentsDecide) {
    const SyntheticPage page = SyntheticPage::Textured(320, 200, 5);
    const Utils::ImageBuffer a = page.Capture(0, 100);
    EXPECT_EQ(CompareFrames(a, a), 0.0);
    EXPECT_EQ(CompareFrames(a, page.Capture(0, 99)), 255.0);
    EXPECT_EQ(CompareFrames(a, SyntheticPage::Textured(321, 200).Capture(0, 100)), 255.0);
    Utils::ImageBuffer empty = a;
    empty.pixels.clear();
    EXPECT_EQ(CompareFrames(empty, empty), 255.0);
    // A wider stride reads the same rows.
    EXPECT_EQ(CompareFrames(a, page.Capture(0, 100, 12)), 0.0);
    // Blue and green 30 apart everywhere, red equal: a mean of 20.
    EXPECT_DOUBLE_EQ(CompareFrames(UniformImage(50, 40, 0xFF102030u), UniformImage(50, 40, 0xFF103E4Eu)), 20.0);
}

TEST(LongShotCompareFrames, SamplesAboutOneHundredAndSixtyPointsEachWay) {
    // 1600 x 480: columns every 10th pixel and rows every 3rd are read; a change elsewhere is unseen.
    Utils::ImageBuffer a = UniformImage(1600, 480, 0xFF808080u);
    Utils::ImageBuffer b = a;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 1600; ++x) {
            if (x % 10 != 0 || y % 3 != 0)
                b.pixels[(static_cast<std::size_t>(y) * 1600 + x) * 4] = 0;
        }
    }
    EXPECT_EQ(CompareFrames(a, b), 0.0);
    b.pixels[0] = 128 + 90;  // one sampled byte out of 160 * 160 * 3
    EXPECT_NEAR(CompareFrames(a, b), 90.0 / (160.0 * 160.0 * 3.0), 1e-12);
}

TEST(LongShotStatus, TextsFollowTheStateAndFlags) {
    struct StatusCase {
        LongScreenshotState state;
        bool byUser, bottom;
        const char* status;
        const char* hint;
    };
    const StatusCase cases[] = {
        {LongScreenshotState::Idle, true, true, "Capturing long screenshot...", "Automatically scrolling"},
        {LongScreenshotState::Capturing, false, false, "Capturing long screenshot...", "Automatically scrolling"},
        {LongScreenshotState::Finishing, true, true, "Reached bottom", "Automatically detected scroll end"},
        {LongScreenshotState::Finished, false, true, "Reached bottom", "Automatically detected scroll end"},
        {LongScreenshotState::Saving, true, false, "Screenshot complete", "Please preview and confirm"},
        {LongScreenshotState::OpeningEditor, false, false, "Screenshot stopped", "Scrolling or stitching stopped"},
    };
    for (const StatusCase& c : cases) {
        const LongScreenshotTexts texts = LongScreenshotStatusTexts(c.state, c.byUser, c.bottom);
        EXPECT_EQ(texts.statusText, c.status) << static_cast<int>(c.state);
        EXPECT_EQ(texts.hintText, c.hint) << static_cast<int>(c.state);
        EXPECT_EQ(texts.hintKey2.empty(), IsLongScreenshotResultLayout(c.state));
    }
    EXPECT_EQ(LongScreenshotStatusTexts(LongScreenshotState::Capturing, false, false).hintText2,
              "Click here or press space to stop");
    EXPECT_EQ(LongScreenshotStatusTexts(LongScreenshotState::Finished, false, false).statusKey,
              "long_screenshot.status_stopped");
}

TEST(LongShotStop, SaysWhyACaptureStoppedByItself) {
    struct Case {
        const char* what;
        bool covered;
        bool endReached;
        std::int64_t rows;
        LongScreenshotStop stop;
    };
    const Case cases[] = {
        {"the end of a page that moved", false, true, 1200, LongScreenshotStop::EndReached},
        {"the end of a page that moved, a window beside it", true, true, 1200, LongScreenshotStop::EndReached},
        {"a page that never moved", false, true, 0, LongScreenshotStop::PageDidNotMove},
        {"a page under a window that never moved", true, true, 0, LongScreenshotStop::WindowCovers},
        {"frames not placed under a window", true, false, 400, LongScreenshotStop::WindowCovers},
        {"frames not placed", false, false, 400, LongScreenshotStop::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLongScreenshotStop(c.covered, c.endReached, c.rows), c.stop) << c.what;
}

TEST(LongShotStop, AKnownReasonIsTheResultsSecondHintLine) {
    struct Case {
        LongScreenshotStop stop;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {LongScreenshotStop::Unknown, "", ""},
        {LongScreenshotStop::EndReached, "long_screenshot.stop_end_reached", "the end was reached"},
        {LongScreenshotStop::PageDidNotMove, "long_screenshot.stop_page_still", "the page did not move"},
        {LongScreenshotStop::WindowCovers, "long_screenshot.stop_window_covers", "a window covers the region"},
    };
    for (const Case& c : cases) {
        const LongScreenshotTexts stopped =
            LongScreenshotStatusTexts(LongScreenshotState::Finished, false, false, c.stop);
        EXPECT_EQ(stopped.statusText, "Screenshot stopped");
        EXPECT_EQ(stopped.hintText, "Scrolling or stitching stopped");
        EXPECT_EQ(stopped.hintKey2, c.key);
        EXPECT_EQ(stopped.hintText2, c.text);
    }
    // While capturing the hint's lines stay the capture's own.
    EXPECT_EQ(LongScreenshotStatusTexts(LongScreenshotState::Capturing, false, false, LongScreenshotStop::WindowCovers)
                  .hintText2,
              "Click here or press space to stop");
}

TEST(LongShotPanelPlace, BesideTheRegionAndOnTheVirtualScreen) {
    const ScreenRect screen{-1920, 0, 1920, 1080};
    struct PlaceCase {
        ScreenRect region;
        int x, y;
    };
    const PlaceCase cases[] = {
        {{100, 200, 700, 600}, 710, 200},        // right of it
        {{1200, 100, 1800, 500}, 898, 100},      // no room on the right: left of it
        {{-1900, 900, 1700, 1070}, -1920, 548},  // no room either side: clamped, and lifted to fit
        {{0, -50, 100, 50}, 110, 0},
    };
    for (const PlaceCase& c : cases) {
        const ScreenPoint point = PlaceLongPanel(c.region, 292, 532, screen);
        EXPECT_EQ(point.x, c.x) << c.region.left;
        EXPECT_EQ(point.y, c.y) << c.region.left;
    }
}

TEST(LongShotPanelSize, KeepsTheCardAndStaysOnScreen) {
    const ScreenRect screen{0, 0, 1920, 1080};
    // Capture layout at 1.5: a 390 x 750 card with 24 margins, where the old card was.
    PanelGeometry g = SizeLongPanel({100 - 16, 50 - 16, 0, 0}, 16, kLongPanelCaptureWidth, 1.5, screen);
    EXPECT_EQ(g.margin, 24);
    EXPECT_EQ(g.window.left, 100 - 24);
    EXPECT_EQ(g.window.top, 50 - 24);
    EXPECT_EQ(g.window.right - g.window.left, 390 + 48);
    EXPECT_EQ(g.window.bottom - g.window.top, 750 + 48);
    // The wider result layout near the right edge moves left to stay on the screen.
    g = SizeLongPanel({1650 - 16, 600 - 16, 0, 0}, 16, kLongPanelResultWidth, 1.0, screen);
    EXPECT_EQ(g.window.left + g.margin, 1920 - 312);
    EXPECT_EQ(g.window.top + g.margin, 1080 - 500);
    EXPECT_EQ(g.window.right - g.margin, 1920);
}

TEST(LongShotTarget, OverlaysGiveWayToTheDesktop) {
    for (int role = 0; role <= 17; ++role) {
        const bool desktop = (role >= 1 && role <= 3) || (role >= 8 && role <= 14) || role == 16;
        EXPECT_EQ(LongScreenshotRoleTargetsDesktop(static_cast<WindowRole>(role)), desktop) << role;
    }
}

}  // namespace
}  // namespace quorv
