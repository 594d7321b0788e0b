#include <windows.h>

#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch_platform.h"

namespace quorv {
namespace {

bool IsWindowAlive(void* window) {
    return IsWindow(static_cast<HWND>(window)) != FALSE;
}

bool IsWindowOnCallingThread(void* window) {
    const DWORD owner = GetWindowThreadProcessId(static_cast<HWND>(window), nullptr);
    return owner != 0 && owner == GetCurrentThreadId();
}

bool PostTaskMessage(void* window, std::uintptr_t token) {
    return PostMessageW(static_cast<HWND>(window), kMsgRunUiTask, 0, static_cast<LPARAM>(token)) != FALSE;
}

}  // namespace

UiDispatchPlatform SystemUiDispatchPlatform() {
    UiDispatchPlatform platform;
    platform.isWindow = &IsWindowAlive;
    platform.isWindowThread = &IsWindowOnCallingThread;
    platform.postTask = &PostTaskMessage;
    return platform;
}

}  // namespace quorv
