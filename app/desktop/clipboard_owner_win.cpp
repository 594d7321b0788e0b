#include "app/desktop/clipboard_owner_win.h"

#include "app/desktop/clipboard_retry.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"

namespace quorv::Utils {
namespace {

HWND CreateOwnerWindow() {
    // The system's static class: nothing to register, and a message-only window needs no procedure
    // of its own.
    return CreateWindowExW(0, L"STATIC", L"Quorv clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void* ClipboardOwner::Window() {
    HWND owner = static_cast<HWND>(window_.load(std::memory_order_acquire));
    if (owner != nullptr && IsWindow(owner))
        return owner;
    if (!ui_.IsOnUiThread())
        return nullptr;
    owner = CreateOwnerWindow();
    window_.store(owner, std::memory_order_release);
    return owner;
}

bool RetryClipboardStep(const std::function<bool()>& tryOnce) {
    return RetryClipboardAttempt(tryOnce,
                                 [](std::chrono::milliseconds pause) { Sleep(static_cast<DWORD>(pause.count())); });
}

bool OpenClipboardForWriting(ClipboardOwner& owner) {
    return OpenClipboardForWritingWith(static_cast<HWND>(owner.Window()));
}

bool OpenClipboardForWritingWith(HWND window) {
    int tries = 0;
    const bool opened = RetryClipboardStep([window, &tries] {
        ++tries;
        return OpenClipboard(window) != FALSE;
    });
    // Another program held the clipboard: worth a line when a copy is slow or fails on someone's desktop.
    if (tries > 1)
        LogFormat("[Clipboard] {} after {} tries (another program held the clipboard)",
                  opened ? "opened" : "still held", tries);
    return opened;
}

bool OpenClipboardForReading() {
    return RetryClipboardStep([] { return OpenClipboard(nullptr) != FALSE; });
}

}  // namespace quorv::Utils
