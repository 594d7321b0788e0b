#pragma once
// The frame-time log of the image windows (the screenshot overlay and the image editor): every 2 s while
// frames are presented, one "[ImagePerf]" line in the program's log with the frames' counts
// and mean durations and the magnifier's build times of that period.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/surface/magnifier.h"

namespace lumo {
class Window;
struct FrameTiming;
}  // namespace lumo

namespace quorv {

class NativeImageSurface;

inline constexpr std::int64_t kImagePerfPeriodNs = 2'000'000'000;

// The state of one window's log. Frames come from the window's render thread, one at a time.
class ImagePerformanceLog {
public:
    using Clock = std::function<std::int64_t()>;                           // monotonic nanoseconds
    using Counters = std::function<std::optional<MagnifierStatistics>()>;  // nothing once the surface is gone
    using Sink = std::function<void(const std::string& line)>;

    ImagePerformanceLog(std::string name, Counters counters, Clock clock, Sink sink);

    void OnFrame(const lumo::FrameTiming& timing);

private:
    std::string name_;
    Counters counters_;
    Clock clock_;
    Sink sink_;
    std::int64_t periodStart_;
    std::uint64_t frames_ = 0;
    std::uint64_t over16_ = 0;
    double total_ = 0;
    double max_ = 0;
    double target_ = 0;
    double layout_ = 0;
    double paint_ = 0;
    double submitPresent_ = 0;
    MagnifierStatistics reported_;
};

// Switches on the surface's magnifier statistics and logs the window's frames under the name
// ("Screenshot", "ImageEditor").
void InstallImagePerformanceLog(lumo::Window* window, const std::shared_ptr<NativeImageSurface>& surface,
                                const char* name);

}  // namespace quorv
