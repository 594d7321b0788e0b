#include <windows.h>

#include "lumo/core/frame_clock.h"

namespace lumo::detail {

int64_t systemFrameClock() {
    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return counterToNanoseconds(counter.QuadPart, frequency.QuadPart);
}

}  // namespace lumo::detail
