#pragma once
// Helpers for the hook tests under Wine: a message-only window that records the hook messages it
// receives, a pump that waits for a condition with a deadline, and a second keyboard hook on a thread
// of its own that sees what the program's hook lets through.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorv::testing {

struct RecordedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Records every message at or above WM_USER. A posted sentinel marks "everything posted before has
// arrived".
class RecordingWindow {
public:
    static constexpr UINT kSentinel = WM_USER + 0x300;

    RecordingWindow();
    ~RecordingWindow();
    HWND Handle() const { return window_; }
    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    std::vector<RecordedMessage> MessagesOf(UINT message) const;
    void Clear() { messages_.clear(); }
    // Posts the sentinel from the calling thread and pumps until it arrives (false after the deadline).
    bool Flush(DWORD timeoutMs = 5000);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    std::vector<RecordedMessage> messages_;
    int sentinels_ = 0;
};

// A small visible top-level window of the test that takes the foreground.
class ForegroundWindow {
public:
    ForegroundWindow();
    ~ForegroundWindow();
    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// Pumps the calling thread's messages until done() holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

struct SeenKey {
    DWORD vk = 0;
    DWORD flags = 0;
    ULONG_PTR extraInfo = 0;
    WPARAM message = 0;
};

// A WH_KEYBOARD_LL hook of the test's own, on its own thread.
class KeyboardObserver {
public:
    KeyboardObserver();
    ~KeyboardObserver();
    std::vector<SeenKey> Seen() const;
    std::size_t SeenCount() const;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM message, LPARAM data);
    static KeyboardObserver* current_;
    mutable std::mutex lock_;
    std::vector<SeenKey> seen_;
    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    HANDLE ready_ = nullptr;
};

// One key press and release with the given extra information, through SendInput.
void SendKey(WORD vk, ULONG_PTR extraInfo);

}  // namespace quorv::testing
