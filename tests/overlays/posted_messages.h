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

// Every post made while it lives lands in `posts` (and counts as delivered).
struct PostRecorder {
    std::vector<Post> posts;
    ScopedWindowMessagePoster scope{[this](void* w, unsigned m, std::uintptr_t wp, std::intptr_t lp) {
        posts.push_back({w, m, wp, lp});
        return true;
    }};
};

}  // namespace quorv
