// Gesture bindings against real windows: the exclusion entries read the window's title and class.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "input/gestures/gesture_match.h"

namespace quorv {
namespace {

constexpr wchar_t kWindowClass[] = L"Quorv_GestureProbe";

HWND CreateProbe(const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kWindowClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(GestureMatchLiveTest, ExclusionEntriesReadTheWindowTitleAndClass) {
    HWND privateWindow = CreateProbe(L"Private notes");
    HWND plainWindow = CreateProbe(L"Shopping list");
    if (privateWindow == nullptr || plainWindow == nullptr)
        GTEST_SKIP() << "no desktop to create windows on";

    GestureMatch matcher;
    matcher.ReloadFrom(nlohmann::json::parse(R"({
        "global": {"exclude": [{"type": "window", "value": "private"}]},
        "actions": [{"name": "copy", "script": "copy-script"}],
        "match_global": [{"shape": "UP", "action": "copy", "enabled": true}]})"));
    std::string action;
    std::string script;
    EXPECT_FALSE(matcher.ResolveBinding(privateWindow, L"C:\\notes.exe", "UP", action, script));
    EXPECT_TRUE(matcher.ResolveBinding(plainWindow, L"C:\\notes.exe", "UP", action, script));
    EXPECT_EQ(action, "copy");

    matcher.ReloadFrom(nlohmann::json::parse(R"({
        "global": {"exclude": [{"type": "class", "value": "quorv_gestureprobe"}]},
        "actions": [{"name": "copy", "script": "copy-script"}],
        "match_global": [{"shape": "UP", "action": "copy"}]})"));
    EXPECT_FALSE(matcher.ResolveBinding(plainWindow, L"C:\\notes.exe", "UP", action, script));
    EXPECT_TRUE(matcher.ResolveBinding(nullptr, L"C:\\notes.exe", "UP", action, script));

    DestroyWindow(privateWindow);
    DestroyWindow(plainWindow);
}

}  // namespace
}  // namespace quorv
