#include "app/frames/message_filter_win.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(MessageFilter, LetsMessagesThroughToALiveWindowOnly) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const UINT registered = RegisterWindowMessageW(L"TaskbarCreated");
    EXPECT_TRUE(AllowFromLowerIntegrity(window, {WM_APP + 4, registered}));
    EXPECT_TRUE(AllowFromLowerIntegrity(window, {}));
    DestroyWindow(window);
    EXPECT_FALSE(AllowFromLowerIntegrity(window, {WM_APP + 4})) << "a destroyed window";
    EXPECT_FALSE(AllowFromLowerIntegrity(nullptr, {WM_APP + 4}));
}

}  // namespace
}  // namespace quorv
