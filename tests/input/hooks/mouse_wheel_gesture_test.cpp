#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "input/hooks/wheel_gesture.h"

namespace quorv {
namespace {

class FakeWheelSystem final : public WheelGestureSystem {
public:
    void* window = reinterpret_cast<void*>(0x1234);
    std::wstring path = L"C:\\Apps\\Viewer.exe";
    bool bound = true;
    bool postable = true;

    ScreenPoint askedAt{-1, -1};
    std::string resolvedShape;
    std::optional<WheelGestureRun> posted;

    void* RootWindowAt(ScreenPoint point) override {
        askedAt = point;
        return window;
    }
    std::wstring ProcessPath(void*) override { return path; }
    bool ResolveBinding(void* target, const std::wstring& processPath, const std::string& shape, std::string& action,
                        std::string& script) override {
        resolvedShape = shape;
        if (!bound || target != window || processPath != path) {
            return false;
        }
        action = "next_tab";
        script = "keys('ctrl+tab')";
        return true;
    }
    bool PostToUi(WheelGestureRun run) override {
        if (!postable) {
            return false;
        }
        posted = std::move(run);
        return true;
    }
};

TEST(MouseWheelGesture, BoundShapeHandsTheActionWithTheStrokeContextToTheUi) {
    FakeWheelSystem system;
    ASSERT_TRUE(PostDeferredWheelGesture({300, 200}, {280, 260}, "WheelSwitchUp", system));
    EXPECT_EQ(system.askedAt, (ScreenPoint{300, 200})) << "the window under the stroke's start";
    EXPECT_EQ(system.resolvedShape, "WheelSwitchUp");
    ASSERT_TRUE(system.posted.has_value());
    EXPECT_EQ(system.posted->window, system.window);
    EXPECT_EQ(system.posted->action, "next_tab");
    EXPECT_EQ(system.posted->script, "keys('ctrl+tab')");
    const ActionContext& context = system.posted->context;
    EXPECT_EQ(context.window, system.window);
    EXPECT_EQ(context.pointerStart, (ScreenPoint{300, 200}));
    EXPECT_EQ(context.pointerEnd, (ScreenPoint{280, 260}));
    EXPECT_EQ(context.selectionRect, (ScreenRect{280, 200, 300, 260}));
}

TEST(MouseWheelGesture, NothingBoundOrNotPostableLeavesTheWheelToTheApplication) {
    FakeWheelSystem unbound;
    unbound.bound = false;
    EXPECT_FALSE(PostDeferredWheelGesture({1, 1}, {1, 1}, "WheelSwitchDown", unbound));
    EXPECT_FALSE(unbound.posted.has_value());

    FakeWheelSystem refused;
    refused.postable = false;
    EXPECT_FALSE(PostDeferredWheelGesture({1, 1}, {1, 1}, "WheelSwitchDown", refused));
}

TEST(MouseWheelGesture, AStrokeWithoutAreaCarriesNoSelection) {
    const ActionContext line = WheelGestureContext(nullptr, {10, 5}, {40, 5});
    EXPECT_FALSE(line.HasSelection());
    EXPECT_EQ(line.selectionRect, ScreenRect{});
    EXPECT_EQ(line.window, nullptr);
    EXPECT_EQ(line.pointerEnd, (ScreenPoint{40, 5}));
}

}  // namespace
}  // namespace quorv
