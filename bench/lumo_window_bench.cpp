// Frame time of the demo's boxes scene (800 x 600, software surface): a full frame, and the partial frame
// that follows one box changing colour. The render thread's idle cost is measured by the demo's end-to-end
// script (tests/e2e/lumo_demo_boxes.sh prints the process's CPU use while idle).

#include <benchmark/benchmark.h>

#include <memory>

#include "lumo/core/headless_window.h"
#include "lumo/demo/boxes_scene.cpp"  // the demo's scene, shared with lumo-demo.exe
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"

namespace {

struct BoxesFrame {
    std::unique_ptr<lumo::HeadlessWindow> window;
    std::unique_ptr<lumo::Surface> surface = lumo::Surface::createOffscreen(800, 600);
    lumo::demo::BoxesScene scene = lumo::demo::makeBoxesScene();
    lumo::FrameDamageState state;

    BoxesFrame() {
        lumo::WindowOptions options;
        window = std::make_unique<lumo::HeadlessWindow>(options);
        window->setRootWidget(scene.root);
        render();
    }
    lumo::FrameOutcome render() { return lumo::renderWindowFrame(*window, surface.get(), state, false, "Bench"); }
};

void BM_BoxesFullFrame(benchmark::State& st) {
    BoxesFrame f;
    for (auto _ : st) {
        f.window->requestRepaint({0, 0, 0, 0});
        f.state.invalidate();
        benchmark::DoNotOptimize(f.render());
    }
}
BENCHMARK(BM_BoxesFullFrame)->Unit(benchmark::kMillisecond);

void BM_BoxesOneBoxRecoloured(benchmark::State& st) {
    BoxesFrame f;
    const auto& colors = lumo::demo::boxColors();
    size_t step = 0;
    for (auto _ : st) {
        f.scene.boxes[5]->setBackgroundColor(colors[++step % colors.size()]);
        benchmark::DoNotOptimize(f.render());
    }
}
BENCHMARK(BM_BoxesOneBoxRecoloured)->Unit(benchmark::kMillisecond);

}  // namespace
