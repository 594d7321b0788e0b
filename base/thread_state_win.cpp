#include <windows.h>

#include <utility>
#include <vector>

#include "base/thread_state.h"

namespace base {

namespace {

using ExitList = std::vector<std::pair<void*, void (*)(void*)>>;

// Fiber-local storage calls its callback as the thread ends, independent of the emulated
// thread-local storage.
void NTAPI RunExitList(void* data) {
    auto* list = static_cast<ExitList*>(data);
    if (list == nullptr) {
        return;
    }
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        it->second(it->first);
    }
    delete list;
}

DWORD ExitListIndex() {
    static const DWORD index = FlsAlloc(&RunExitList);
    return index;
}

}  // namespace

void ReleaseAtThreadExit(void* value, void (*release)(void*)) {
    const DWORD index = ExitListIndex();
    if (index == FLS_OUT_OF_INDEXES) {
        return;  // nothing can run at thread end: the state stays until the process ends
    }
    auto* list = static_cast<ExitList*>(FlsGetValue(index));
    if (list == nullptr) {
        list = new ExitList();
        if (!FlsSetValue(index, list)) {
            delete list;
            return;
        }
    }
    list->emplace_back(value, release);
}

}  // namespace base
