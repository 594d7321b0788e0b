#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/platform/fonts.h"
#include "overlays/keyecho/key_echo_decisions.h"
#include "overlays/keyecho/key_echo_paint.h"
#include "overlays/keyecho/key_echo_surface.h"

namespace quorv {
namespace {

bool Holds(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// The screen rectangles of the caps of the block as laid out over the frame (at rest).
std::vector<ScreenRect> CapsOnScreen(const KeyEchoBlockLayout& block, const ScreenRect& frame) {
    std::vector<ScreenRect> caps;
    float cursor = block.y;
    for (const KeyEchoGroupLayout& group : block.groups) {
        const float left = block.x + (block.width - group.width) * static_cast<float>(block.horizontal) / 2.0f;
        for (const KeyEchoCapBox& cap : group.caps) {
            caps.push_back(KeyEchoScreenArea(cap.rect.translated(left, cursor), frame, 1.0f));
        }
        cursor += group.height + 10.0f;
    }
    return caps;
}

TEST(KeyEchoPlacement, ScreenAreasRoundOutwardsFromTheFrame) {
    EXPECT_EQ(KeyEchoScreenArea({10.5f, 20.2f, 30.1f, 40.0f}, {100, -50, 1380, 749}, 1.0f),
              (ScreenRect{110, -30, 131, -10}));
    EXPECT_EQ(KeyEchoScreenArea({10.0f, 20.0f, 30.0f, 40.0f}, {-1920, 0, 0, 1079}, 1.5f),
              (ScreenRect{-1905, 30, -1875, 60}));
    EXPECT_EQ(KeyEchoScreenArea({}, {0, 0, 100, 100}, 1.0f), (ScreenRect{}));
}

TEST(KeyEchoPlacement, TheWindowGrowsOnlyWhenTheContentComesWithinTheLeadOfItsEdge) {
    const ScreenRect frame{0, 0, 1280, 799};
    const ScreenRect first = KeyEchoWindowRect(frame, {}, {100, 100, 200, 150}, 10, 40);
    EXPECT_EQ(first, (ScreenRect{50, 90, 250, 160})) << "the lead to spare, and the step more to the sides";
    EXPECT_EQ(KeyEchoWindowRect(frame, first, {100, 100, 240, 150}, 10, 40), first) << "within the lead";
    EXPECT_EQ(KeyEchoWindowRect(frame, first, {100, 100, 241, 150}, 10, 40), (ScreenRect{50, 90, 291, 160}))
        << "grown on the side that ran out";
    EXPECT_EQ(KeyEchoWindowRect(frame, first, {100, 100, 200, 151}, 10, 40), (ScreenRect{50, 90, 250, 161}))
        << "a lower row: the lead alone";
    EXPECT_EQ(KeyEchoWindowRect(frame, first, {0, 700, 10, 799}, 10, 40), (ScreenRect{0, 90, 250, 799}))
        << "united with what it held, kept inside the frame";
    EXPECT_EQ(KeyEchoWindowRect(frame, first, {}, 10, 40), first) << "nothing drawn keeps the window";
    EXPECT_EQ(KeyEchoWindowRect({-1920, 0, 0, 1079}, {}, {-5, 1070, 60, 1100}, 10, 40),
              (ScreenRect{-55, 1060, 0, 1079}))
        << "a click ring at a monitor's corner";
}

// Every anchor on monitors of several sizes and places, with small and large caps: as the keys of a long
// typing run and a few shortcuts come, the window (grown from each report of the surface) holds every cap and
// everything the entries draw, stays inside the monitor, moves seldom and stays far smaller than the monitor
// while the caps are few.
TEST(KeyEchoPlacement, TheWindowHoldsEveryCapForEveryAnchorMonitorAndSize) {
    const lumo::FixedAdvanceMeasurer measurer;
    lumo::setTextMeasurer(&measurer);
    const std::vector<std::string> anchors = {"top_left",    "top_center",    "top_right",
                                              "middle_left", "middle_center", "middle_right",
                                              "bottom_left", "bottom_center", "bottom_right"};
    const std::vector<ScreenRect> monitors = {{0, 0, 1280, 799}, {-1920, -200, 0, 879}, {1280, 0, 2080, 599}};
    for (const std::string& anchor : anchors) {
        for (const ScreenRect& monitor : monitors) {
            for (const float fontSize : {12.0f, 20.0f, 48.0f}) {
                SCOPED_TRACE(anchor + " on " + std::to_string(monitor.left) + "," + std::to_string(monitor.top) +
                             " size " + std::to_string(fontSize));
                KeyEchoStyle style;
                style.anchor = anchor;
                style.fontSize = fontSize;
                style.positionXPercent = anchor.find("right") != std::string::npos    ? 96.0f
                                         : anchor.find("center") != std::string::npos ? 50.0f
                                                                                      : 4.0f;
                style.positionYPercent = anchor.rfind("bottom", 0) == 0   ? 94.0f
                                         : anchor.rfind("middle", 0) == 0 ? 50.0f
                                                                          : 6.0f;
                const float width = static_cast<float>(monitor.right - monitor.left);
                const float height = static_cast<float>(monitor.bottom - monitor.top);
                const int lead = static_cast<int>(std::ceil(KeyCapFonts(fontSize).capHeight + 10.0f));
                KeyEchoEntries entries;
                const KeyCapFonts fonts(fontSize);
                std::uint64_t now = 1000;
                const KeyEchoEvent firstKey{KeyEchoEvent::kKey, "a", 0, 0, 0};
                const ScreenRect firstArea =
                    KeyEchoScreenArea(KeyEchoFirstEventArea(firstKey, style, width, height), monitor, 1.0f);
                ScreenRect window = KeyEchoWindowRect(monitor, {}, firstArea, lead, 2 * lead);
                ASSERT_TRUE(window.HasArea());
                EXPECT_TRUE(Holds({firstArea.left - 3 * lead, firstArea.top - lead, firstArea.right + 3 * lead,
                                   firstArea.bottom + lead},
                                  window))
                    << "one cap: a window not far beyond it";
                int moves = 0;
                for (int key = 0; key < 200; ++key) {
                    const std::string label = key % 50 == 49 ? "Ctrl + Shift + Escape" : std::string(1, 'a' + key % 26);
                    entries.Add({KeyEchoEvent::kKey, label, 0, 0, 0}, now, style.displayDurationMs);
                    now += 50;
                    const KeyEchoBlockLayout block = LayoutKeyEchoGroups(entries, style, fonts, width, height);
                    const lumo::Rect area = KeyEchoPaintedArea(entries, style, fonts, block, width, height);
                    const ScreenRect next =
                        KeyEchoWindowRect(monitor, window, KeyEchoScreenArea(area, monitor, 1.0f), lead, 2 * lead);
                    ASSERT_TRUE(Holds(next, window)) << "the window never shrinks while shown";
                    moves += next == window ? 0 : 1;
                    window = next;
                    ASSERT_TRUE(Holds(monitor, window));
                    ASSERT_TRUE(Holds(window, KeyEchoScreenArea(area, monitor, 1.0f))) << "key " << key;
                    for (const ScreenRect& cap : CapsOnScreen(block, monitor)) {
                        const ScreenRect onMonitor{std::max(cap.left, monitor.left), std::max(cap.top, monitor.top),
                                                   std::min(cap.right, monitor.right),
                                                   std::min(cap.bottom, monitor.bottom)};
                        ASSERT_TRUE(Holds(window, onMonitor)) << "key " << key;
                    }
                }
                EXPECT_LE(moves, 40) << "the window grows in steps, not at every key";
            }
        }
    }
    lumo::setTextMeasurer(nullptr);
}

// The surface lays the picture out over the monitor and draws the part at its origin: what it draws is the
// monitor's picture shifted by the origin, which it takes only once it has the size it was placed with.
TEST(KeyEchoPlacement, APlacedSurfaceDrawsItsPartOfTheMonitorsPicture) {
    const lumo::FixedAdvanceMeasurer measurer;
    lumo::setTextMeasurer(&measurer);
    lumo::test::FakeFrameClock clock;
    clock.advanceMs(7'000'000);
    std::vector<lumo::Rect> reports;
    auto whole = std::make_shared<KeyEchoSurface>(clock);
    auto placed = std::make_shared<KeyEchoSurface>(clock, FeatureGuard("KeyEcho"), nullptr, nullptr,
                                                   [&](const lumo::Rect& area) { reports.push_back(area); });
    lumo::HeadlessWindow wholeWindow;
    wholeWindow.clientWidth = 1280;
    wholeWindow.clientHeight = 799;
    wholeWindow.setRootWidget(whole);
    lumo::HeadlessWindow placedWindow;
    placedWindow.clientWidth = 500;
    placedWindow.clientHeight = 200;
    placed->SetFrame(1280, 799);
    placedWindow.setRootWidget(placed);
    KeyEchoStyle style;
    style.anchor = "top_center";
    style.positionXPercent = 50;
    for (const char* key : {"a", "b", "Ctrl + C"}) {
        whole->Submit({KeyEchoEvent::kKey, key, 0, 0, 0}, style);
        placed->Submit({KeyEchoEvent::kKey, key, 0, 0, 0}, style);
    }
    const lumo::Rect area = whole->ContentArea();
    ASSERT_FALSE(area.isEmpty());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), area) << "reported in the monitor's coordinates";
    EXPECT_EQ(placed->ContentArea(), area);
    // Where a frame draws its first cap's shadow.
    const auto firstShadow = [](const lumo::test::RecordingCanvas& canvas) {
        const auto shadows = canvas.opsNamed("drawOuterShadow");
        return shadows.empty() ? lumo::Rect{} : lumo::transformRect(shadows.front().matrix, shadows.front().rect);
    };
    lumo::test::RecordingCanvas wholeCanvas;
    wholeWindow.renderFrame(&wholeCanvas, true);
    const lumo::Rect shadow = firstShadow(wholeCanvas);
    ASSERT_FALSE(shadow.isEmpty());
    lumo::test::RecordingCanvas canvas;
    placedWindow.renderFrame(&canvas, true);
    const lumo::Point origin{std::floor(area.left), std::floor(area.top)};
    placed->Place(origin, 480, 200);
    EXPECT_EQ(placed->Origin(), (lumo::Point{0, 0})) << "not yet its size";
    lumo::test::RecordingCanvas unplaced;
    placed->onPaint(&unplaced);
    EXPECT_EQ(firstShadow(unplaced), shadow);
    placedWindow.clientWidth = 480;
    lumo::test::RecordingCanvas shifted;
    placedWindow.renderFrame(&shifted, true);
    EXPECT_EQ(placed->Origin(), origin) << "taken with the size";
    const lumo::Rect moved = firstShadow(shifted);
    const lumo::Rect expected = shadow.translated(-origin.x, -origin.y);
    EXPECT_NEAR(moved.left, expected.left, 0.01f);
    EXPECT_NEAR(moved.top, expected.top, 0.01f);
    EXPECT_NEAR(moved.right, expected.right, 0.01f);
    EXPECT_NEAR(moved.bottom, expected.bottom, 0.01f);
    lumo::setTextMeasurer(nullptr);
}

}  // namespace
}  // namespace quorv
