// One 1280 x 800 frame of 500 mixed shapes on the software canvas, beside the same shapes pushed into ThorVG
// directly, so the canvas layer's overhead reads as the ratio of the two.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include <thorvg.h>

#include "bench/timed_calls.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/software_surface.h"
#include "lumo/platform/tvg_canvas.h"

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 800;
constexpr int kShapes = 500;

struct ShapeSpec {
    int kind;  // 0 rect, 1 round rect, 2 circle, 3 line, 4 triangle path
    float x, y, w, h;
    std::uint8_t r, g, b, a;
};

std::vector<ShapeSpec> makeShapes() {
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    std::vector<ShapeSpec> shapes;
    for (int i = 0; i < kShapes; ++i) {
        ShapeSpec s;
        s.kind = i % 5;
        s.x = float(next(kCanvasWidth - 100));
        s.y = float(next(kCanvasHeight - 100));
        s.w = float(10 + next(90));
        s.h = float(10 + next(90));
        s.r = std::uint8_t(next(256));
        s.g = std::uint8_t(next(256));
        s.b = std::uint8_t(next(256));
        s.a = std::uint8_t(128 + next(128));
        shapes.push_back(s);
    }
    return shapes;
}

void drawOnCanvas(lumo::Canvas& canvas, const std::vector<ShapeSpec>& shapes) {
    canvas.clear({1, 1, 1, 1});
    for (const ShapeSpec& s : shapes) {
        lumo::Paint paint;
        paint.color = {s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f};
        const lumo::Rect box{s.x, s.y, s.x + s.w, s.y + s.h};
        switch (s.kind) {
            case 0:
                canvas.drawRect(box, paint);
                break;
            case 1:
                canvas.drawRoundRect(box, 8, 8, paint);
                break;
            case 2:
                canvas.drawCircle(s.x + s.w / 2, s.y + s.w / 2, s.w / 2, paint);
                break;
            case 3:
                paint.strokeWidth = 3;
                canvas.drawLine(s.x, s.y, s.x + s.w, s.y + s.h, paint);
                break;
            default: {
                lumo::Path path;
                path.moveTo(s.x, s.y + s.h);
                path.lineTo(s.x + s.w / 2, s.y);
                path.lineTo(s.x + s.w, s.y + s.h);
                path.close();
                canvas.drawPath(path, paint);
            }
        }
    }
}

void BM_LumoSoftwareCanvasFrame(benchmark::State& state) {
    const auto shapes = makeShapes();
    auto surface = lumo::Surface::createOffscreen(kCanvasWidth, kCanvasHeight);
    lumo::Canvas& canvas = *surface->canvas();
    for (auto _ : state) {
        surface->beginFrame();
        canvas.beginFrame(kCanvasWidth, kCanvasHeight, 1.0f);
        drawOnCanvas(canvas, shapes);
        if (!surface->present())
            state.SkipWithError("present failed");
    }
}
BENCHMARK(BM_LumoSoftwareCanvasFrame)->Unit(benchmark::kMillisecond);

void drawDirect(tvg::SwCanvas* canvas, const std::vector<ShapeSpec>& shapes) {
    {
        canvas->clear(true);
        auto background = tvg::Shape::gen();
        background->appendRect(0, 0, kCanvasWidth, kCanvasHeight);
        background->fill(255, 255, 255, 255);
        canvas->push(std::move(background));
        for (const ShapeSpec& s : shapes) {
            auto shape = tvg::Shape::gen();
            switch (s.kind) {
                case 0:
                    shape->appendRect(s.x, s.y, s.w, s.h);
                    break;
                case 1:
                    shape->appendRect(s.x, s.y, s.w, s.h, 8, 8);
                    break;
                case 2:
                    shape->appendCircle(s.x + s.w / 2, s.y + s.w / 2, s.w / 2, s.w / 2);
                    break;
                case 3:
                    shape->moveTo(s.x, s.y);
                    shape->lineTo(s.x + s.w, s.y + s.h);
                    shape->stroke(3);
                    shape->stroke(s.r, s.g, s.b, s.a);
                    break;
                default:
                    shape->moveTo(s.x, s.y + s.h);
                    shape->lineTo(s.x + s.w / 2, s.y);
                    shape->lineTo(s.x + s.w, s.y + s.h);
                    shape->close();
            }
            if (s.kind != 3)
                shape->fill(s.r, s.g, s.b, s.a);
            canvas->push(std::move(shape));
        }
        canvas->update();
        canvas->draw();
        canvas->sync();
    }
}

void canvasFrame(lumo::Surface& surface, const std::vector<ShapeSpec>& shapes) {
    surface.beginFrame();
    surface.canvas()->beginFrame(kCanvasWidth, kCanvasHeight, 1.0f);
    drawOnCanvas(*surface.canvas(), shapes);
    surface.present();
}

void BM_ThorvgDirectFrame(benchmark::State& state) {
    const auto shapes = makeShapes();
    auto lease = lumo::detail::acquireRuntimeLease();
    std::vector<std::uint32_t> pixels(std::size_t(kCanvasWidth) * kCanvasHeight);
    auto canvas = tvg::SwCanvas::gen();
    canvas->target(pixels.data(), kCanvasWidth, kCanvasWidth, kCanvasHeight, tvg::SwCanvas::ARGB8888);
    for (auto _ : state)
        drawDirect(canvas.get(), shapes);
}
BENCHMARK(BM_ThorvgDirectFrame)->Unit(benchmark::kMillisecond);

// Both frames alternately in one loop, timed by this thread's CPU clock, so load on a shared machine hits
// both alike; the counters give each frame's time and the canvas-to-direct ratio.
void BM_CanvasOverheadRatio(benchmark::State& state) {
    const auto shapes = makeShapes();
    auto surface = lumo::Surface::createOffscreen(kCanvasWidth, kCanvasHeight);
    auto lease = lumo::detail::acquireRuntimeLease();
    std::vector<std::uint32_t> pixels(std::size_t(kCanvasWidth) * kCanvasHeight);
    auto direct = tvg::SwCanvas::gen();
    direct->target(pixels.data(), kCanvasWidth, kCanvasWidth, kCanvasHeight, tvg::SwCanvas::ARGB8888);
    double canvasMs = 0, directMs = 0;
    for (auto _ : state) {
        double t0 = quorv::ThreadCpuMilliseconds();
        canvasFrame(*surface, shapes);
        double t1 = quorv::ThreadCpuMilliseconds();
        drawDirect(direct.get(), shapes);
        double t2 = quorv::ThreadCpuMilliseconds();
        canvasMs += t1 - t0;
        directMs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["canvas_ms"] = canvasMs / n;
    state.counters["direct_ms"] = directMs / n;
    state.counters["ratio"] = directMs > 0 ? canvasMs / directMs : 0;
}
BENCHMARK(BM_CanvasOverheadRatio)->Unit(benchmark::kMillisecond);

}  // namespace
