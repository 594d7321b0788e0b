#pragma once
// A thread's message loop: fetches and dispatches messages until WM_QUIT.

#include <windows.h>

namespace quorv {

class MessageLoop {
public:
    MessageLoop() = default;
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Runs until WM_QUIT and returns its exit code (its wParam). A failing GetMessageW ends the
    // loop with -1 after a log line, instead of spinning on the error.
    int Run();
};

}  // namespace quorv
