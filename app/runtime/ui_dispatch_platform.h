#pragma once
// The system calls behind UI dispatch, replaceable so the dispatch rules are tested without windows.

#include <cstdint>

namespace quorv {

struct UiDispatchPlatform {
    bool (*isWindow)(void* window) = nullptr;
    // True when the window belongs to the calling thread.
    bool (*isWindowThread)(void* window) = nullptr;
    // Posts the UI-task message with the token; true on success.
    bool (*postTask)(void* window, std::uintptr_t token) = nullptr;
};

// The system's calls (real window calls in the Windows build; a stand-in that never posts natively).
UiDispatchPlatform SystemUiDispatchPlatform();
// Replaces the calls; returns the previous ones. Not for use while other threads dispatch.
UiDispatchPlatform SetUiDispatchPlatformForTesting(UiDispatchPlatform platform);

}  // namespace quorv
