#include "overlays/shared/window_message.h"

#include "overlays/shared/window_message_platform.h"

namespace quorv {
namespace {

class SystemPoster final : public WindowMessagePoster {
public:
    bool Post(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        return PostSystemWindowMessage(window, message, wParam, lParam);
    }
};

}  // namespace

WindowMessagePoster& SystemWindowMessages() {
    // Holds nothing: the system's window messages themselves.
    static SystemPoster poster;
    return poster;
}

}  // namespace quorv
