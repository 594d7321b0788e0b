#pragma once
// Holds the clipboard open from another thread with a window of its own, as a busy program does
// (clipboard history, an office program, a remote desktop session): until the holder is destroyed,
// or for a given time after it opened the clipboard.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace quorv::test_support {

class ClipboardHolder {
public:
    explicit ClipboardHolder(std::optional<std::chrono::milliseconds> holdFor = std::nullopt) {
        thread_ = std::thread([this, holdFor] {
            HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            std::unique_lock lock(mutex_);
            opened_ = owner != nullptr && OpenClipboard(owner) != FALSE;
            ready_ = true;
            changed_.notify_all();
            if (holdFor)
                changed_.wait_for(lock, *holdFor, [this] { return release_; });
            else
                changed_.wait(lock, [this] { return release_; });
            if (opened_)
                CloseClipboard();
            if (owner != nullptr)
                DestroyWindow(owner);
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_; });
    }
    ~ClipboardHolder() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    bool opened() const { return opened_; }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    bool ready_ = false;
    bool release_ = false;
};

}  // namespace quorv::test_support
