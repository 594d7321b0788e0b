#include "base/recursive_mutex.h"

#include <windows.h>

#include <cstddef>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The bytes of all of the process's heaps in use.
std::size_t HeapBytesInUse() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    std::size_t bytes = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

TEST(RecursiveMutex, GivesItsStateBackWhenDestroyed) {
    constexpr int kMutexes = 1000;
    const auto lockAndDestroy = [] {
        auto mutex = std::make_unique<base::RecursiveMutex>();
        mutex->lock();
        mutex->lock();  // as its owner locks it again
        mutex->unlock();
        mutex->unlock();
    };
    lockAndDestroy();  // whatever the first one sets up once
    const std::size_t before = HeapBytesInUse();
    for (int i = 0; i < kMutexes; ++i)
        lockAndDestroy();
    const std::size_t after = HeapBytesInUse();
    // A mutex that kept its state would keep 24 bytes each: 24 KB for all of them.
    EXPECT_LT(after, before + 1024) << "kept " << (after - before) << " bytes for " << kMutexes << " mutexes";
}

}  // namespace
