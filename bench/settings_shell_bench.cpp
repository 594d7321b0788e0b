// A full build of the settings window's content on the gesture page (shell, navigation, title bar and
// the page with its controls) and its layout at the window's size, against building and laying out as
// many plain containers. Goal: under 30 ms a build.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "settings/pages/page_routes.h"
#include "tests/settings/framework/page_fixture.h"

namespace {

using quorv::settings::test::PageFixture;

std::size_t CountWidgets(const std::shared_ptr<lumo::Widget>& widget) {
    std::size_t count = 1;
    widget->forEachChild([&count](const std::shared_ptr<lumo::Widget>& child) { count += CountWidgets(child); });
    return count;
}

void BM_SettingsShellOnGesturePage(benchmark::State& state) {
    PageFixture f("/gesture");
    for (auto _ : state) {
        f.page.draft->listeners.clear();
        auto root = quorv::settings::BuildSettingsShell(f.page, "");
        root->layout(1240, 860);
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["widgets"] = static_cast<double>(CountWidgets(quorv::settings::BuildSettingsShell(f.page, "")));
}
BENCHMARK(BM_SettingsShellOnGesturePage)->Unit(benchmark::kMillisecond);

// The reference: as many plain containers in one column, built and laid out.
void BM_PlainContainersOfTheSameCount(benchmark::State& state) {
    PageFixture f("/gesture");
    const std::size_t count = CountWidgets(quorv::settings::BuildSettingsShell(f.page, ""));
    for (auto _ : state) {
        auto column = lumo::Column::create();
        for (std::size_t i = 1; i < count; ++i) {
            auto box = lumo::Container::create();
            box->setHeight(4);
            column->addChild(box);
        }
        column->layout(1240, 860);
        benchmark::DoNotOptimize(column.get());
    }
    state.counters["widgets"] = static_cast<double>(count);
}
BENCHMARK(BM_PlainContainersOfTheSameCount)->Unit(benchmark::kMillisecond);

}  // namespace
