#pragma once
// Low-level keyboard and mouse hooks on a thread of their own that record the events carrying the
// program's injected-input marker (and count the others), for tests of key and button playback.
// Header only: the test programs of several folders use it.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/util/utils_input.h"

namespace quorv::test_support {

struct RecordedInput {
    DWORD code;  // virtual key, or the mouse message
    bool up;
    bool extended;  // keys only

    friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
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
    MarkedInputRecorder(const MarkedInputRecorder&) = delete;
    MarkedInputRecorder& operator=(const MarkedInputRecorder&) = delete;

    bool Hooked() const { return keyboardHook_ != nullptr && mouseHook_ != nullptr; }

    // The marked events once count of them have arrived; what arrived after a generous deadline.
    std::vector<RecordedInput> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
        return events_;
    }

    // The scan codes of the marked key events, in their order.
    std::vector<DWORD> ScanCodes() {
        std::lock_guard lock(mutex_);
        return scans_;
    }

    // Events without the marker seen so far (mouse moves not counted).
    std::size_t Unmarked() {
        std::lock_guard lock(mutex_);
        return unmarked_;
    }

private:
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        if (code == HC_ACTION) {
            active_->Record(info->dwExtraInfo == InjectedInputTag,
                            {info->vkCode, (info->flags & LLKHF_UP) != 0, (info->flags & LLKHF_EXTENDED) != 0},
                            info->scanCode);
        }
        return CallNextHookEx(nullptr, code, message, data);
    }
    static LRESULT CALLBACK MouseProc(int code, WPARAM message, LPARAM data) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        if (code == HC_ACTION && message != WM_MOUSEMOVE) {
            const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
            active_->Record(info->dwExtraInfo == InjectedInputTag, {static_cast<DWORD>(message), up, false});
        }
        return CallNextHookEx(nullptr, code, message, data);
    }

    void Record(bool marked, RecordedInput event, std::optional<DWORD> scan = std::nullopt) {
        std::lock_guard lock(mutex_);
        if (marked) {
            events_.push_back(event);
            if (scan)
                scans_.push_back(*scan);
        } else {
            ++unmarked_;
        }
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

    static inline MarkedInputRecorder* active_ = nullptr;
    std::thread thread_;
    DWORD threadId_ = 0;
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    std::vector<RecordedInput> events_;
    std::vector<DWORD> scans_;
    std::size_t unmarked_ = 0;
};

}  // namespace quorv::test_support
