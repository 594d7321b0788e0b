#include "app/frames/message_filter_win.h"

#include "app/util/debug_log.h"

namespace quorv {

bool AllowFromLowerIntegrity(HWND window, std::initializer_list<UINT> messages) {
    if (window == nullptr || !IsWindow(window)) {
        return false;
    }
    bool allowed = true;
    for (UINT message : messages) {
        CHANGEFILTERSTRUCT status{};
        status.cbSize = sizeof(status);
        if (!ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, &status)) {
            LogFormat("[Frames] message {:#x} cannot be let through to the window (error {})", message, GetLastError());
            allowed = false;
        }
    }
    return allowed;
}

}  // namespace quorv
