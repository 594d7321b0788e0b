// Window commands over recorded windows, a recording window control and a test tray list.
#include "actions/commands/window_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <variant>

#include "actions/commands/open_window_handlers.h"
#include "actions/commands/screenshot_start.h"
#include "actions/commands/shell_launcher.h"
#include "actions/commands/window_tray.h"
#include "actions/native/native_actions.h"
#include "app/desktop/clipboard_owner.h"
#include "app/desktop/utils_brightness.h"
#include "app/runtime/ui_dispatch.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "window_test_fakes.h"

namespace quorv {
namespace {

using testing::FakeHandle;

class TestTray final : public TrayWindowList {
public:
    explicit TestTray(testing::RecordingWindowControl& control) : control_(control) {}

    std::size_t HiddenCount() override { return entries.size(); }
    bool RestoreFromTray(std::size_t index) override {
        if (index >= entries.size()) {
            return false;
        }
        const WindowHandle window = entries[index];
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        if (closed.count(window) != 0) {
            return false;
        }
        control_.hidden.erase(window);
        restored.push_back(window);
        return true;
    }
    void HideToTray(WindowHandle window) override {
        if (window == nullptr || refuse || std::find(entries.begin(), entries.end(), window) != entries.end()) {
            return;
        }
        entries.push_back(window);
        control_.hidden.insert(window);
    }

    std::vector<WindowHandle> entries;
    std::set<WindowHandle> closed;
    std::vector<WindowHandle> restored;
    bool refuse = false;

private:
    testing::RecordingWindowControl& control_;
};

class WindowCommandsTest : public ::testing::Test {
protected:
    WindowCommandsTest() : tray(control) {
        trayLink.Set(&tray);
        windows.Add(kTarget, 100);
        windows.Add(kOther, 100);
        windows.Add(kOwn, control.ownProcessId);
        windows.Add(kDesktop, 5);
        control.protectedWindows.insert(kDesktop);
        windows.foreground = kOther;
        context.window = kTarget;
    }

    std::int32_t Command(const WindowCommandCall& call) {
        return RunWindowCommandCall(call, context, screenshotOverlay, desktop).status;
    }
    std::int32_t Line(const std::wstring& line) { return RunWindowCommand(line, context, desktop).status; }

    static WindowCommandCall On(WindowHandle window, const char* command, std::optional<bool> value = std::nullopt) {
        return {command, reinterpret_cast<std::uintptr_t>(window), value};
    }

    std::string ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "<no error>";
    }

    static inline const WindowHandle kTarget = FakeHandle(0x10);
    static inline const WindowHandle kOther = FakeHandle(0x20);
    static inline const WindowHandle kOwn = FakeHandle(0x30);
    static inline const WindowHandle kDesktop = FakeHandle(0x40);
    testing::FakeWindows windows;
    testing::RecordingWindowControl control;
    TestTray tray;
    TrayWindowListLink trayLink;
    Utils::BrightnessService brightness;
    UiDispatcher noUiWindow;
    Utils::ClipboardOwner clipboard{noUiWindow};
    DesktopSystem desktop{windows, control, PlatformShellLauncher(), brightness, trayLink, clipboard};
    ActionContext context;
    testing::FakeScreenshotOverlay screenshotOverlay;
};

TEST_F(WindowCommandsTest, CommandsActOnTheNamedWindow) {
    struct Case {
        WindowCommandCall call;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {On(kOther, "close"), {"menu 0x20 close"}},
        {On(kOther, "MINIMIZE"), {"menu 0x20 minimize"}},
        {On(kOther, "maximize"), {"menu 0x20 maximize"}},
        {On(kOther, "closeSimilar"), {"close similar 0x20"}},
        {On(kOther, "toggleTopmost"), {"topmost 0x20 on quiet"}},
        {On(kOther, "setTopmost"), {"topmost 0x20 on activate"}},
        {On(kOther, "setTopmost", false), {"topmost 0x20 off activate"}},
        {On(kOther, "setTopmost", true), {"topmost 0x20 on activate"}},
        {On(kOther, "noSuchCommand"), {}},
    };
    for (const Case& entry : cases) {
        control.calls.clear();
        EXPECT_EQ(Command(entry.call), 0) << entry.call.command;
        EXPECT_EQ(control.calls, entry.calls) << entry.call.command;
        EXPECT_EQ(context.window, kOther);
    }
}

TEST_F(WindowCommandsTest, TogglesFollowTheWindowsState) {
    control.maximized.insert(kOther);
    control.topmost.insert(kOther);
    EXPECT_EQ(Command(On(kOther, "maximize")), 0);
    EXPECT_EQ(Command(On(kOther, "toggleTopmost")), 0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"menu 0x20 restore", "topmost 0x20 off quiet"}));
}

TEST_F(WindowCommandsTest, FailedSystemCallsAreReported) {
    control.systemCallsSucceed = false;
    for (const char* command : {"close", "minimize", "maximize", "toggleTopmost", "setTopmost"}) {
        EXPECT_LT(Command(On(kOther, command)), 0) << command;
    }
}

TEST_F(WindowCommandsTest, WindowChecks) {
    EXPECT_EQ(ErrorOf([&] { Command(On(FakeHandle(0x99), "close")); }), "invalid_window");
    EXPECT_EQ(ErrorOf([&] { Command(On(kDesktop, "close")); }), "invalid_window");
    EXPECT_EQ(ErrorOf([&] { Command(On(nullptr, "close")); }), "invalid_window");
    EXPECT_TRUE(control.calls.empty());
}

TEST_F(WindowCommandsTest, ProtectedOrMissingTargetDoesNothing) {
    context.window = kDesktop;
    windows.foreground = kDesktop;
    EXPECT_EQ(Line(L"close"), 0);
    windows.foreground = nullptr;
    context.window = nullptr;
    EXPECT_EQ(Line(L"minimize"), 0);
    EXPECT_TRUE(control.calls.empty());
}

TEST_F(WindowCommandsTest, CropLockStartsTheOverlayInItsMode) {
    std::vector<std::string> starts;
    screenshotOverlay.windowExists = true;
    screenshotOverlay.onStart = [&](CaptureMode mode, const std::optional<ScreenRect>& region,
                                    const std::wstring& name) {
        starts.push_back(std::to_string(CaptureModeNumber(mode)) + (region ? " region" : "") + " " +
                         std::string(name.begin(), name.end()));
    };
    EXPECT_EQ(Command(On(kTarget, "crop_lock")), 0);
    EXPECT_EQ(starts, std::vector<std::string>{"3 crop_lock"});
    screenshotOverlay.windowExists = false;
    EXPECT_EQ(Command(On(kTarget, "crop_lock")), kScreenshotStartFailed);
    EXPECT_EQ(starts.size(), 1u) << "a start without a window reached the overlay";
}

TEST_F(WindowCommandsTest, HideToTrayAndRestoreTheLastHidden) {
    EXPECT_EQ(Command(On(kTarget, "hideToTray")), 0);
    EXPECT_EQ(Command(On(kOther, "hideToTray")), 0);
    EXPECT_EQ(tray.entries, (std::vector<WindowHandle>{kTarget, kOther}));

    EXPECT_EQ(Line(L"restoreFromTray"), 0);
    EXPECT_EQ(tray.restored, std::vector<WindowHandle>{kOther});
    EXPECT_EQ(Line(L"RESTOREFROMTRAY"), 0);
    EXPECT_EQ(tray.restored, (std::vector<WindowHandle>{kOther, kTarget}));
    EXPECT_EQ(Line(L"restoreFromTray"), 0);  // nothing left to restore
    EXPECT_EQ(tray.restored.size(), 2u);
}

TEST_F(WindowCommandsTest, RestoreSkipsAClosedWindow) {
    tray.entries = {kTarget, kOther};
    tray.closed.insert(kOther);
    EXPECT_EQ(Line(L"restoreFromTray"), 0);
    EXPECT_EQ(tray.restored, std::vector<WindowHandle>{kTarget});
    EXPECT_TRUE(tray.entries.empty());
}

TEST_F(WindowCommandsTest, HideThatLeavesTheWindowVisibleFails) {
    tray.refuse = true;
    EXPECT_LT(Command(On(kTarget, "hideToTray")), 0);
}

TEST_F(WindowCommandsTest, ToggleTrayHidesTheForegroundWindowOrRestoresAll) {
    EXPECT_EQ(Line(L"toggleTray"), 0);
    EXPECT_EQ(tray.entries, std::vector<WindowHandle>{kOther});  // the foreground, not the action's window

    tray.entries = {kTarget, kOther};
    EXPECT_EQ(Line(L"toggleTray"), 0);
    EXPECT_TRUE(tray.entries.empty());
    EXPECT_EQ(tray.restored, (std::vector<WindowHandle>{kOther, kTarget}));

    windows.foreground = nullptr;
    context.window = nullptr;
    EXPECT_LT(Line(L"toggleTray"), 0);
}

TEST_F(WindowCommandsTest, TrayCommandsFailWithoutATray) {
    trayLink.Set(nullptr);
    EXPECT_LT(Line(L"restoreFromTray"), 0);
    EXPECT_LT(Line(L"toggleTray"), 0);
    EXPECT_LT(Command(On(kTarget, "hideToTray")), 0);
}

TEST_F(WindowCommandsTest, PostWindowMessage) {
    const auto post = [&](WindowHandle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
        return PostWindowMessageCall({reinterpret_cast<std::uintptr_t>(window), message, wParam, lParam}, context,
                                     desktop);
    };
    EXPECT_EQ(post(kTarget, 274, 40022, 0).status, 0);
    EXPECT_EQ(post(kOther, 0x0400, 1, -1).status, 0);  // another program's window
    EXPECT_EQ(post(kOwn, 0x0010, 0, 0).status, 0);     // a system message to our own window
    EXPECT_EQ(control.calls,
              (std::vector<std::string>{"post 0x10 274 40022 0", "post 0x20 1024 1 -1", "post 0x30 16 0 0"}));
    control.calls.clear();

    // Private messages never reach this program's own windows.
    for (const std::uint32_t message : {0x0400u, 0x8000u + 2u, 0xC123u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ErrorOf([&] { post(kOwn, message, 0, 0); }), "post_message_failed") << message;
    }
    EXPECT_TRUE(control.calls.empty());

    control.systemCallsSucceed = false;
    EXPECT_EQ(ErrorOf([&] { post(kTarget, 274, 0, 0); }), "post_message_failed");
    EXPECT_EQ(ErrorOf([&] { post(FakeHandle(0x99), 274, 0, 0); }), "invalid_window");
    EXPECT_EQ(ErrorOf([&] { post(kDesktop, 274, 0, 0); }), "invalid_window");
}

// Through the dispatcher: errors reach the script, and the job's record is never re-targeted.
TEST_F(WindowCommandsTest, DispatchedWindowCommandsKeepTheJobsRecord) {
    NativeServices services;
    FillOpenAndWindowCommands(services, screenshotOverlay, desktop);
    ActionContext job;
    job.window = kTarget;
    job.windowTitle = L"job";
    const NativeValue reply = NativeActions::Run(On(kOther, "close"), job, services);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(reply));
    EXPECT_EQ(job.window, kTarget);
    EXPECT_EQ(job.windowTitle, L"job");
    EXPECT_EQ(control.calls, std::vector<std::string>{"menu 0x20 close"});

    control.systemCallsSucceed = false;
    EXPECT_EQ(ErrorOf([&] { NativeActions::Run(On(kOther, "close"), job, services); }),
              "Native action failed: window_command");
    EXPECT_EQ(ErrorOf([&] {
                  NativeActions::Run(PostMessageCall{0x30, 0x401, 0, 0}, job, services);
              }),
              "post_message_failed");
    control.systemCallsSucceed = true;
    EXPECT_NO_THROW(NativeActions::Run(TrayCommandCall{"restoreFromTray"}, job, services));
}

}  // namespace
}  // namespace quorv
