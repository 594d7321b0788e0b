#include "overlays/shared/window_message.h"

#include <mutex>
#include <utility>

#include "overlays/shared/window_message_platform.h"

namespace quorv {
namespace {

std::mutex& PosterLock() {
    static std::mutex lock;
    return lock;
}

WindowMessagePoster& Poster() {
    static WindowMessagePoster poster;
    return poster;
}

}  // namespace

bool PostWindowMessage(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    WindowMessagePoster poster;
    {
        std::lock_guard<std::mutex> guard(PosterLock());
        poster = Poster();
    }
    if (poster) {
        return poster(window, message, wParam, lParam);
    }
    return PostSystemWindowMessage(window, message, wParam, lParam);
}

ScopedWindowMessagePoster::ScopedWindowMessagePoster(WindowMessagePoster poster) {
    std::lock_guard<std::mutex> guard(PosterLock());
    previous_ = std::exchange(Poster(), std::move(poster));
}

ScopedWindowMessagePoster::~ScopedWindowMessagePoster() {
    std::lock_guard<std::mutex> guard(PosterLock());
    Poster() = std::move(previous_);
}

}  // namespace quorv
