#pragma once
// The system calls behind UI dispatch, handed to the dispatcher so that its rules are tested without
// windows.

#include <cstdint>
#include <functional>

namespace quorv {

struct UiDispatchPlatform {
    std::function<bool(void* window)> isWindow;
    // True when the window belongs to the calling thread.
    std::function<bool(void* window)> isWindowThread;
    // Posts the UI-task message with the token; true on success.
    std::function<bool(void* window, std::uintptr_t token)> postTask;
};

// The system's calls (real window calls in the Windows build; a stand-in that never posts natively).
UiDispatchPlatform SystemUiDispatchPlatform();

}  // namespace quorv
