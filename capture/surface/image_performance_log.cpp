#include "capture/surface/image_performance_log.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "app/util/debug_log.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/core/window.h"
#include "lumo/platform/frame_renderer.h"

namespace quorv {

namespace {

constexpr double kSlowFrameMs = 16.67;

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ImagePerformanceLog::ImagePerformanceLog(std::string name, Counters counters, Clock clock, Sink sink)
    : name_(std::move(name)),
      counters_(std::move(counters)),
      clock_(std::move(clock)),
      sink_(std::move(sink)),
      periodStart_(clock_()) {}

void ImagePerformanceLog::OnFrame(const lumo::FrameTiming& timing) {
    ++frames_;
    if (timing.total > kSlowFrameMs) {
        ++over16_;
    }
    total_ += timing.total;
    target_ += timing.target;
    layout_ += timing.layout;
    paint_ += timing.paint;
    submitPresent_ += timing.submit;
    max_ = std::max(max_, timing.total);

    const std::int64_t now = clock_();
    if (now - periodStart_ < kImagePerfPeriodNs) {
        return;
    }
    const std::optional<MagnifierStatistics> counters = counters_();
    if (!counters) {
        return;  // the surface is gone: the period goes on
    }
    const std::uint64_t samples = counters->samples - reported_.samples;
    const double ruler = samples == 0 ? 0.0 : (counters->rulerMs - reported_.rulerMs) / samples;
    const double magnifier = samples == 0 ? 0.0 : (counters->magnifierMs - reported_.magnifierMs) / samples;
    const double n = static_cast<double>(frames_);
    sink_(
        fmt::format("[ImagePerf] {} frames={} over16ms={} mean={:.2f}ms max={:.2f}ms target={:.2f}ms "
                    "layout={:.2f}ms paint={:.2f}ms submit_present={:.2f}ms samples={} ruler={:.3f}ms "
                    "magnifier={:.3f}ms sample_max={:.3f}ms",
                    name_, frames_, over16_, total_ / n, max_, target_ / n, layout_ / n, paint_ / n, submitPresent_ / n,
                    samples, ruler, magnifier, counters->slowestMs));
    reported_ = *counters;
    periodStart_ = now;
    frames_ = over16_ = 0;
    total_ = max_ = target_ = layout_ = paint_ = submitPresent_ = 0;
}

void InstallImagePerformanceLog(lumo::Window* window, const std::shared_ptr<NativeImageSurface>& surface,
                                const char* name) {
    if (window == nullptr || !surface) {
        return;
    }
    surface->SetMagnifierStatisticsEnabled(true);
    std::weak_ptr<NativeImageSurface> weak = surface;
    auto log = std::make_shared<ImagePerformanceLog>(
        name,
        [weak]() -> std::optional<MagnifierStatistics> {
            if (auto alive = weak.lock()) {
                return alive->MagnifierStats();
            }
            return std::nullopt;
        },
        &SteadyNs, [](const std::string& line) { Log(line); });
    window->onFrameStatistics = [log](const lumo::FrameTiming& timing) { log->OnFrame(timing); };
}

}  // namespace quorv
