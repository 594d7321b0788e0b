#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/utf_conversion.h"
#include "lumo/widgets/clipboard.h"

namespace lumo {

namespace {

constexpr int kOpenAttempts = 10;
constexpr DWORD kRetryDelayMs = 5;
constexpr UINT kRunTasksMessage = WM_APP + 1;
constexpr auto kWriteTimeout = std::chrono::seconds(2);

// The clipboard's owner: a message-only window on a thread that does nothing but pump its messages and run
// the writes handed to it. Started on the first write, left running until the process ends.
class ClipboardOwner {
public:
    static ClipboardOwner& instance() {
        static ClipboardOwner* owner = new ClipboardOwner();  // never destroyed: the thread outlives statics
        return *owner;
    }

    // Runs the task on the owner's thread and waits for it (up to the bound); false when it did not run.
    bool run(std::function<void(HWND)> task) {
        if (!start())
            return false;
        if (GetCurrentThreadId() == threadId_) {
            task(window_);
            return true;
        }
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back([task = std::move(task), done](HWND owner) {
                task(owner);
                done->set_value();
            });
        }
        if (!PostMessageW(window_, kRunTasksMessage, 0, 0))
            return false;
        return finished.wait_for(kWriteTimeout) == std::future_status::ready;
    }

private:
    bool start() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!attempted_) {
            attempted_ = true;
            std::thread([this] { loop(); }).detach();
            started_.wait(lock, [this] { return ready_; });
        }
        return window_ != nullptr;
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kRunTasksMessage) {
            instance().runTasks(hwnd);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void runTasks(HWND hwnd) {
        std::deque<std::function<void(HWND)>> pending;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending.swap(tasks_);
        }
        for (auto& task : pending)
            task(hwnd);
    }

    void loop() {
        const HINSTANCE module = GetModuleHandleW(nullptr);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = module;
        windowClass.lpszClassName = L"LumoClipboardOwner";
        RegisterClassW(&windowClass);
        HWND hwnd = CreateWindowExW(0, L"LumoClipboardOwner", L"LUMO Clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    module, nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            window_ = hwnd;
            threadId_ = GetCurrentThreadId();
            ready_ = true;
        }
        started_.notify_all();
        if (!hwnd)
            return;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::mutex mutex_;
    std::condition_variable started_;
    bool attempted_ = false;
    bool ready_ = false;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    std::deque<std::function<void(HWND)>> tasks_;
};

bool openClipboardWithRetries(HWND owner) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(kRetryDelayMs);
    }
    return false;
}

void putText(HWND owner, const std::string& text) {
    if (!openClipboardWithRetries(owner))
        return;
    const std::u16string wide = base::Utf8ToUtf16(text);
    const size_t bytes = (wide.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool handedOver = false;
    if (memory) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, wide.c_str(), bytes);
            GlobalUnlock(memory);
            handedOver = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!handedOver)
            GlobalFree(memory);
    }
    CloseClipboard();
}

}  // namespace

std::string readClipboardText() {
    if (!openClipboardWithRetries(nullptr))
        return {};
    std::string result;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const char16_t*>(GlobalLock(data))) {
            result = base::Utf16ToUtf8(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

void writeClipboardText(const std::string& text) {
    ClipboardOwner::instance().run([text](HWND owner) { putText(owner, text); });
}

}  // namespace lumo
