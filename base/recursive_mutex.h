#pragma once
// A std::recursive_mutex that gives its state back when it is destroyed. With the Windows toolchain's threads,
// a recursive mutex starts from its static initializer and allocates its state at its first lock, and
// std::recursive_mutex's destructor leaves that state allocated: 24 bytes kept for every such mutex ever locked
// (one per animation controller, so a few dozen per overlay shown). Use this type for every recursive mutex.

#include <mutex>

#if defined(__MINGW32__)
#include <pthread.h>
#endif

namespace base {

class RecursiveMutex : public std::recursive_mutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    ~RecursiveMutex() {
#if defined(__MINGW32__)
        pthread_mutex_destroy(native_handle());
#endif
    }
};

}  // namespace base
