#pragma once
// Dispatches every message waiting for the calling thread (the overlay tests' UI thread).

#include <windows.h>

#include <functional>

namespace quorv {

inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps messages until the condition holds; false when the deadline passed first.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

// Waits until the event is set, answering meanwhile the messages other threads send to this thread's windows
// (a render thread's frame can send one to the window it draws) but leaving posted ones queued; false when the
// deadline passed first.
inline bool WaitAnsweringSentMessages(HANDLE event, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &event, left, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0) {
            return true;
        }
        if (r != WAIT_OBJECT_0 + 1) {
            return false;
        }
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // answers the sent messages
    }
}

// Pumps messages until a timer of the calling thread, set now to fire after timeoutMs, has come: by then every
// timer of this thread due no later (a window's, set before the call for no longer) has fired and been handled.
// For a check that something does not happen on a timer.
inline void PumpPastTimer(UINT timeoutMs) {
    const UINT_PTR marker = SetTimer(nullptr, 0, timeoutMs, nullptr);
    MSG msg;
    while (marker != 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == marker) {
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, marker);
}

}  // namespace quorv
