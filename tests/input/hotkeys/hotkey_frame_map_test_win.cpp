#include "input/hotkeys/hotkey_frame_map_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorv {
namespace {

using Calls = std::vector<std::string>;

class FakeHotkeyFrame : public HotkeyFrameMap {
public:
    bool roleSet = true;
    Calls calls;

protected:
    bool SetRole(HWND, WindowRole role) override { return roleSet && role == WindowRole::Service; }
    void StoreWindow(HWND) override { calls.push_back("stored"); }
    void ReloadHotkeys() override { calls.push_back("reload"); }
    void OnHotKey(WPARAM id) override { calls.push_back("hotkey " + std::to_string(id)); }
};

TEST(HotkeyFrameMapTest, WithoutItsWindowRoleTheFrameIsNotCreated) {
    FakeHotkeyFrame hotkeys;
    hotkeys.roleSet = false;
    EXPECT_EQ(hotkeys.Create(nullptr), nullptr);
    EXPECT_TRUE(hotkeys.calls.empty());
    hotkeys.roleSet = true;
    HWND window = hotkeys.Create(nullptr);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_HOTKEY, 1003, 0);
    EXPECT_EQ(hotkeys.calls, (Calls{"stored", "reload", "hotkey 1003"}));
    hotkeys.DestroyWindow();
}

}  // namespace
}  // namespace quorv
