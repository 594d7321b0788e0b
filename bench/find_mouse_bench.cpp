// One find-mouse spotlight frame (scrim around the hole's box, the rim path, glow, disc and ring) on a
// 1920 x 1080 offscreen surface, beside one full-screen even-odd path with a circular hole drawn on the
// same surface. The ratio counter compares the two (goal: the spotlight faster, and under 8 ms).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "bench/timed_calls.h"
#include "lumo/core/canvas.h"
#include "lumo/core/paint.h"
#include "lumo/core/path.h"
#include "lumo/platform/surface.h"
#include "overlays/find_mouse/find_mouse_surface.h"

namespace {

constexpr int kSpotlightWidth = 1920;
constexpr int kSpotlightHeight = 1080;
constexpr float kCx = 900.0f;
constexpr float kCy = 500.0f;

std::shared_ptr<quorv::FindMouseSurface> makeSpotlight() {
    auto surface =
        std::make_shared<quorv::FindMouseSurface>(quorv::SpotlightReplies{{}, quorv::FeatureGuard("FindMouse")});
    surface->setSize(kSpotlightWidth, kSpotlightHeight);
    quorv::SpotlightAppearance look;
    look.center = {kCx, kCy};
    look.dark = true;
    surface->SetAppearance(look);
    surface->Animate(false, 0, 1, true);  // fully shown at scale 1
    return surface;
}

void spotlightFrame(lumo::Surface& target, quorv::FindMouseSurface& spotlight) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kSpotlightWidth, kSpotlightHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    spotlight.onPaint(&canvas);
    target.present();
}

void holePathFrame(lumo::Surface& target) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kSpotlightWidth, kSpotlightHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    lumo::Path path;
    path.addRect({0, 0, static_cast<float>(kSpotlightWidth), static_cast<float>(kSpotlightHeight)});
    path.addCircle(kCx, kCy, 126.0f);
    lumo::Paint paint;
    paint.color = {14 / 255.0f, 13 / 255.0f, 15 / 255.0f, 0.66f};
    paint.fillRule = static_cast<int>(lumo::FillRule::EvenOdd);
    canvas.drawPath(path, paint);
    target.present();
}

void BM_SpotlightFrame(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kSpotlightWidth, kSpotlightHeight);
    auto spotlight = makeSpotlight();
    for (auto _ : state)
        spotlightFrame(*target, *spotlight);
}
BENCHMARK(BM_SpotlightFrame)->Unit(benchmark::kMillisecond);

void BM_FullScreenHolePathFrame(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kSpotlightWidth, kSpotlightHeight);
    for (auto _ : state)
        holePathFrame(*target);
}
BENCHMARK(BM_FullScreenHolePathFrame)->Unit(benchmark::kMillisecond);

// Both frames alternately, timed by this thread's CPU clock, so load on a shared machine hits both alike.
void BM_SpotlightRatio(benchmark::State& state) {
    auto target = lumo::Surface::createOffscreen(kSpotlightWidth, kSpotlightHeight);
    auto spotlight = makeSpotlight();
    double spotlightMs = 0, pathMs = 0;
    for (auto _ : state) {
        const double t0 = quorv::ThreadCpuMilliseconds();
        spotlightFrame(*target, *spotlight);
        const double t1 = quorv::ThreadCpuMilliseconds();
        holePathFrame(*target);
        const double t2 = quorv::ThreadCpuMilliseconds();
        spotlightMs += t1 - t0;
        pathMs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["spotlight_ms"] = spotlightMs / n;
    state.counters["hole_path_ms"] = pathMs / n;
    state.counters["ratio"] = pathMs > 0 ? spotlightMs / pathMs : 0;
}
BENCHMARK(BM_SpotlightRatio)->Unit(benchmark::kMillisecond);

}  // namespace
