#include "input/hooks/hook_thread_tuning_win.h"

#include "app/util/debug_log.h"
#include "base/module_function_win.h"

namespace quorv {

HookThreadTuningCalls SystemHookThreadTuningCalls() {
    HookThreadTuningCalls calls;
    calls.setPriority = &SetThreadPriority;
    calls.setInformation =
        base::ModuleFunction<decltype(calls.setInformation)>(GetModuleHandleW(L"kernel32.dll"), "SetThreadInformation");
    return calls;
}

void TuneHookThread(const HookThreadTuningCalls& calls) {
    HANDLE self = GetCurrentThread();
    if (calls.setPriority == nullptr || !calls.setPriority(self, THREAD_PRIORITY_TIME_CRITICAL)) {
        LogFormat("[InputManager] the hook thread keeps its priority (error {})", GetLastError());
    }
    if (calls.setInformation == nullptr) {
        Log("[InputManager] the system cannot exempt the hook thread from power throttling");
        return;
    }
    ThreadPowerThrottlingState state{kThreadPowerThrottlingCurrentVersion, kThreadPowerThrottlingExecutionSpeed, 0};
    if (!calls.setInformation(self, ThreadPowerThrottling, &state, sizeof(state))) {
        LogFormat("[InputManager] the hook thread may be power-throttled (error {})", GetLastError());
    }
}

}  // namespace quorv
