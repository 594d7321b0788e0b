#pragma once
// Records the messages that portable widget code posts to native windows (the overlay tests).

#include <cstdint>
#include <vector>

#include "overlays/shared/window_message.h"

namespace quorv {

struct Post {
    void* window;
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Post&) const = default;
};

// Every post made through it lands in `posts` (and counts as delivered).
struct PostRecorder final : WindowMessagePoster {
    bool Post(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({window, message, wParam, lParam});
        return true;
    }
    // The window as widget code is handed it, its posts recorded here.
    WindowMessageTarget To(void* window) { return WindowMessageTarget(*this, window); }

    std::vector<quorv::Post> posts;
};

}  // namespace quorv
