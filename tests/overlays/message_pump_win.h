#pragma once
// Dispatches every message waiting for the calling thread (the overlay tests' UI thread).

#include <windows.h>

namespace quorv {

inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace quorv
