#include <windows.h>

#include "base/steady_clock.h"

namespace base {

std::int64_t SteadyClock::SteadyNow() const {
    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return detail::CounterToNanoseconds(counter.QuadPart, frequency.QuadPart);
}

}  // namespace base
