#pragma once
// Dispatches every message queued for the calling thread, noting WM_QUIT instead of dispatching it: for tests
// that check whether something asked the thread's message loop to end. Header only: the test programs of
// several folders use it.

#include <windows.h>

namespace quorv::test_support {

// True when WM_QUIT was among the messages.
inline bool DispatchQueuedNotingQuit() {
    bool quit = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return quit;
}

}  // namespace quorv::test_support
