#include "input/hooks/hook_test_support_win.h"

namespace quorv::testing {
namespace {

constexpr wchar_t kRecorderClass[] = L"QuorvHookTestRecorder";

}  // namespace

KeyboardObserver* KeyboardObserver::current_ = nullptr;

RecordingWindow::RecordingWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &RecordingWindow::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kRecorderClass;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kRecorderClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RecordingWindow::~RecordingWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK RecordingWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == kSentinel) {
        ++self->sentinels_;
        return 0;
    }
    if (self != nullptr && message >= WM_USER) {
        self->messages_.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<RecordedMessage> RecordingWindow::MessagesOf(UINT message) const {
    std::vector<RecordedMessage> found;
    for (const RecordedMessage& recorded : messages_) {
        if (recorded.message == message) {
            found.push_back(recorded);
        }
    }
    return found;
}

bool RecordingWindow::Flush(DWORD timeoutMs) {
    const int target = sentinels_ + 1;
    PostMessageW(window_, kSentinel, 0, 0);
    return PumpUntil([&] { return sentinels_ >= target; }, timeoutMs);
}

ForegroundWindow::ForegroundWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorvHookTestForeground";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"hook test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                              300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window_);
    PumpUntil([this] { return GetForegroundWindow() == window_; }, 2000);
}

ForegroundWindow::~ForegroundWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) {
            return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        // Short slices: some conditions change on other threads without a message to this one.
        const DWORD slice = static_cast<DWORD>(deadline - now < 10 ? deadline - now : 10);
        MsgWaitForMultipleObjectsEx(0, nullptr, slice, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

KeyboardObserver::KeyboardObserver() {
    current_ = this;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] {
        MSG msg{};
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        threadId_ = GetCurrentThreadId();
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardObserver::Proc, GetModuleHandleW(nullptr), 0);
        SetEvent(ready_);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (hook != nullptr) {
            UnhookWindowsHookEx(hook);
        }
    });
    WaitForSingleObject(ready_, 5000);
}

KeyboardObserver::~KeyboardObserver() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
    current_ = nullptr;
}

LRESULT CALLBACK KeyboardObserver::Proc(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && current_ != nullptr) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        std::lock_guard<std::mutex> guard(current_->lock_);
        current_->seen_.push_back({info->vkCode, info->flags, info->dwExtraInfo, message});
    }
    return CallNextHookEx(nullptr, code, message, data);
}

std::vector<SeenKey> KeyboardObserver::Seen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
}

std::size_t KeyboardObserver::SeenCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_.size();
}

void SendKey(WORD vk, ULONG_PTR extraInfo) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwExtraInfo = extraInfo;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace quorv::testing
