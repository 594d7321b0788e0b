// Window commands on real windows of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <variant>

#include <chrono>
#include <functional>
#include <stdexcept>

#include "actions/commands/open_window_handlers.h"
#include "actions/native/native_actions.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "tests/actions/commands/platform_desktop.h"

namespace quorv {
namespace {

using nlohmann::json;

class CommandWindow {
public:
    explicit CommandWindow(const wchar_t* className) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);
        handle = CreateWindowExW(0, className, L"Window command probe", WS_OVERLAPPEDWINDOW, 60, 60, 320, 240, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        if (handle != nullptr) {
            ShowWindow(handle, SW_SHOWNORMAL);
        }
    }
    ~CommandWindow() {
        if (handle != nullptr) {
            DestroyWindow(handle);
        }
    }
    HWND handle = nullptr;
};

// Runs this thread's messages until the condition holds or a deadline passes.
bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

class WindowCommandsWin : public ::testing::Test {
protected:
    WindowCommandsWin() {
        FillOpenAndWindowCommands(services_, screenshotOverlay_, testing::PlatformDesktopWithoutTray());
    }

    NativeValue Command(HWND window, const char* command, std::optional<bool> value = std::nullopt) {
        return NativeActions::Run(WindowCommandCall{command, reinterpret_cast<std::uintptr_t>(window), value}, job,
                                  services_);
    }

    std::string ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "<no error>";
    }

    static bool IsTopmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    testing::FakeScreenshotOverlay screenshotOverlay_;
    NativeServices services_;
    ActionContext job;
};

TEST_F(WindowCommandsWin, ToggleMaximizedFlipsZoomed) {
    CommandWindow window(L"QuorvMaximizeProbe");
    ASSERT_NE(window.handle, nullptr);
    ASSERT_FALSE(IsZoomed(window.handle));

    Command(window.handle, "maximize");
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(window.handle) != FALSE; }));

    Command(window.handle, "maximize");
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(window.handle) == FALSE; }));
}

TEST_F(WindowCommandsWin, SetAndToggleTopmost) {
    CommandWindow window(L"QuorvTopmostProbe");
    ASSERT_NE(window.handle, nullptr);
    ASSERT_FALSE(IsTopmost(window.handle));

    Command(window.handle, "setTopmost", true);
    EXPECT_TRUE(IsTopmost(window.handle));
    Command(window.handle, "setTopmost", false);
    EXPECT_FALSE(IsTopmost(window.handle));
    Command(window.handle, "setTopmost");
    EXPECT_TRUE(IsTopmost(window.handle));
    Command(window.handle, "toggleTopmost");
    EXPECT_FALSE(IsTopmost(window.handle));
    Command(window.handle, "TOGGLETOPMOST");
    EXPECT_TRUE(IsTopmost(window.handle));
}

TEST_F(WindowCommandsWin, MinimizeAndClosePostTheirCommands) {
    CommandWindow window(L"QuorvMinimizeProbe");
    ASSERT_NE(window.handle, nullptr);
    Command(window.handle, "minimize");
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window.handle) != FALSE; }));
    Command(window.handle, "close");
    EXPECT_TRUE(PumpUntil([&] { return IsWindow(window.handle) == FALSE; }));
    window.handle = nullptr;
}

TEST_F(WindowCommandsWin, ClosedAndProtectedWindowsAreInvalid) {
    HWND closed = nullptr;
    {
        CommandWindow window(L"QuorvClosedProbe");
        closed = window.handle;
    }
    EXPECT_EQ(ErrorOf([&] { Command(closed, "close"); }), "invalid_window");
    CommandWindow taskbar(L"Shell_TrayWnd");
    ASSERT_NE(taskbar.handle, nullptr);
    EXPECT_EQ(ErrorOf([&] { Command(taskbar.handle, "minimize"); }), "invalid_window");
    EXPECT_FALSE(IsIconic(taskbar.handle));
}

TEST_F(WindowCommandsWin, PrivateMessagesNeverReachOurOwnWindows) {
    CommandWindow window(L"QuorvPostProbe");
    ASSERT_NE(window.handle, nullptr);
    const auto post = [&](std::uint32_t message) {
        return NativeActions::Run(PostMessageCall{reinterpret_cast<std::uintptr_t>(window.handle), message, 7, -1}, job,
                                  services_);
    };
    MSG message;
    while (PeekMessageW(&message, window.handle, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    EXPECT_EQ(ErrorOf([&] { post(WM_USER + 1); }), "post_message_failed");
    EXPECT_EQ(ErrorOf([&] { post(WM_APP + 5); }), "post_message_failed");
    EXPECT_FALSE(PeekMessageW(&message, window.handle, WM_USER, 0xFFFF, PM_REMOVE));

    // A system message (below the private range) is posted as asked.
    constexpr std::uint32_t kSystemMessage = WM_USER - 1;
    EXPECT_NO_THROW(post(kSystemMessage));
    ASSERT_TRUE(PeekMessageW(&message, window.handle, kSystemMessage, kSystemMessage, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, -1);
}

}  // namespace
}  // namespace quorv
