#include "app/desktop/clipboard_retry.h"

namespace quorv::Utils {

bool RetryClipboardAttempt(const std::function<bool()>& tryOnce,
                           const std::function<void(std::chrono::milliseconds)>& pause, ClipboardRetry retry) {
    for (int attempt = 0; attempt < retry.attempts; ++attempt) {
        if (attempt > 0)
            pause(retry.pause);
        if (tryOnce())
            return true;
    }
    return false;
}

}  // namespace quorv::Utils
