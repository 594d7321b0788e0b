// getSelection against a real text box: the injected Ctrl+C copies its selection, the answer is the
// copied text, and the clipboard gets its old text back.
#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "actions/commands/default_native_services.h"
#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/feature_services.h"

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
    const ScreenshotOverlayServices screenshotOverlay;
    FeatureServices features;
    const NativeServices program = DefaultNativeServices(config, screenshotOverlay, features, FallbackTexts());
    Utils::SetClipboardText(L"kept by the user");
    SelectedTextWindow editor(L"selected words");
    ASSERT_NE(editor.window(), nullptr);
    if (GetForegroundWindow() != editor.window()) {
        GTEST_SKIP() << "the test window could not take the foreground";
    }

    ActionContext context;
    const json first = NativeActions::Dispatch("get_selection", json::array(), context, program);
    EXPECT_EQ(first["value"], "selected words");
    EXPECT_EQ(context.selectedText, L"selected words");
    EXPECT_EQ(Utils::GetClipboardText(), L"kept by the user");

    // The copy is kept for the rest of the action: no second Ctrl+C.
    Utils::SetClipboardText(L"changed meanwhile");
    EXPECT_EQ(NativeActions::Dispatch("get_selection", json::array(), context, program)["value"], "selected words");
    EXPECT_EQ(Utils::GetClipboardText(), L"changed meanwhile");
}

}  // namespace
}  // namespace quorv
