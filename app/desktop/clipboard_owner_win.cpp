#include "app/desktop/clipboard_owner_win.h"

#include <atomic>

#include "app/desktop/clipboard_retry.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/debug_log.h"

namespace quorv::Utils {
namespace {

std::atomic<HWND> g_owner{nullptr};

HWND CreateOwnerWindow() {
    // The system's static class: nothing to register, and a message-only window needs no procedure
    // of its own.
    return CreateWindowExW(0, L"STATIC", L"Quorv clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

HWND ClipboardOwnerWindow() {
    HWND owner = g_owner.load(std::memory_order_acquire);
    if (owner != nullptr && IsWindow(owner))
        return owner;
    if (!IsOnUiThread())
        return nullptr;
    owner = CreateOwnerWindow();
    g_owner.store(owner, std::memory_order_release);
    return owner;
}

bool RetryClipboardStep(const std::function<bool()>& tryOnce) {
    return RetryClipboardAttempt(tryOnce,
                                 [](std::chrono::milliseconds pause) { Sleep(static_cast<DWORD>(pause.count())); });
}

bool OpenClipboardForWriting() {
    const HWND owner = ClipboardOwnerWindow();
    int tries = 0;
    const bool opened = RetryClipboardStep([owner, &tries] {
        ++tries;
        return OpenClipboard(owner) != FALSE;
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
