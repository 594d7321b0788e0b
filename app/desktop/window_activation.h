#pragma once
// Bringing an action's target window to the front from a flow that a low-level hook started. The
// hook swallowed the button press, so the program did not receive the last input event and Windows'
// foreground lock may refuse a plain SetForegroundWindow; keys sent then reach whichever window has
// the focus. The decision is here; the system calls come in through WindowActivationSystem.

namespace quorv::Utils {

class WindowActivationSystem {
public:
    virtual ~WindowActivationSystem() = default;
    // The root of the foreground window, or null.
    virtual void* ForegroundRoot() = 0;
    virtual void SetForeground(void* window) = 0;
    // Injects a key that no program acts on, so that the program has received the last input
    // event, which lets it set the foreground window.
    virtual void SendNeutralKey() = 0;
};

// The tip shown when the target stayed behind.
inline constexpr const char* kTargetNotActivatedTipKey = "tips.target_not_activated";
inline constexpr const char* kTargetNotActivatedTip = "The window did not come to the front, so the action did not run";

// Set to "1", every request to bring a window to the front is refused, as Windows' foreground lock
// refuses one: lets the refused path run on a desktop that has no such lock (Wine).
inline constexpr char kForegroundLockVariable[] = "QUORV_FOREGROUND_LOCK";

// A key code that Windows leaves unassigned.
inline constexpr unsigned kNeutralActivationKey = 0xE8;

// Brings target (a root window) to the front: at once when it already is, else with a plain
// request, else with the neutral key and a second request. True only when the foreground window's
// root is the target afterwards; the caller then may send keys, and must not otherwise.
bool ActivateTargetWindow(void* target, WindowActivationSystem& system);

}  // namespace quorv::Utils
