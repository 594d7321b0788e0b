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

protected:
    bool SetRole(HWND, WindowRole) override { return roleSet; }
    LRESULT OnMouseEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override { return Record("mouse", wParam, lParam); }
    LRESULT OnKeyboardEvent(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override {
        return Record("key", wParam, lParam);
    }
    LRESULT OnTextSelected(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override {
        return Record("selection", wParam, lParam);
    }
    LRESULT OnGesturePhase(UINT, WPARAM wParam, LPARAM lParam, BOOL&) override {
        return Record("gesture", wParam, lParam);
    }

private:
    LRESULT Record(const char* what, WPARAM wParam, LPARAM lParam) {
        calls.push_back(std::string(what) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0;
    }
};

TEST(InteractionFrameMapTest, FramesWithoutTheirWindowRoleAreNotCreated) {
    FakeHubMap hub;
    hub.roleSet = false;
    EXPECT_EQ(hub.Create(nullptr), nullptr);
    EXPECT_TRUE(hub.calls.empty());
}

TEST(InteractionFrameMapTest, EachHookMessageReachesItsHandlerWithItsParameters) {
    FakeHubMap hub;
    HWND window = hub.Create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(hub.calls.empty()) << "creation hands nothing on";
    SendMessageW(window, kHookMsgMouse, 0x201, 0x00200010);
    SendMessageW(window, kHookMsgKey, 0x100, 0x41);
    SendMessageW(window, kHookMsgTextSelected, 0x00200010, 0);
    SendMessageW(window, kHookMsgGesturePhase, 2, 0x00200010);
    EXPECT_EQ(hub.calls, (HubMapCalls{"mouse 513 2097168", "key 256 65", "selection 2097168 0", "gesture 2 2097168"}));
    hub.DestroyWindow();
}

}  // namespace
}  // namespace quorv
