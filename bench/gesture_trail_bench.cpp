// One gesture overlay frame: a 300-point trail (smoothed, with arrow head and start dot) and the result card
// on a 1920 x 1080 offscreen software surface, beside the same points as one plain stroked ThorVG polyline
// on a surface of that size. The counters give both frame times and their ratio (goal: at most 1.5 and
// under 8 ms). BM_GestureTrailMoveFrame: the frame of one pointer move while the trail is drawn, as the
// popup renders it (the trail's end alone repainted on the kept pixels), on the same surface.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <thorvg.h>

#include "bench/timed_calls.h"
#include "lumo/core/canvas.h"
#include "lumo/core/headless_window.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/surface.h"
#include "overlays/gesture/gesture_surface.h"

namespace {

constexpr int kTrailWidth = 1920;
constexpr int kTrailHeight = 1080;
constexpr int kPoints = 300;

std::vector<lumo::Point> makeTrail() {
    std::vector<lumo::Point> points;
    for (int i = 0; i < kPoints; ++i) {
        const float t = static_cast<float>(i) / kPoints;
        points.push_back({200.0f + 1400.0f * t, 540.0f + 300.0f * std::sin(t * 6.2831853f * 2.0f)});
    }
    return points;
}

std::shared_ptr<quorv::GestureSurface> makeSurface(const std::vector<lumo::Point>& trail) {
    auto surface =
        std::make_shared<quorv::GestureSurface>(quorv::FeatureGuard("GestureFrame"), lumo::Point{0, 0}, 1.0f);
    quorv::GestureOverlaySnapshot snapshot;
    snapshot.text = "Navigate forward";
    snapshot.cardCenter = {960, 540};
    snapshot.iconPoints = {{0, 0}, {100, 0}};
    snapshot.trailColor = lumo::Color::fromRgb(0x10b981, 1.0f);
    surface->Update(snapshot, false);
    surface->AppendPoints(trail);
    return surface;
}

void overlayFrame(lumo::Surface& target, quorv::GestureSurface& overlay) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kTrailWidth, kTrailHeight, 1.0f);
    canvas.clear({0, 0, 0, 0});
    overlay.onPaint(&canvas);
    target.present();
}

void polylineFrame(tvg::SwCanvas* canvas, const std::vector<lumo::Point>& trail) {
    canvas->clear(true);
    auto shape = tvg::Shape::gen();
    shape->moveTo(trail[0].x, trail[0].y);
    for (std::size_t i = 1; i < trail.size(); ++i)
        shape->lineTo(trail[i].x, trail[i].y);
    shape->stroke(4);
    shape->stroke(16, 185, 129, 255);
    shape->stroke(tvg::StrokeCap::Round);
    shape->stroke(tvg::StrokeJoin::Round);
    canvas->push(std::move(shape));
    canvas->update();
    canvas->draw();
    canvas->sync();
}

void BM_GestureOverlayFrame(benchmark::State& state) {
    const auto trail = makeTrail();
    auto target = lumo::Surface::createOffscreen(kTrailWidth, kTrailHeight);
    auto overlay = makeSurface(trail);
    for (auto _ : state)
        overlayFrame(*target, *overlay);
}
BENCHMARK(BM_GestureOverlayFrame)->Unit(benchmark::kMillisecond);

void BM_ThorvgPolylineFrame(benchmark::State& state) {
    const auto trail = makeTrail();
    auto lease = lumo::detail::acquireRuntimeLease();
    std::vector<std::uint32_t> pixels(std::size_t(kTrailWidth) * kTrailHeight);
    auto canvas = tvg::SwCanvas::gen();
    canvas->target(pixels.data(), kTrailWidth, kTrailWidth, kTrailHeight, tvg::SwCanvas::ARGB8888);
    for (auto _ : state)
        polylineFrame(canvas.get(), trail);
}
BENCHMARK(BM_ThorvgPolylineFrame)->Unit(benchmark::kMillisecond);

void BM_GestureTrailMoveFrame(benchmark::State& state) {
    const auto trail = makeTrail();
    lumo::WindowOptions options;
    options.width = kTrailWidth;
    options.height = kTrailHeight;
    options.background = {0, 0, 0, 0};
    lumo::HeadlessWindow window(options);
    auto target = lumo::Surface::createOffscreen(kTrailWidth, kTrailHeight);
    auto overlay = makeSurface(trail);
    overlay->setSize(kTrailWidth, kTrailHeight);
    window.setRootWidget(overlay);
    lumo::FrameDamageState damage;
    lumo::renderWindowFrame(window, target.get(), damage, false, "Bench");
    int step = 0;
    for (auto _ : state) {
        // The live pointer a few pixels on from the last point, back and forth.
        const lumo::Point& last = trail.back();
        overlay->FollowPointer(static_cast<int>(last.x) + 3 + step % 5, static_cast<int>(last.y) + step % 3);
        ++step;
        lumo::renderWindowFrame(window, target.get(), damage, false, "Bench");
    }
}
BENCHMARK(BM_GestureTrailMoveFrame)->Unit(benchmark::kMillisecond);

// Both frames alternately, timed by this thread's CPU clock, so load on a shared machine hits both alike.
void BM_GestureOverlayRatio(benchmark::State& state) {
    const auto trail = makeTrail();
    auto target = lumo::Surface::createOffscreen(kTrailWidth, kTrailHeight);
    auto overlay = makeSurface(trail);
    auto lease = lumo::detail::acquireRuntimeLease();
    std::vector<std::uint32_t> pixels(std::size_t(kTrailWidth) * kTrailHeight);
    auto direct = tvg::SwCanvas::gen();
    direct->target(pixels.data(), kTrailWidth, kTrailWidth, kTrailHeight, tvg::SwCanvas::ARGB8888);
    double overlayMs = 0, directMs = 0;
    for (auto _ : state) {
        const double t0 = quorv::ThreadCpuMilliseconds();
        overlayFrame(*target, *overlay);
        const double t1 = quorv::ThreadCpuMilliseconds();
        polylineFrame(direct.get(), trail);
        const double t2 = quorv::ThreadCpuMilliseconds();
        overlayMs += t1 - t0;
        directMs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["overlay_ms"] = overlayMs / n;
    state.counters["polyline_ms"] = directMs / n;
    state.counters["ratio"] = directMs > 0 ? overlayMs / directMs : 0;
}
BENCHMARK(BM_GestureOverlayRatio)->Unit(benchmark::kMillisecond);

}  // namespace
