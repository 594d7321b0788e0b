#include "overlays/hub/interaction_frame_map_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frames/window_traits_win.h"
#include "input/hooks/hook_messages.h"

namespace quorv {
namespace {

using HubMapCalls = std::vector<std::string>;

class FakeHubMap : public InteractionFrameMap {
public:
    bool roleSet = true;
    HubMapCalls calls;
    HWND gesture = nullptr;

protected:
    bool SetRole(HWND, WindowRole) override { return roleSet; }
    void ApplySettings() override { calls.push_back("apply"); }
    LRESULT OnMouseEvent(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
    LRESULT OnKeyboardEvent(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
    LRESULT OnTextSelected(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
    bool EnsureGestureFrame() override { return gesture != nullptr; }
    HWND GestureWindow() const override { return gesture; }
};

TEST(InteractionFrameMapTest, FramesWithoutTheirWindowRoleAreNotCreated) {
    FakeHubMap hub;
    hub.roleSet = false;
    EXPECT_EQ(hub.Create(nullptr), nullptr);
    EXPECT_TRUE(hub.calls.empty());
}

TEST(InteractionFrameMapTest, HubForwardsGesturePhasesToTheGestureWindow) {
    // Any window of this thread stands in for the gesture window: posted messages wait in its queue.
    HWND gestureWindow = CreateWindowExW(0, L"STATIC", L"gesture stand-in", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(gestureWindow, nullptr);
    FakeHubMap hub;
    HWND window = hub.Create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hub.calls, HubMapCalls{"apply"});
    SendMessageW(window, kHookMsgGesturePhase, 1, 0x00200010);  // no gesture window: dropped
    hub.gesture = gestureWindow;
    SendMessageW(window, kHookMsgGesturePhase, 2, 0x00200010);
    MSG forwarded{};
    ASSERT_TRUE(PeekMessageW(&forwarded, gestureWindow, kHookMsgGesturePhase, kHookMsgGesturePhase, PM_REMOVE));
    EXPECT_EQ(forwarded.wParam, 2u);
    EXPECT_EQ(forwarded.lParam, 0x00200010);
    EXPECT_FALSE(PeekMessageW(&forwarded, gestureWindow, kHookMsgGesturePhase, kHookMsgGesturePhase, PM_REMOVE));
    hub.DestroyWindow();
    ::DestroyWindow(gestureWindow);
}

}  // namespace
}  // namespace quorv
