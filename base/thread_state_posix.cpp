#include <utility>
#include <vector>

#include "base/thread_state.h"

namespace base {

namespace {

struct ThreadExitList {
    std::vector<std::pair<void*, void (*)(void*)>> entries;
    ~ThreadExitList() {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            it->second(it->first);
        }
    }
};

}  // namespace

void ReleaseAtThreadExit(void* value, void (*release)(void*)) {
    thread_local ThreadExitList list;  // native thread-local storage outlives its destructors here
    list.entries.emplace_back(value, release);
}

}  // namespace base
