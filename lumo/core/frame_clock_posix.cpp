#include <time.h>

#include "lumo/core/frame_clock.h"

namespace lumo::detail {

int64_t systemFrameClock() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace lumo::detail
