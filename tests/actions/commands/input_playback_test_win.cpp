// Key, button and pointer playback reaching the system: a low-level hook on a thread of its own
// records the injected events that carry the program's marker.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "actions/native/native_actions.h"
#include "app/util/utils_input.h"

namespace quorv {
namespace {

using nlohmann::json;

struct MarkedEvent {
    DWORD code;  // virtual key, or the mouse message
    bool up;

    friend bool operator==(const MarkedEvent&, const MarkedEvent&) = default;
};

class MarkedInputRecorder {
public:
    MarkedInputRecorder() {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_; });
    }
    ~MarkedInputRecorder() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }

    bool Hooked() const { return keyboardHook_ != nullptr && mouseHook_ != nullptr; }

    std::vector<MarkedEvent> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
        return events_;
    }

    std::size_t unmarked() {
        std::lock_guard lock(mutex_);
        return unmarked_;
    }

private:
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        if (code == HC_ACTION) {
            active_->Record(info->dwExtraInfo == InjectedInputTag, {info->vkCode, (info->flags & LLKHF_UP) != 0});
        }
        return CallNextHookEx(nullptr, code, message, data);
    }
    static LRESULT CALLBACK MouseProc(int code, WPARAM message, LPARAM data) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        if (code == HC_ACTION && message != WM_MOUSEMOVE) {
            const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
            active_->Record(info->dwExtraInfo == InjectedInputTag, {static_cast<DWORD>(message), up});
        }
        return CallNextHookEx(nullptr, code, message, data);
    }

    void Record(bool marked, MarkedEvent event) {
        std::lock_guard lock(mutex_);
        if (marked) {
            events_.push_back(event);
        } else {
            ++unmarked_;
        }
        changed_.notify_all();
    }

    void Run() {
        active_ = this;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, GetModuleHandleW(nullptr), 0);
        mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, GetModuleHandleW(nullptr), 0);
        {
            std::lock_guard lock(mutex_);
            threadId_ = GetCurrentThreadId();
            ready_ = true;
            changed_.notify_all();
        }
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        UnhookWindowsHookEx(keyboardHook_);
        UnhookWindowsHookEx(mouseHook_);
        active_ = nullptr;
    }

    static inline MarkedInputRecorder* active_ = nullptr;
    std::thread thread_;
    DWORD threadId_ = 0;
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    std::vector<MarkedEvent> events_;
    std::size_t unmarked_ = 0;
};

const std::vector<MarkedEvent> kCtrlShiftR = {{VK_CONTROL, false}, {VK_SHIFT, false}, {'R', false},
                                              {'R', true},         {VK_SHIFT, true},  {VK_CONTROL, true}};

TEST(InputPlaybackWin, SendKeysArrivesInOrderWithTheMarker) {
    MarkedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ActionContext context;
    NativeActions::Dispatch("send_keys", json{"Ctrl+Shift+R"}, context);
    EXPECT_EQ(recorder.WaitFor(6), kCtrlShiftR);
    EXPECT_EQ(recorder.unmarked(), 0u);
}

TEST(InputPlaybackWin, KeyByKeyPlaybackCarriesTheMarkerToo) {
    MarkedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ActionContext context;
    NativeActions::Dispatch("send_keys", json{json{{"keys", "Ctrl+Shift+R"}, {"mode", "keybd_event"}}.dump()}, context);
    EXPECT_EQ(recorder.WaitFor(6), kCtrlShiftR);
    EXPECT_EQ(recorder.unmarked(), 0u);
}

TEST(InputPlaybackWin, ClickSendsTheButtonWithTheMarker) {
    MarkedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ActionContext context;
    NativeActions::Dispatch("click", json{"middle"}, context);
    EXPECT_EQ(recorder.WaitFor(2), (std::vector<MarkedEvent>{{WM_MBUTTONDOWN, false}, {WM_MBUTTONUP, true}}));
}

TEST(InputPlaybackWin, MouseMovePutsThePointerThereAndRefusesBadInput) {
    ActionContext context;
    NativeActions::Dispatch("mouse_move", json{100, 120}, context);
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 120);

    EXPECT_THROW(NativeActions::Dispatch("mouse_move", json{"here", 5}, context), std::runtime_error);
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 100);
}

}  // namespace
}  // namespace quorv
