// Fuzzes the schedule trigger text: one task entry with the input as its trigger, parsed at a fixed
// moment, then advanced through a few due times.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "actions/schedule/scheduled_task.h"
#include "actions/schedule/trigger_text.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

// A fixed zone without daylight saving, so the run does not depend on the machine.
class UtcZone : public quorv::LocalTimeZone {
public:
    bool ToLocal(std::int64_t unixSeconds, std::tm& local) const override {
        const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
        return gmtime_r(&seconds, &local) != nullptr;
    }
    std::optional<std::int64_t> FromLocal(std::tm local) const override {
        const std::time_t seconds = timegm(&local);
        if (seconds == static_cast<std::time_t>(-1))
            return std::nullopt;
        return static_cast<std::int64_t>(seconds);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::SilenceLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    (void)quorv::ParseDuration(text);
    (void)quorv::ParseClockTime(text);
    for (const std::string& part : quorv::SplitComma(text))
        Check(part.find(',') == std::string::npos);

    static const UtcZone zone;
    const std::int64_t steadyNow = 5'000'000'000'000;
    const std::int64_t wallNow = 17'800'000'000'000'000;  // mid 2026 in 100 ns ticks
    const nlohmann::json entry = {{"id", "t"}, {"enabled", true}, {"trigger", text}, {"action", "a"}};
    std::optional<quorv::ScheduledTask> task;
    try {
        task = quorv::ParseScheduledTask(entry, steadyNow, wallNow, zone);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    if (!task)
        return 0;
    std::int64_t steady = steadyNow;
    std::int64_t wall = wallNow;
    for (int i = 0; i < 4; ++i) {
        const std::int64_t remaining = quorv::RemainingNs(*task, steady, wall, INT64_C(1) << 62);
        Check(remaining >= 0);
        steady += remaining;
        wall += remaining / 100;
        if (!quorv::IsTaskDue(*task, steady, wall)) {
            steady += 1'000'000'000;
            wall += 10'000'000;
        }
        quorv::AdvanceDueTask(*task, steady, wall, zone);
        (void)quorv::NextRunUnixMs(*task, steady, wall);
    }
    return 0;
}
