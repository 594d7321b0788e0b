#pragma once
// How long the process has been running, by the system's record of its creation (header-only, so
// the start-up yardstick program in bench/ measures the same way without linking the program).

#include <windows.h>

namespace quorv {

// Milliseconds since the process was created; -1 when the system cannot tell.
inline long long MillisecondsSinceProcessStart() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        return -1;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<long long>((ticks(now) - ticks(created)) / 10000ULL);
}

}  // namespace quorv
