#pragma once
// The window-framework module: the instance handle that window classes are registered with, and the
// per-thread registry of message loops. One per process (FrameModule).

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

AppModule& FrameModule();

}  // namespace quorv
