#include "capture/long_screenshot/long_screenshot_wheel.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(LongScreenshotWheel, ThePointerGoesOverTheRegionOnlyWhenItIsElsewhere) {
    struct Case {
        const char* name;
        Utils::ScreenPoint cursor;
        bool moves;
    };
    // The region 100..499 x 200..799.
    const Case cases[] = {
        {"inside", {300, 300}, false},
        {"top-left corner", {100, 200}, false},
        {"bottom-right corner", {499, 799}, false},
        {"right edge, outside", {500, 300}, true},
        {"below", {300, 800}, true},
        {"far left", {-20, 300}, true},
        {"above", {300, 199}, true},
    };
    for (const Case& c : cases) {
        const LongScreenshotWheelStep step = PlanLongScreenshotWheel(c.cursor, 100, 200, 500, 800, 1);
        EXPECT_EQ(step.movePointer, c.moves) << c.name;
        EXPECT_EQ(step.pointer, (Utils::ScreenPoint{300, 500})) << c.name;
    }
}

TEST(LongScreenshotWheel, TurnsTowardsTheEndOfThePageByTheNotches) {
    const struct {
        int notches;
        int delta;
    } cases[] = {{1, -120}, {3, -360}, {0, -120}, {-2, -120}};
    for (const auto& c : cases)
        EXPECT_EQ(PlanLongScreenshotWheel({0, 0}, 0, 0, 10, 10, c.notches).delta, c.delta) << c.notches;
}

}  // namespace
}  // namespace quorv
