// stats-first-paint.exe: how long the statistics page's pictures take to show the first time, with the
// system's text engine (the Google Benchmark programs are native, where text is a stand-in). One frame of
// the 108-key heat map (fills, outlines, legends) and the 30-day trend chart on an offscreen software surface,
// each time with every text cache emptied and new widgets, as when the page opens; beside it the same frame
// with the caches warm and the frame of the 108 key rectangles alone (the yardstick without text).
//
//   stats-first-paint.exe [ROUNDS]     (default 5; prints the median and the slowest of each kind)
//
// Under Wine: `xvfb-run -a scripts/wine-run.sh build/windows/bin/stats-first-paint.exe`.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/stats_pictures_scene.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/text_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double PaintFrame(lumo::Surface& surface, const std::function<void(lumo::Canvas&)>& paint) {
    const Clock::time_point start = Clock::now();
    surface.beginFrame();
    lumo::Canvas& canvas = *surface.canvas();
    canvas.beginFrame(kStatsBenchWidth, kStatsBenchHeight, 1.0f);
    canvas.clear({1, 1, 1, 1});
    paint(canvas);
    surface.present();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PaintPictures(lumo::Canvas& canvas, const StatsBenchScene& scene) {
    scene.heat->onPaint(&canvas);
    canvas.save();
    canvas.translate(0, 280);
    scene.trend->onPaint(&canvas);
    canvas.restore();
}

void Report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %8.1f ms   slowest %8.1f ms\n", name, times[times.size() / 2], times.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const nlohmann::json layout = StatsBenchLayout();
    auto surface = lumo::Surface::createOffscreen(kStatsBenchWidth, kStatsBenchHeight);
    if (!surface) {
        std::fprintf(stderr, "no offscreen surface\n");
        return 1;
    }
    // The text engine's first use (factories, fonts, the first bitmap) is paid at the program's start.
    const double startUp = PaintFrame(*surface, [](lumo::Canvas& canvas) {
        canvas.drawText("start", 4, 4, lumo::Font("Consolas", 9), lumo::Paint{});
    });
    std::printf("text engine start-up (not counted): %.1f ms\n", startUp);

    std::vector<double> cold, warm, rectangles;
    std::uint64_t texts = 0, passes = 0;
    for (int round = 0; round < rounds; ++round) {
        lumo::clearTextLayoutCache();
        lumo::resetRenderCaches();
        const StatsBenchScene scene;
        const lumo::TextBitmapCacheStats before = lumo::textBitmapCacheStats();
        cold.push_back(PaintFrame(*surface, [&](lumo::Canvas& canvas) { PaintPictures(canvas, scene); }));
        texts = lumo::textBitmapCacheStats().rendered - before.rendered;
        passes = lumo::textBitmapCacheStats().passes - before.passes;
        warm.push_back(PaintFrame(*surface, [&](lumo::Canvas& canvas) { PaintPictures(canvas, scene); }));
        rectangles.push_back(
            PaintFrame(*surface, [&](lumo::Canvas& canvas) { PaintStatsKeyRectangles(canvas, layout); }));
    }
    Report("first frame (caches empty)", cold);
    Report("next frame (caches warm)", warm);
    Report("108 key rectangles (yardstick)", rectangles);
    std::printf("texts rendered in the first frame: %llu, in %llu passes\n", static_cast<unsigned long long>(texts),
                static_cast<unsigned long long>(passes));
    return 0;
}
