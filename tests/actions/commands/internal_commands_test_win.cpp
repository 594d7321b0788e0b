// getSelection against a real text box: the injected Ctrl+C copies its selection, the answer is the
// copied text, and the clipboard gets its old text back. The main window commands of the program's set.
#include <windows.h>

#include <gtest/gtest.h>

#include <variant>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "actions/commands/default_native_services.h"
#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/main_window_commands.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "tests/actions/commands/platform_desktop.h"
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

using nlohmann::json;

// A small top-level window holding an edit control with all its text selected, on a thread of its
// own so that it answers the copy while the command waits.
class SelectedTextWindow {
public:
    explicit SelectedTextWindow(const wchar_t* text) : text_(text) {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return started_; });
    }
    ~SelectedTextWindow() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }

    HWND window() const { return window_; }

private:
    void Run() {
        window_ = CreateWindowExW(0, L"EDIT", text_, WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_LEFT, 100, 100, 400, 200,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window_ != nullptr) {
            SetForegroundWindow(window_);
            SetFocus(window_);
            SendMessageW(window_, EM_SETSEL, 0, -1);
        }
        {
            std::lock_guard lock(mutex_);
            threadId_ = GetCurrentThreadId();
            started_ = true;
            ready_.notify_all();
        }
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DestroyWindow(window_);
    }

    const wchar_t* text_;
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
};

TEST(InternalCommandsWin, SelectionIsCopiedAndTheClipboardRestored) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    Utils::SetClipboardText(testing::PlatformDesktopWithoutTray().clipboard, L"kept by the user");
    SelectedTextWindow editor(L"selected words");
    ASSERT_NE(editor.window(), nullptr);
    if (GetForegroundWindow() != editor.window()) {
        GTEST_SKIP() << "the test window could not take the foreground";
    }

    ActionContext context;
    const NativeValue first = NativeActions::Run(SelectionTextCall{}, context, program);
    EXPECT_EQ(std::get<std::string>(first), "selected words");
    EXPECT_EQ(context.selectedText, L"selected words");
    EXPECT_EQ(Utils::GetClipboardText(), L"kept by the user");

    // The copy is kept for the rest of the action: no second Ctrl+C.
    Utils::SetClipboardText(testing::PlatformDesktopWithoutTray().clipboard, L"changed meanwhile");
    EXPECT_EQ(std::get<std::string>(NativeActions::Run(SelectionTextCall{}, context, program)), "selected words");
    EXPECT_EQ(Utils::GetClipboardText(), L"changed meanwhile");
}

// A main window that records the commands it is given.
class RecordingMainWindow final : public MainWindowCommands {
public:
    void* WindowHandle() const override { return nullptr; }
    bool IsPaused() const override { return false; }
    bool IsClosing() const override { return false; }
    void ShowSettings() override { calls.push_back("settings"); }
    void ApplySettings() override { calls.push_back("apply"); }
    void TogglePause() override { calls.push_back("pause"); }
    void ToggleDarkTheme() override { calls.push_back("toggle theme"); }
    void SetDarkTheme(bool dark) override { calls.push_back(dark ? "theme dark" : "theme light"); }
    void OnShowTip(const std::string&, int, const std::string&) override { calls.push_back("tip"); }
    std::vector<std::string> calls;
};

// The program's main window commands go to the main window; the posted ones (settings, exit) are dropped
// with a log line while it has no window.
TEST(InternalCommandsWin, MainWindowCommandsReachTheMainWindow) {
    ConfigManager config;
    testing::FakeScreenshotOverlay screenshotOverlay;
    RecordingMainWindow window;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), window, FallbackTexts(),
                              testing::PlatformDesktopWithoutTray(), NoErrorReports());
    ActionContext context;
    auto run = [&](InternalCall call) { NativeActions::Run(call, context, program); };

    run({"togglePause"});
    run({"toggleTheme"});
    run({"setTheme", "dark"});
    run({"setTheme", "light"});
    run({"showSettings"});
    run({"exitApp"});
    EXPECT_EQ(window.calls, (std::vector<std::string>{"pause", "toggle theme", "theme dark", "theme light"}));
    MSG queued{};
    EXPECT_FALSE(PeekMessageW(&queued, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "nothing posted without a window";
}

}  // namespace
}  // namespace quorv
