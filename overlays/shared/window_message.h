#pragma once
// Posting a message to a native window from portable widget code (buttons, entrances). The widgets are
// handed their window together with the poster that reaches it: the program's posts with the system
// (PostMessageW), a test's records the posts. The handle is kept as void*; a window that is gone makes the
// post fail silently.

#include <cstdint>

namespace quorv {

inline constexpr unsigned kWindowMsgClose = 0x0010;  // WM_CLOSE

class WindowMessagePoster {
public:
    virtual ~WindowMessagePoster() = default;
    // False when the post failed.
    virtual bool Post(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// The system's poster (PostMessageW; where there is no window system, nothing can be posted).
WindowMessagePoster& SystemWindowMessages();

// A native window and the poster that reaches it. An empty target (no poster) posts nothing.
class WindowMessageTarget {
public:
    WindowMessageTarget() = default;
    WindowMessageTarget(WindowMessagePoster& poster, void* window) : poster_(&poster), window_(window) {}

    // False when there is no poster or the post failed.
    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const {
        return poster_ != nullptr && poster_->Post(window_, message, wParam, lParam);
    }
    void* Window() const { return window_; }

private:
    WindowMessagePoster* poster_ = nullptr;
    void* window_ = nullptr;
};

}  // namespace quorv
