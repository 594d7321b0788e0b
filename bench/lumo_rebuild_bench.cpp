// Rebuild of a 1,000-widget tree in which one reactive value changed: a fresh widget tree is built from the
// value, reconciled against the element and render-object trees, laid out, and its paint state is diffed
// with the previous frame's to find the damaged area.
#include <benchmark/benchmark.h>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/pipeline_owner.h"
#include "lumo/core/reactive.h"

namespace {

std::shared_ptr<lumo::Widget> buildTree(int highlighted) {
    auto root = std::make_shared<lumo::Column>();
    int index = 0;
    for (int r = 0; r < 10; ++r) {
        auto row = std::make_shared<lumo::Row>();
        for (int c = 0; c < 10; ++c) {
            auto column = std::make_shared<lumo::Column>();
            column->setFlex(1);
            for (int l = 0; l < 9; ++l, ++index) {
                auto leaf = std::make_shared<lumo::Widget>();
                leaf->setHeight(8);
                leaf->setBackgroundColor(index == highlighted ? lumo::Color{1, 0, 0, 1} : lumo::Color{0, 0, 0, 0.1f});
                column->addChild(leaf);
            }
            row->addChild(column);
        }
        root->addChild(row);
    }
    return root;
}

void BM_RebuildAfterOneValueChanged(benchmark::State& state) {
    auto manager = std::make_shared<lumo::BatchUpdateManager>();
    auto value = lumo::RefImpl<int>::create(0, manager);
    lumo::PipelineOwner pipeline;
    pipeline.setRoot(buildTree(value.get()));
    pipeline.beginFrame(1280, 800);
    lumo::PaintStateMap previous = pipeline.renderObjectRoot->collectPaintState();
    const lumo::Rect window{0, 0, 1280, 800};
    for (auto _ : state) {
        value.set((value.impl->value + 1) % 900);
        manager->flush();
        pipeline.setRoot(buildTree(value.get()));
        pipeline.beginFrame(1280, 800);
        lumo::PaintStateMap current = pipeline.renderObjectRoot->collectPaintState();
        benchmark::DoNotOptimize(lumo::damageBetween(previous, current, window));
        previous = std::move(current);
    }
}
BENCHMARK(BM_RebuildAfterOneValueChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
