#include "lumo/platform/runtime_lease.h"

#include <mutex>

#include <thorvg.h>

#include "base/recursive_mutex.h"

namespace lumo::detail {
namespace {

struct LeaseSlot {
    // Recursive: freeing a canvas may drop the last paint that holds a lease on the same thread.
    base::RecursiveMutex mutex;
    std::weak_ptr<RuntimeLease> live;
    int initCount = 0;
};

LeaseSlot& slot() {
    static LeaseSlot* s = new LeaseSlot();  // never destroyed: leases may outlive static destruction
    return *s;
}

}  // namespace

std::unique_lock<std::recursive_mutex> lockRendererState() {
    return std::unique_lock<std::recursive_mutex>(slot().mutex);
}

RuntimeLease::~RuntimeLease() {
    if (!active)
        return;
    LeaseSlot& s = slot();
    std::lock_guard lock(s.mutex);
    if (s.initCount > 0 && --s.initCount == 0)
        tvg::Initializer::term(tvg::CanvasEngine::Sw);
}

std::shared_ptr<RuntimeLease> acquireRuntimeLease() {
    LeaseSlot& s = slot();
    std::lock_guard lock(s.mutex);
    if (auto lease = s.live.lock())
        return lease;
    auto lease = std::make_shared<RuntimeLease>();
    if (s.initCount++ == 0) {
        // No worker threads: every raster runs on the thread that draws the frame.
        if (tvg::Initializer::init(tvg::CanvasEngine::Sw, 0) != tvg::Result::Success) {
            --s.initCount;
            return {};
        }
    }
    lease->active = true;
    s.live = lease;
    return lease;
}

int runtimeInitCount() {
    LeaseSlot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.initCount;
}

}  // namespace lumo::detail
