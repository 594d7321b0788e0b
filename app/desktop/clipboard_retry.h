#pragma once
// Opening the clipboard again for a short while when another program holds it. Clipboard history,
// cloud clipboard, office programs and remote desktop sessions open the clipboard briefly after
// every change, so a single try fails now and then on an ordinary desktop.

#include <chrono>
#include <functional>

namespace quorv::Utils {

struct ClipboardRetry {
    int attempts = 10;
    std::chrono::milliseconds pause{20};
};

inline constexpr ClipboardRetry kClipboardRetry{};

// Calls tryOnce until it succeeds or the attempts are used up, pausing between two tries (never
// after the last). True when one try succeeded.
bool RetryClipboardAttempt(const std::function<bool()>& tryOnce,
                           const std::function<void(std::chrono::milliseconds)>& pause,
                           ClipboardRetry retry = kClipboardRetry);

}  // namespace quorv::Utils
