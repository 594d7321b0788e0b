#include "app/frames/app_module_win.h"

#include <new>

namespace quorv {

HRESULT AppModule::Init(HINSTANCE instance) {
    try {
        instance_ = instance;
        return loops_.Init() ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void AppModule::Term() {
    loops_.Term();
}

HINSTANCE AppModule::Instance() const {
    return instance_ != nullptr ? instance_ : GetModuleHandleW(nullptr);
}

bool AppModule::AddMessageLoop(MessageLoop* loop) {
    try {
        return loops_.Add(GetCurrentThreadId(), loop);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool AppModule::RemoveMessageLoop() {
    return loops_.Remove(GetCurrentThreadId());
}

MessageLoop* AppModule::GetMessageLoop(DWORD threadId) const {
    return loops_.Find(threadId);
}

}  // namespace quorv
