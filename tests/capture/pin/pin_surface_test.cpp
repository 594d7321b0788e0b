#include "capture/pin/pin_surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "capture/pin/pin_commands.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"

namespace quorv {
namespace {

using Commands = std::vector<std::uintptr_t>;

// A 200 x 100 image at scale 1 in its 232 x 132 window; the close button is 28 x 28 at (178, 26).
struct PinSurfaceFixture : ::testing::Test {
    Commands commands;  // the surface's answers in order
    lumo::HeadlessWindow window;
    std::shared_ptr<PinSurface> surface;

    void Mount(bool hovered, float thumbnailAmount = 0) {
        PinSurfaceState state;
        state.replies.command = [this](std::uintptr_t command) { commands.push_back(command); };
        state.imageWidth = 200;
        state.imageHeight = 100;
        state.hovered = hovered;
        state.thumbnailAmount = thumbnailAmount;
        state.closeLabel = "Close Pin";
        surface = std::make_shared<PinSurface>(state, ThemePalette::Of(false));
        window.onSizeChanged(232, 132);
        window.setRootWidget(surface);
        window.setWindowActive(true);
        window.focusManager.requestFocus(surface.get());
        window.renderFrame(nullptr);
    }
};

TEST_F(PinSurfaceFixture, PressesAndTheWheelBecomeCommands) {
    Mount(false);
    window.dispatchMouseDown(100, 60, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(100, 60, lumo::kButtonPrimary, 0);
    window.dispatchMouseDown(100, 60, lumo::kButtonSecondary, 0);
    window.dispatchMouseUp(100, 60, lumo::kButtonSecondary, 0);
    window.dispatchWheel(100, 60, 0, 1, 0);
    window.dispatchWheel(100, 60, 0, -2, 0);
    window.dispatchWheel(100, 60, 3, 0, 0);  // sideways: nothing
    EXPECT_EQ(commands, (Commands{6, 5, 7, 8}));
}

TEST_F(PinSurfaceFixture, KeysCloseAndNudge) {
    Mount(false);
    struct KeyCase {
        int key;
        int modifiers;
        Commands expected;
    };
    const KeyCase cases[] = {
        {lumo::kKeyEscape, 0, {4}},
        {lumo::kKeyLeft, 0, {9}},
        {lumo::kKeyRight, 0, {10}},
        {lumo::kKeyUp, lumo::kModShift, {11 + 256}},
        {lumo::kKeyDown, lumo::kModShift, {12 + 256}},
        {lumo::kKeyA, 0, {}},
    };
    for (const KeyCase& c : cases) {
        commands.clear();
        window.dispatchKey(c.key, c.modifiers, true);
        window.dispatchKey(c.key, c.modifiers, false);
        EXPECT_EQ(commands, c.expected) << "key " << c.key;
    }
}

TEST_F(PinSurfaceFixture, TheShownCloseButtonTakesPressesInsideItsCircleOnly) {
    Mount(true);
    ASSERT_TRUE(surface->CloseButton()->isVisible());
    EXPECT_EQ(surface->CloseButton()->frame().width, 28.0f);
    // The centre: the button's own tap closes the pin; the surface sends nothing.
    window.dispatchMouseDown(192, 40, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(192, 40, lumo::kButtonPrimary, 0);
    EXPECT_EQ(commands, Commands{4});
    // The box's corner lies outside the circle: a press on the image.
    commands.clear();
    window.dispatchMouseDown(179, 27, lumo::kButtonPrimary, 0);
    EXPECT_EQ(commands, Commands{6});
}

TEST_F(PinSurfaceFixture, ThePressThatCompletesTheSystemsDoubleClickSaysSo) {
    Mount(true);
    // On the image: the second press of a double click is sent once, with bit 9.
    window.dispatchMouseDown(100, 60, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(100, 60, lumo::kButtonPrimary, 0);
    window.dispatchMouseDown(100, 60, lumo::kButtonPrimary, 0, true);
    window.dispatchMouseUp(100, 60, lumo::kButtonPrimary, 0);
    // The secondary button's double click opens the menu as its press does; on the close button a double
    // click is the button's own tap.
    window.dispatchMouseDown(100, 60, lumo::kButtonSecondary, 0, true);
    window.dispatchMouseUp(100, 60, lumo::kButtonSecondary, 0);
    window.dispatchMouseDown(192, 40, lumo::kButtonPrimary, 0, true);
    window.dispatchMouseUp(192, 40, lumo::kButtonPrimary, 0);
    EXPECT_EQ(commands, (Commands{6, 6 + kPinCommandDoubleClick, 5, 4}));
}

TEST_F(PinSurfaceFixture, TheHiddenCloseButtonLetsPressesThrough) {
    Mount(false);
    EXPECT_FALSE(surface->CloseButton()->isVisible());
    window.dispatchMouseDown(192, 40, lumo::kButtonPrimary, 0);
    EXPECT_EQ(commands, Commands{6});
}

TEST_F(PinSurfaceFixture, TheCloseButtonShrinksTowardsTheThumbnail) {
    Mount(true, 1.0f);
    EXPECT_EQ(surface->CloseButton()->frame().width, 16.0f);
    EXPECT_EQ(surface->CloseButton()->frame().height, 16.0f);
}

}  // namespace
}  // namespace quorv
