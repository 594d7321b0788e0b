#pragma once
// Posting a message to a native window from portable widget code (buttons, entrances). The handle is
// kept as void*; a window that is gone makes the post fail silently.

#include <cstdint>
#include <functional>

namespace quorv {

inline constexpr unsigned kWindowMsgClose = 0x0010;  // WM_CLOSE

// PostMessageW; false when the post failed.
bool PostWindowMessage(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

using WindowMessagePoster = std::function<bool(void* window, unsigned message, std::uintptr_t, std::intptr_t)>;

// Routes every post through the given function while it lives (tests).
class ScopedWindowMessagePoster {
public:
    explicit ScopedWindowMessagePoster(WindowMessagePoster poster);
    ~ScopedWindowMessagePoster();
    ScopedWindowMessagePoster(const ScopedWindowMessagePoster&) = delete;
    ScopedWindowMessagePoster& operator=(const ScopedWindowMessagePoster&) = delete;

private:
    WindowMessagePoster previous_;
};

}  // namespace quorv
