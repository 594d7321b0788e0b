#include "app/util/utils_input_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quorv::Utils {
namespace {

struct SeenEvent {
    DWORD code;  // virtual key, or the mouse message
    bool up;
    bool extended;

    friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};

// Low-level keyboard and mouse hooks on a thread of their own, recording the events that carry the
// program's marker.
class TaggedInputRecorder {
public:
    TaggedInputRecorder() {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_; });
    }
    ~TaggedInputRecorder() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }

    bool Hooked() const { return keyboardHook_ != nullptr && mouseHook_ != nullptr; }

    // The recorded events once count of them have arrived; what arrived after a generous deadline.
    std::vector<SeenEvent> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
        return events_;
    }

private:
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        if (code == HC_ACTION && info->dwExtraInfo == InjectedInputTag) {
            active_->Record({info->vkCode, (info->flags & LLKHF_UP) != 0, (info->flags & LLKHF_EXTENDED) != 0});
        }
        return CallNextHookEx(nullptr, code, message, data);
    }
    static LRESULT CALLBACK MouseProc(int code, WPARAM message, LPARAM data) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        if (code == HC_ACTION && info->dwExtraInfo == InjectedInputTag) {
            bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
            active_->Record({static_cast<DWORD>(message), up, false});
        }
        return CallNextHookEx(nullptr, code, message, data);
    }

    void Record(SeenEvent event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }

    void Run() {
        active_ = this;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // creates the thread's queue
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

    static inline TaggedInputRecorder* active_ = nullptr;
    std::thread thread_;
    DWORD threadId_ = 0;
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    std::vector<SeenEvent> events_;
};

TEST(UtilsSendKeyChordWin, AChordArrivesInOrderWithTheMarker) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    SendKeyChord({VK_CONTROL, VK_SHIFT, 'R'});
    EXPECT_EQ(recorder.WaitFor(6), (std::vector<SeenEvent>{{VK_CONTROL, false, false},
                                                           {VK_SHIFT, false, false},
                                                           {'R', false, false},
                                                           {'R', true, false},
                                                           {VK_SHIFT, true, false},
                                                           {VK_CONTROL, true, false}}));
}

TEST(UtilsSendKeyChordWin, ExtendedKeysAndMouseButtonsAreTaggedToo) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    SendKeyChord({VK_RMENU});
    SendKeyChord({VK_MBUTTON});
    std::vector<SeenEvent> events = recorder.WaitFor(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, static_cast<DWORD>(VK_RMENU));
    EXPECT_TRUE(events[0].extended);
    EXPECT_TRUE(events[1].extended && events[1].up);
    EXPECT_EQ(events[2], (SeenEvent{WM_MBUTTONDOWN, false, false}));
    EXPECT_EQ(events[3], (SeenEvent{WM_MBUTTONUP, true, false}));
}

TEST(UtilsStepVolumeWin, SendsOnePressPerTwoUnits) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    StepVolume(6);
    StepVolume(-1);
    ToggleMute();
    std::vector<SeenEvent> events = recorder.WaitFor(10);
    std::vector<DWORD> downs;
    for (const auto& e : events) {
        if (!e.up) {
            downs.push_back(e.code);
        }
    }
    EXPECT_EQ(downs, (std::vector<DWORD>{VK_VOLUME_UP, VK_VOLUME_UP, VK_VOLUME_UP, VK_VOLUME_DOWN, VK_VOLUME_MUTE}));
}

}  // namespace
}  // namespace quorv::Utils
