// One frame of the statistics page's pictures on an offscreen software surface: the 108-key heat map
// (fills, outlines, legends) and the 30-day trend chart with the hover tooltip, beside a frame that only
// fills the same 108 key rectangles. Goal: the pictures under 4 ms a frame.

#include <benchmark/benchmark.h>

#include "bench/stats_pictures_scene.h"
#include "lumo/platform/surface.h"

namespace {

void StatsPicturesFrame(lumo::Surface& target, StatsBenchScene& scene) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kStatsBenchWidth, kStatsBenchHeight, 1.0f);
    canvas.clear({1, 1, 1, 1});
    scene.heat->onPaint(&canvas);
    canvas.save();
    canvas.translate(0, 280);
    scene.trend->onPaint(&canvas);
    canvas.restore();
    target.present();
}

void StatsRectanglesFrame(lumo::Surface& target, const nlohmann::json& layout) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kStatsBenchWidth, kStatsBenchHeight, 1.0f);
    canvas.clear({1, 1, 1, 1});
    PaintStatsKeyRectangles(canvas, layout);
    target.present();
}

void BM_StatsHeatMapAndTrendFrame(benchmark::State& state) {
    StatsBenchScene scene;
    auto target = lumo::Surface::createOffscreen(kStatsBenchWidth, kStatsBenchHeight);
    for (auto _ : state)
        StatsPicturesFrame(*target, scene);
}
BENCHMARK(BM_StatsHeatMapAndTrendFrame)->Unit(benchmark::kMillisecond);

void BM_StatsKeyRectanglesFrame(benchmark::State& state) {
    const nlohmann::json layout = StatsBenchLayout();
    auto target = lumo::Surface::createOffscreen(kStatsBenchWidth, kStatsBenchHeight);
    for (auto _ : state)
        StatsRectanglesFrame(*target, layout);
}
BENCHMARK(BM_StatsKeyRectanglesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
