#include <windows.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "lumo/platform/thread_exit.h"

namespace lumo {

namespace {

using ExitList = std::vector<std::pair<void*, void (*)(void*)>>;

// Fiber-local storage calls its callback as the thread ends, after the C runtime's own thread-end work and
// independent of the emulated thread-local storage.
void NTAPI runExitList(void* data) {
    auto* list = static_cast<ExitList*>(data);
    if (!list)
        return;
    for (auto it = list->rbegin(); it != list->rend(); ++it)
        it->second(it->first);
    delete list;
}

DWORD exitListIndex() {
    static const DWORD index = FlsAlloc(&runExitList);
    return index;
}

}  // namespace

void releaseAtThreadExit(void* value, void (*release)(void*)) {
    const DWORD index = exitListIndex();
    if (index == FLS_OUT_OF_INDEXES)
        return;  // nothing can run at thread end: the state stays until the process ends
    auto* list = static_cast<ExitList*>(FlsGetValue(index));
    if (!list) {
        list = new ExitList();
        if (!FlsSetValue(index, list)) {
            delete list;
            return;
        }
    }
    list->emplace_back(value, release);
}

}  // namespace lumo
