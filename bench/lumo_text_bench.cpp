// Laying out and painting 200 text labels per frame, with the layout cache cold and warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/text_widget.h"

namespace {

std::vector<std::shared_ptr<lumo::Text>> makeLabels() {
    std::vector<std::shared_ptr<lumo::Text>> labels;
    for (int i = 0; i < 200; ++i) {
        auto label = lumo::Text::create("Label number " + std::to_string(i) + " with a few more words to wrap", 14,
                                        lumo::ColorSpec::fromRole(lumo::kRoleSurface));
        label->setFrame({label->frame().left, label->frame().top, 160, 40});
        labels.push_back(label);
    }
    return labels;
}

void frame(lumo::Canvas& canvas, std::vector<std::shared_ptr<lumo::Text>>& labels, bool cold) {
    for (auto& label : labels) {
        if (cold)
            label->setFontSize(label->fontSize() == 14 ? 14.5f : 14.0f);  // forces a new layout
        label->onPaint(&canvas);
    }
}

void runFrames(benchmark::State& state, bool cold) {
    auto surface = lumo::Surface::createOffscreen(400, 400);
    auto labels = makeLabels();
    for (auto _ : state) {
        if (cold)
            lumo::clearTextLayoutCache();
        surface->beginFrame();
        lumo::Canvas* canvas = surface->canvas();
        canvas->beginFrame(400, 400, 1.0f);
        frame(*canvas, labels, cold);
        surface->present();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

void BM_TextLabelsColdCache(benchmark::State& state) {
    runFrames(state, true);
}
void BM_TextLabelsWarmCache(benchmark::State& state) {
    runFrames(state, false);
}

BENCHMARK(BM_TextLabelsColdCache);
BENCHMARK(BM_TextLabelsWarmCache);

}  // namespace
