// The live desktop readers against real windows of this test process.

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "input/exclusion/desktop_facts.h"
#include "input/exclusion/exclusion_rules.h"

namespace quorv {
namespace {

constexpr wchar_t kProbeClass[] = L"Quorv_ExclusionProbe";

class LiveWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kProbeClass;
        RegisterClassW(&wc);
    }

    void SetUp() override {
        // Wine without an X display cannot create windows (run the suite under xvfb-run).
        HWND probe = CreateWindowExW(0, kProbeClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        if (probe == nullptr)
            GTEST_SKIP() << "no desktop to create windows on";
        DestroyWindow(probe);
    }

    HWND Create(const wchar_t* title, DWORD style, RECT bounds, HWND parent = nullptr) {
        HWND window = CreateWindowExW(0, kProbeClass, title, style, bounds.left, bounds.top, bounds.right - bounds.left,
                                      bounds.bottom - bounds.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window, nullptr);
        if (window != nullptr && parent == nullptr)
            created_.push_back(window);
        return window;
    }

    void TearDown() override {
        for (HWND window : created_)
            DestroyWindow(window);
    }

    static RECT PrimaryMonitor() {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
        return info.rcMonitor;
    }

    std::vector<HWND> created_;
};

TEST_F(LiveWindowTest, ReadsTitleClassAndImagePath) {
    HWND window = Create(L"Exclusion probe \u00c4pfel", WS_OVERLAPPEDWINDOW, RECT{10, 10, 210, 110});
    EXPECT_EQ(ReadWindowTitle(window), L"Exclusion probe \u00c4pfel");
    EXPECT_EQ(ReadWindowClass(window), kProbeClass);

    wchar_t ownPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, ownPath, MAX_PATH);
    const std::wstring path = ReadProcessImagePath(window);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(_wcsicmp(path.c_str(), ownPath), 0) << path << L" vs " << ownPath;

    HWND untitled = Create(L"", WS_OVERLAPPEDWINDOW, RECT{10, 10, 210, 110});
    EXPECT_EQ(ReadWindowTitle(untitled), L"");
    EXPECT_EQ(ReadWindowTitle(nullptr), L"");
    EXPECT_EQ(ReadWindowClass(nullptr), L"");
    EXPECT_EQ(ReadProcessImagePath(nullptr), L"");
}

TEST_F(LiveWindowTest, FullscreenMeansCoveringTheMonitorExactly) {
    const RECT monitor = PrimaryMonitor();
    HWND cover = Create(L"cover", WS_POPUP, monitor);
    HWND smaller = Create(L"smaller", WS_POPUP, RECT{monitor.left, monitor.top, monitor.right - 1, monitor.bottom});
    HWND child = Create(L"child", WS_CHILD, RECT{0, 0, 10, 10}, cover);

    const DesktopFacts& facts = SystemDesktopFacts();
    EXPECT_TRUE(facts.IsFullscreenWindow(cover));
    EXPECT_FALSE(facts.IsFullscreenWindow(smaller));
    EXPECT_FALSE(facts.IsFullscreenWindow(nullptr));
    EXPECT_EQ(facts.RootWindow(child), cover);
    EXPECT_EQ(facts.WindowProcessId(cover), GetCurrentProcessId());

    // This program's own full-screen window never blocks it; an exclusion rule still matches it.
    const nlohmann::json config = nlohmann::json::parse(
        R"({"global": {"ignore_fullscreen": true,
                       "exclude": [{"type": "class", "value": "quorv_exclusionprobe"}]}})");
    EXPECT_FALSE(IsFullscreenBlocked(config, cover));
    EXPECT_FALSE(IsFullscreenBlocked(config, child));
    EXPECT_TRUE(MatchesExcludeList(config, cover, ReadProcessImagePath(cover)));
    EXPECT_TRUE(MatchesGlobalRuleList(config, "exclude", smaller));
    EXPECT_FALSE(MatchesGlobalRuleList(config, "fullscreen_allow", smaller));
}

TEST_F(LiveWindowTest, ForegroundWindowFollowsTheConfiguredRules) {
    HWND window = Create(L"Foreground probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 320, 220});
    SetForegroundWindow(window);
    if (GetForegroundWindow() != window)
        GTEST_SKIP() << "the probe window could not take the foreground";

    ConfigManager config;
    config.Merge(nlohmann::json::parse(R"({"global": {"exclude": [{"type": "window", "value": "FOREGROUND PROBE"}],
                                                      "ignore_fullscreen": true}})"));
    EXPECT_TRUE(IsForegroundWindowExcluded(config.GetSnapshot()));
    // A new configuration is seen at once, without waiting for the cache to age.
    config.Merge(nlohmann::json::parse(R"({"global": {"exclude": []}})"));
    EXPECT_FALSE(IsForegroundWindowExcluded(config.GetSnapshot()));
}

}  // namespace
}  // namespace quorv
