#pragma once
// The hook thread's standing with the scheduler. Every mouse move and key press of the session waits for its
// low-level hooks, and the system removes, without notice, a hook that answers too late: the thread runs at
// time-critical priority and opts out of power throttling (execution-speed throttling on battery and for
// background processes, which EcoQoS would otherwise apply to it).

#include <windows.h>

namespace quorv {

// THREAD_POWER_THROTTLING_STATE of the Windows 10 SDK (the toolchain's headers lack it).
struct ThreadPowerThrottlingState {
    ULONG version;
    ULONG controlMask;
    ULONG stateMask;
};
inline constexpr ULONG kThreadPowerThrottlingCurrentVersion = 1;
inline constexpr ULONG kThreadPowerThrottlingExecutionSpeed = 0x1;

// The system calls the tuning makes; setInformation is null where the system lacks SetThreadInformation.
struct HookThreadTuningCalls {
    BOOL(WINAPI* setPriority)(HANDLE thread, int priority) = nullptr;
    BOOL(WINAPI* setInformation)(HANDLE thread, THREAD_INFORMATION_CLASS kind, LPVOID data, DWORD size) = nullptr;
};

// SetThreadPriority, and SetThreadInformation looked up in kernel32 at run time (Windows 8 and later).
HookThreadTuningCalls SystemHookThreadTuningCalls();

// Raises the calling thread to time-critical priority and asks the system never to throttle its execution
// speed; each refusal is logged, and neither stops the thread.
void TuneHookThread(const HookThreadTuningCalls& calls);

}  // namespace quorv
