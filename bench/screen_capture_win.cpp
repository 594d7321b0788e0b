// screen-capture-bench.exe: the long screenshot's per-frame screen capture, as it was (a one-off capture
// per frame: a new DIB section and a new frame-sized vector each time) beside a capture object kept for
// the capture's life (one DIB section, the frame's memory reused), for two region sizes.
//
//   screen-capture-bench.exe [FRAMES]     (default 200; prints the median and the mean per frame)
//
// Under Wine: `xvfb-run -a scripts/wine-run.sh build/windows/bin/screen-capture-bench.exe`.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "capture/image/image_codecs_win.h"
#include "capture/image/screen_capture_win.h"

namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* name, int width, int height, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    std::printf("%-10s %4dx%-4d  median %7.3f ms  mean %7.3f ms  per frame (%zu frames)\n", name, width, height,
                times[times.size() / 2], mean, times.size());
}

std::vector<double> Time(int frames, const std::function<bool()>& capture) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        if (!capture()) {
            std::fprintf(stderr, "capture failed\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const SIZE sizes[] = {{600, 400}, {1280, 720}};
    for (const SIZE size : sizes) {
        const RECT rect{0, 0, std::min<LONG>(size.cx, screenWidth), std::min<LONG>(size.cy, screenHeight)};
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        // The two ways alternate per round, so that both see the same machine load.
        std::vector<double> oneOff;
        std::vector<double> kept;
        quorv::Utils::ScreenRegionCapture capture(rect, quorv::Utils::LayeredWindows::Exclude);
        quorv::Utils::ImageBuffer frame;
        for (int round = 0; round < 4; ++round) {
            const std::vector<double> a = Time(frames / 4 + 1, [&] {
                return quorv::Utils::CaptureScreenRect(rect, quorv::Utils::LayeredWindows::Exclude).has_value();
            });
            const std::vector<double> b = Time(frames / 4 + 1, [&] { return capture.CaptureInto(frame); });
            oneOff.insert(oneOff.end(), a.begin(), a.end());
            kept.insert(kept.end(), b.begin(), b.end());
        }
        Report("one-off", width, height, oneOff);
        Report("kept", width, height, kept);
    }
    return 0;
}
