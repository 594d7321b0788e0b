#pragma once
// The window-framework module: the program's instance handle and the per-thread registry of message
// loops. Start-up owns the one the program runs with. Window classes are registered with the
// executable's instance handle, which is the one the program starts with.

#include <windows.h>

#include "app/frames/loop_registry.h"
#include "app/frames/message_loop_win.h"

namespace quorv {

class AppModule {
public:
    // Creates the message-loop registry. E_OUTOFMEMORY when that fails, S_FALSE when the module
    // was already initialised, else S_OK.
    HRESULT Init(HINSTANCE instance);
    // Drops the registry; the module can be initialised again afterwards.
    void Term();

    // The module's instance handle (the executable's when Init was not given one).
    HINSTANCE Instance() const;

    // Registers or removes the current thread's loop (under the module's lock).
    bool AddMessageLoop(MessageLoop* loop);
    bool RemoveMessageLoop();
    MessageLoop* GetMessageLoop(DWORD threadId = GetCurrentThreadId()) const;

private:
    ThreadLoopRegistry<MessageLoop> loops_;
    HINSTANCE instance_ = nullptr;
};

}  // namespace quorv
