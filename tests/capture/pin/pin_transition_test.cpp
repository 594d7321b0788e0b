#include "capture/pin/pin_transition.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

// A 200 x 100 image at scale 1 (margin 16, thumbnail side 48) with its top-left pixel at (100, 100).
constexpr PinTransitionFrame kFullSize{84, 84, 232, 132, 0, 0, 0};
constexpr ScreenRect kThumbnailWork{0, 0, 1280, 760};

void ExpectFrame(const PinTransitionFrame& actual, const PinTransitionFrame& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
    EXPECT_FLOAT_EQ(actual.imageOffsetX, expected.imageOffsetX);
    EXPECT_FLOAT_EQ(actual.imageOffsetY, expected.imageOffsetY);
    EXPECT_FLOAT_EQ(actual.thumbnailAmount, expected.thumbnailAmount);
}

TEST(PinTransition, ThumbnailSideIsFortyEightUnitsRounded) {
    EXPECT_EQ(PinThumbnailSize(1.0f), 48);
    EXPECT_EQ(PinThumbnailSize(1.25f), 60);
    EXPECT_EQ(PinThumbnailSize(1.5f), 72);
}

TEST(PinTransition, TheThumbnailShowsTheImageAroundTheAnchorWhichStaysPut) {
    struct Case {
        const char* name;
        PinTransitionFrame from;
        ScreenPoint anchor;
        PinTransitionFrame expected;
    };
    const Case cases[] = {
        {"centre: the square around it", kFullSize, {200, 150}, {160, 110, 80, 80, -76, -26, 1}},
        {"near the top-left corner: that corner, offsets 0", kFullSize, {102, 101}, {84, 84, 80, 80, 0, 0, 1}},
        {"near the bottom-right corner: offsets T - width and T - height",
         kFullSize,
         {299, 199},
         {236, 136, 80, 80, -152, -52, 1}},
        {"outside the image: clamped to its edge", kFullSize, {60, 60}, {44, 44, 80, 80, 0, 0, 1}},
        {"near the work area's corner: inside the work area",
         {1150, 690, 232, 132, 0, 0, 0},
         {1270, 750},
         {1200, 680, 80, 80, -80, -20, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PinThumbnailTarget target = ShrinkPinTarget(c.from, c.anchor, 200, 100, 16, 48, &kThumbnailWork);
        ExpectFrame(target.frame, c.expected);
        EXPECT_EQ(target.offsetX, static_cast<int>(c.expected.imageOffsetX));
        EXPECT_EQ(target.offsetY, static_cast<int>(c.expected.imageOffsetY));
    }
    // Without a work area nothing is clamped.
    const PinThumbnailTarget free =
        ShrinkPinTarget({1150, 690, 232, 132, 0, 0, 0}, {1270, 750}, 200, 100, 16, 48, nullptr);
    EXPECT_FLOAT_EQ(free.frame.x, 1230);
    EXPECT_FLOAT_EQ(free.frame.y, 710);
}

TEST(PinTransition, ExpandingKeepsTheImagePointUnderTheAnchorAndIsNotClamped) {
    const PinTransitionFrame thumbnail{1200, 680, 80, 80, -80, -20, 1};
    ExpectFrame(ExpandPinTarget(thumbnail, {1240, 720}, 200, 100, 16), {1120, 660, 232, 132, 0, 0, 0});
    // Shrinking and expanding at the same anchor gives the first frame back.
    const PinThumbnailTarget shrunk = ShrinkPinTarget(kFullSize, {200, 150}, 200, 100, 16, 48, &kThumbnailWork);
    ExpectFrame(ExpandPinTarget(shrunk.frame, {200, 150}, 200, 100, 16), kFullSize);
}

TEST(PinTransition, EaseOutCubicBetweenTheFrames) {
    EXPECT_FLOAT_EQ(PinTransitionEase(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(PinTransitionEase(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(PinTransitionEase(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(PinTransitionEase(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(PinTransitionEase(-1.0f), 0.0f);
    const PinTransitionFrame to{160, 110, 80, 80, -76, -26, 1};
    // Half-way in time the frame is seven eighths of the way: a second toggle starts from this rectangle.
    const PinTransitionFrame mid = InterpolatePinFrame(kFullSize, to, 0.5f);
    ExpectFrame(mid, {84 + 76 * 0.875f, 84 + 26 * 0.875f, 232 - 152 * 0.875f, 132 - 52 * 0.875f, -76 * 0.875f,
                      -26 * 0.875f, 0.875f});
    const ScreenRect rect = PinFrameRect(mid);
    EXPECT_EQ(rect.left, 151);
    EXPECT_EQ(rect.top, 107);
    EXPECT_EQ(rect.right - rect.left, 99);
    EXPECT_EQ(rect.bottom - rect.top, 87);
}

TEST(PinTransition, TheWindowCoversBothRectanglesDuringTheSwitch) {
    const ScreenRect box = PinTransitionBox(kFullSize, {160, 110, 80, 80, 0, 0, 1});
    EXPECT_EQ(box.left, 84);
    EXPECT_EQ(box.top, 84);
    EXPECT_EQ(box.right, 316);
    EXPECT_EQ(box.bottom, 216);
    const ScreenRect partial = PinTransitionBox({10.5f, 0.2f, 5, 5, 0, 0, 0}, {0.5f, 0.7f, 1, 1, 0, 0, 1});
    EXPECT_EQ(partial.left, 0);
    EXPECT_EQ(partial.top, 0);
    EXPECT_EQ(partial.right, 16);
    EXPECT_EQ(partial.bottom, 6);
}

}  // namespace
}  // namespace quorv
