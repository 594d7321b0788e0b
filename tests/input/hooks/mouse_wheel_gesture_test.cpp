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
    const nlohmann::json expected = {
        {"hwnd", 0x1234}, {"start_x", 300}, {"start_y", 200},
        {"end_x", 280},   {"end_y", 260},   {"snapshot_rect", {{"x", 280}, {"y", 200}, {"w", 20}, {"h", 60}}}};
    EXPECT_EQ(system.posted->context, expected);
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
    const nlohmann::json line = WheelGestureContext(nullptr, {10, 5}, {40, 5});
    EXPECT_FALSE(line.contains("snapshot_rect"));
    EXPECT_EQ(line.at("hwnd"), 0);
    EXPECT_EQ(line.at("end_x"), 40);
}

}  // namespace
}  // namespace quorv
