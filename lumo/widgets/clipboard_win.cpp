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
// the writes handed to it. Started on the first write; the destructor ends the thread and waits for it.
class ClipboardOwner {
public:
    ClipboardOwner() = default;
    ~ClipboardOwner() {
        DWORD threadId = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threadId = threadId_;
        }
        if (threadId)
            PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        if (thread_.joinable())
            thread_.join();
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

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
            thread_ = std::thread([this] { loop(); });
            started_.wait(lock, [this] { return ready_; });
        }
        return window_ != nullptr;
    }

    // What Windows forces: the procedure finds its owner through the window's user data, set at creation.
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        if (message == kRunTasksMessage) {
            if (auto* owner = reinterpret_cast<ClipboardOwner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                owner->runTasks(hwnd);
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
                                    module, this);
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
        DestroyWindow(hwnd);
    }

    std::mutex mutex_;
    std::condition_variable started_;
    bool attempted_ = false;
    bool ready_ = false;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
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

std::string readUnicodeText() {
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

class SystemClipboard : public Clipboard {
public:
    std::string readText() override { return readUnicodeText(); }
    void writeText(const std::string& text) override {
        owner_.run([text](HWND owner) { putText(owner, text); });
    }

private:
    ClipboardOwner owner_;
};

}  // namespace

std::unique_ptr<Clipboard> makeSystemClipboard() {
    return std::make_unique<SystemClipboard>();
}

}  // namespace lumo
