#include "input/hooks/hook_watchdog.h"

#include <algorithm>

namespace quorv {
namespace {

// How far `later` lies after `earlier` (negative: before), across the counter's wrap.
std::int64_t Since(std::uint32_t later, std::uint32_t earlier) {
    return static_cast<std::int32_t>(later - earlier);
}

}  // namespace

bool HookWatchdog::Check(std::uint32_t now, std::uint32_t lastInput, std::uint32_t lastHookCall, bool elevatedInFront) {
    if (elevatedInFront) {
        excused_ = true;
        excusedInput_ = lastInput;
        return false;
    }
    const bool calledSinceReinstall = reinstalled_ && Since(lastHookCall, lastReinstall_) >= 0;
    if (calledSinceReinstall) {
        // The reinstalled hooks work: a later loss is noticed after the first wait again.
        reinstalled_ = false;
        wait_ = timing_.silenceMs;
    }
    // Input up to the last one an elevated window took counts as seen.
    std::uint32_t seen = lastHookCall;
    if (excused_ && Since(excusedInput_, seen) > 0)
        seen = excusedInput_;
    const bool unseenInput = Since(lastInput, seen) > static_cast<std::int64_t>(timing_.toleranceMs);
    if (!unseenInput || Since(now, lastHookCall) < static_cast<std::int64_t>(timing_.silenceMs)) {
        return false;
    }
    if (reinstalled_) {
        // Only input after the last reinstall that the new hooks did not see counts, and not before the wait.
        if (Since(lastInput, lastReinstall_) <= 0 || Since(now, lastReinstall_) < static_cast<std::int64_t>(wait_)) {
            return false;
        }
        wait_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{wait_} * 2, timing_.longestWaitMs));
    }
    reinstalled_ = true;
    lastReinstall_ = now;
    return true;
}

}  // namespace quorv
