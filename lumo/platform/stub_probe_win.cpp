#include "lumo/platform/stub_probe_win.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace lumo {

namespace {

// The exception code of a Wine function that is exported but not implemented.
constexpr DWORD kWineStubException = 0x80000100;
constexpr DWORD kStubExitCode = 0x57554200;

std::atomic<DWORD> probeThreadId{0};

LONG CALLBACK endProbeThreadOnStub(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != kWineStubException || GetCurrentThreadId() != probeThreadId.load())
        return EXCEPTION_CONTINUE_SEARCH;
    ExitThread(kStubExitCode);
}

DWORD WINAPI runProbe(void* call) {
    reinterpret_cast<void (*)()>(call)();
    return 0;
}

}  // namespace

bool probeImplemented(void (*call)()) {
    static std::mutex oneProbeAtATime;
    std::lock_guard<std::mutex> lock(oneProbeAtATime);
    void* handler = AddVectoredExceptionHandler(1, &endProbeThreadOnStub);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &runProbe, reinterpret_cast<void*>(call), CREATE_SUSPENDED, &id);
    if (!thread) {
        if (handler)
            RemoveVectoredExceptionHandler(handler);
        return false;
    }
    probeThreadId.store(id);
    ResumeThread(thread);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    probeThreadId.store(0);
    if (handler)
        RemoveVectoredExceptionHandler(handler);
    return code != kStubExitCode;
}

}  // namespace lumo
