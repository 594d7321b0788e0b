#include "capture/long_screenshot/long_screenshot_wheel.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(LongScreenshotWheel, TurnsWhereThePointerIsInsideTheRegionElseAtItsCentre) {
    struct Case {
        const char* name;
        ScreenPoint cursor;
        ScreenPoint pointer;
    };
    // The region 100..499 x 200..799, its centre at 300,500.
    const Case cases[] = {
        {"inside", {150, 300}, {150, 300}},
        {"top-left corner", {100, 200}, {100, 200}},
        {"bottom-right corner", {499, 799}, {499, 799}},
        {"right edge, outside", {500, 300}, {300, 500}},
        {"below", {300, 800}, {300, 500}},
        {"far left", {-20, 300}, {300, 500}},
        {"above", {300, 199}, {300, 500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanLongScreenshotWheel(c.cursor, 100, 200, 500, 800, 1).pointer, c.pointer) << c.name;
}

TEST(LongScreenshotWheel, TurnsTowardsTheEndOfThePageByTheNotches) {
    const struct {
        int notches;
        int delta;
    } cases[] = {{1, -120}, {3, -360}, {0, -120}, {-2, -120}};
    for (const auto& c : cases)
        EXPECT_EQ(PlanLongScreenshotWheel({0, 0}, 0, 0, 10, 10, c.notches).delta, c.delta) << c.notches;
}

TEST(LongScreenshotWheel, InjectsUnlessTheSystemRoutesTheWheelToAnotherWindowsFocus) {
    using Route = LongScreenshotWheelRoute;
    const struct {
        int routing;
        bool inFront;
        Route route;
    } cases[] = {
        {2, false, Route::Inject},       {2, true, Route::Inject},       {-1, false, Route::Inject},
        {0, true, Route::Inject},        {1, true, Route::Inject},       {0, false, Route::SendToWindow},
        {1, false, Route::SendToWindow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLongScreenshotWheelRoute(c.routing, c.inFront), c.route) << c.routing << " " << c.inFront;
}

}  // namespace
}  // namespace quorv
