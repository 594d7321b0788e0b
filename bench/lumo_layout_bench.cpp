// Layout of a 1,000-widget tree (rows of columns): from scratch, after one leaf change, and the same node
// tree built and laid out with Yoga directly, so the widget layer's overhead reads as a ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include <yoga/Yoga.h>

#include "lumo/core/multi_child_widget.h"

namespace {

constexpr int kRows = 10;
constexpr int kColumnsPerRow = 10;
constexpr int kLeavesPerColumn = 9;  // 1 + 10 + 100 + 900 = 1,011 widgets

struct WidgetTree {
    std::shared_ptr<lumo::Column> root;
    std::shared_ptr<lumo::Widget> someLeaf;
};

WidgetTree buildWidgetTree() {
    WidgetTree t;
    t.root = std::make_shared<lumo::Column>();
    for (int r = 0; r < kRows; ++r) {
        auto row = std::make_shared<lumo::Row>();
        row->setSpacing(4);
        for (int c = 0; c < kColumnsPerRow; ++c) {
            auto column = std::make_shared<lumo::Column>();
            column->setSpacing(2)->setFlex(1);
            for (int l = 0; l < kLeavesPerColumn; ++l) {
                auto leaf = std::make_shared<lumo::Widget>();
                leaf->setHeight(8)->setPadding(1);
                column->addChild(leaf);
                t.someLeaf = leaf;
            }
            row->addChild(column);
        }
        t.root->addChild(row);
    }
    return t;
}

void readBack(YGNodeRef node, float& sink) {
    sink +=
        YGNodeLayoutGetLeft(node) + YGNodeLayoutGetTop(node) + YGNodeLayoutGetWidth(node) + YGNodeLayoutGetHeight(node);
    const size_t n = YGNodeGetChildCount(node);
    for (size_t i = 0; i < n; ++i)
        readBack(YGNodeGetChild(node, i), sink);
}

YGNodeRef buildYogaTree(YGConfigRef config) {
    YGNodeRef root = YGNodeNewWithConfig(config);
    YGNodeStyleSetFlexDirection(root, YGFlexDirectionColumn);
    YGNodeStyleSetAlignItems(root, YGAlignStretch);
    for (int r = 0; r < kRows; ++r) {
        YGNodeRef row = YGNodeNewWithConfig(config);
        YGNodeStyleSetFlexShrink(row, 0);
        YGNodeStyleSetFlexDirection(row, YGFlexDirectionRow);
        YGNodeStyleSetAlignItems(row, YGAlignCenter);
        YGNodeStyleSetGap(row, YGGutterColumn, 4);
        for (int c = 0; c < kColumnsPerRow; ++c) {
            YGNodeRef column = YGNodeNewWithConfig(config);
            YGNodeStyleSetFlexDirection(column, YGFlexDirectionColumn);
            YGNodeStyleSetAlignItems(column, YGAlignStretch);
            YGNodeStyleSetGap(column, YGGutterRow, 2);
            YGNodeStyleSetFlexGrow(column, 1);
            YGNodeStyleSetFlexShrink(column, 1);
            for (int l = 0; l < kLeavesPerColumn; ++l) {
                YGNodeRef leaf = YGNodeNewWithConfig(config);
                YGNodeStyleSetFlexShrink(leaf, 0);
                YGNodeStyleSetHeight(leaf, 8);
                YGNodeStyleSetPadding(leaf, YGEdgeAll, 1);
                YGNodeInsertChild(column, leaf, YGNodeGetChildCount(column));
            }
            YGNodeInsertChild(row, column, YGNodeGetChildCount(row));
        }
        YGNodeInsertChild(root, row, YGNodeGetChildCount(root));
    }
    return root;
}

void BM_WidgetLayoutFromScratch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WidgetTree t = buildWidgetTree();
        state.ResumeTiming();
        t.root->layout(1280, 800);
        benchmark::DoNotOptimize(t.someLeaf->frame().width);
        state.PauseTiming();
        t = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WidgetLayoutFromScratch)->Unit(benchmark::kMicrosecond);

void BM_WidgetLayoutAfterLeafChange(benchmark::State& state) {
    WidgetTree t = buildWidgetTree();
    t.root->layout(1280, 800);
    float h = 8;
    for (auto _ : state) {
        h = h == 8 ? 9 : 8;
        t.someLeaf->setHeight(h);
        t.root->layout(1280, 800);
        benchmark::DoNotOptimize(t.someLeaf->frame().height);
    }
}
BENCHMARK(BM_WidgetLayoutAfterLeafChange)->Unit(benchmark::kMicrosecond);

void BM_YogaDirectFromScratch(benchmark::State& state) {
    // Configured as the toolkit configures its nodes: no snapping to pixels.
    YGConfigRef config = YGConfigNew();
    YGConfigSetPointScaleFactor(config, 0.0f);
    float sink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        YGNodeRef root = buildYogaTree(config);
        state.ResumeTiming();
        YGNodeCalculateLayout(root, 1280, 800, YGDirectionLTR);
        readBack(root, sink);
        state.PauseTiming();
        YGNodeFreeRecursive(root);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    YGConfigFree(config);
}
BENCHMARK(BM_YogaDirectFromScratch)->Unit(benchmark::kMicrosecond);

}  // namespace
