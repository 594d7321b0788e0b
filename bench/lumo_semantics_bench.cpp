// One frame's accessibility work for a window of 1,000 widgets: the tree is built from the widgets and
// compared with the previous frame's, as the event raiser does after every frame. The reference walks
// the same widgets and copies each one's record, the least any tree build has to do.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/semantics_tree.h"
#include "lumo/core/widget_test_api.h"

namespace {

// 10 rows of 10 columns of 8 labelled leaves: 1 + 10 + 100 + 800 = 911 widgets, plus 89 more leaves.
std::shared_ptr<lumo::Widget> buildWindow() {
    auto root = std::make_shared<lumo::Column>();
    root->setFrame({root->frame().left, root->frame().top, 1280, 800});
    int leaves = 0;
    for (int r = 0; r < 10; ++r) {
        auto row = std::make_shared<lumo::Row>();
        row->setFrame({row->frame().left, r * 80.0f, 1280, 80});
        for (int c = 0; c < 10; ++c) {
            auto column = std::make_shared<lumo::Column>();
            column->setFrame({c * 128.0f, column->frame().top, 128, 80});
            const int count = (r * 10 + c) < 89 ? 9 : 8;
            for (int l = 0; l < count; ++l, ++leaves) {
                auto leaf = std::make_shared<lumo::Widget>();
                leaf->setFrame({leaf->frame().left, l * 8.0f, 128, 8});
                lumo::WidgetTestApi(*leaf).semanticsRecord().role = lumo::kSemanticButton;
                lumo::WidgetTestApi(*leaf).semanticsRecord().label = "Item " + std::to_string(leaves);
                lumo::WidgetTestApi(*leaf).semanticsRecord().actions =
                    static_cast<uint32_t>(lumo::SemanticAction::Invoke);
                column->addChild(leaf);
            }
            row->addChild(column);
        }
        root->addChild(row);
    }
    return root;
}

void BM_SemanticsTreeBuildAndDiff(benchmark::State& state) {
    auto root = buildWindow();
    lumo::SemanticsTree previous;
    previous.rebuild(root.get());
    for (auto _ : state) {
        lumo::SemanticsTree current;
        current.rebuild(root.get());
        benchmark::DoNotOptimize(lumo::diffSemanticsTrees(previous.nodesById, current.nodesById));
        previous = std::move(current);
    }
    state.counters["nodes"] = static_cast<double>(previous.nodesById.size());
}
BENCHMARK(BM_SemanticsTreeBuildAndDiff)->Unit(benchmark::kMicrosecond);

void walkCopying(lumo::Widget* w, std::vector<lumo::Semantics>& out) {
    out.push_back(w->semantics());
    w->forEachChild([&](const std::shared_ptr<lumo::Widget>& c) { walkCopying(c.get(), out); });
}

void BM_ReferenceWalkCopyingRecords(benchmark::State& state) {
    auto root = buildWindow();
    for (auto _ : state) {
        std::vector<lumo::Semantics> records;
        walkCopying(root.get(), records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ReferenceWalkCopyingRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
