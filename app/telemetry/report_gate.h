#pragma once
// The repeat gate of the error reports: the same message passes at most once a minute; a different
// message passes at once and starts the minute over for itself.

#include <cstdint>
#include <string>

namespace quorv {

inline constexpr std::int64_t kReportRepeatNs = 60'000'000'000;

struct ReportGate {
    std::string lastReported;
    std::int64_t lastReportedAt = 0;
    bool anyReported = false;

    // nowNs: a monotonic clock in nanoseconds. A passing message becomes the last one.
    bool Pass(const std::string& message, std::int64_t nowNs) {
        const bool passes = !anyReported || message != lastReported || nowNs - lastReportedAt >= kReportRepeatNs;
        if (passes) {
            lastReported = message;
            lastReportedAt = nowNs;
            anyReported = true;
        }
        return passes;
    }
};

}  // namespace quorv
