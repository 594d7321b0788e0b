#include "app/frames/message_loop_win.h"

#include "app/util/debug_log.h"

namespace quorv {

int MessageLoop::Run() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got == -1) {
            LogFormat("[Frames] message loop stopped: GetMessageW failed with {}", GetLastError());
            return -1;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace quorv
