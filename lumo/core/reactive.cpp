#include "lumo/core/reactive.h"

namespace lumo {

namespace {
thread_local ReadList* currentReads = nullptr;
}  // namespace

RefBase::~RefBase() {
    if (auto manager = updateManager.lock())
        manager->forget(key());
}

ReadList* setCurrentReadTracker(ReadList* list) {
    ReadList* previous = currentReads;
    currentReads = list;
    return previous;
}

ReadList* currentReadTracker() {
    return currentReads;
}

void trackRead(RefBase& value) {
    ReadList* list = currentReads;
    if (!list)
        return;
    for (const auto& r : *list) {
        if (r.value.get() == &value)
            return;
    }
    list->push_back({value.shared_from_this(), value.version});
}

}  // namespace lumo
