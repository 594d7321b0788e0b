#pragma once
// Notices that the system removed the low-level hooks. Windows removes a low-level hook without notice
// once a call of it takes longer than LowLevelHooksTimeout; the hooks then stay silent while the system
// goes on reporting input (GetLastInputInfo). The hook thread checks now and then: input that neither hook
// saw, with the hooks quiet for a few seconds, means they are gone and are installed again. Where the
// hooks cannot see input at all (the secure desktop, a locked session), the checks that follow wait twice
// as long each time, up to a limit, until a hook is called again. Input while a window of a process of a
// higher integrity level is in front goes to that window past our hooks (UIPI): it is no sign of lost hooks.
//
// Ticks are milliseconds of a 32-bit counter that wraps (GetTickCount's), compared by difference.

#include <cstdint>

namespace quorv {

struct HookWatchdogTiming {
    std::uint32_t checkMs = 2000;                 // how often the hook thread checks
    std::uint32_t silenceMs = 5000;               // hooks quiet this long while the system had input: removed
    std::uint32_t toleranceMs = 250;              // input this much later than the last hook call still counts as seen
    std::uint32_t longestWaitMs = 5 * 60 * 1000;  // the longest wait between reinstalls that found nothing
};

class HookWatchdog {
public:
    explicit HookWatchdog(HookWatchdogTiming timing = {}) : timing_(timing), wait_(timing.silenceMs) {}

    const HookWatchdogTiming& Timing() const { return timing_; }

    // One check. now: this check's tick; lastInput: the system's last input tick; lastHookCall: the last tick
    // at which either hook procedure ran (the install's tick before the first call); elevatedInFront: the
    // foreground window runs at a higher integrity level, so the input up to lastInput was its alone.
    // True: reinstall now.
    bool Check(std::uint32_t now, std::uint32_t lastInput, std::uint32_t lastHookCall, bool elevatedInFront = false);

private:
    HookWatchdogTiming timing_;
    bool reinstalled_ = false;
    std::uint32_t lastReinstall_ = 0;
    std::uint32_t wait_;
    // The last input tick that an elevated window in front took (valid when excused_).
    bool excused_ = false;
    std::uint32_t excusedInput_ = 0;
};

}  // namespace quorv
