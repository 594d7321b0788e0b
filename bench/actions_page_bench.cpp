// The actions page with the 83 default actions (search, ten group cards, a draggable card with its delete
// button and script preview per action) built and laid out, against as many plain cards of one label
// each. Goal: under 30 ms a build.

#include <benchmark/benchmark.h>

#include <memory>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_widget.h"
#include "settings/pages/actions_page.h"
#include "tests/settings/framework/page_fixture.h"

namespace {

using quorv::settings::test::PageFixture;

// The default configuration with the English action titles.
void UseActionTitles(PageFixture& f) {
    f.page.language = nlohmann::json::array({quorv::settings::test::EnglishTable()});
}

void BM_ActionsPageWithDefaultActions(benchmark::State& state) {
    PageFixture f("/actions");
    UseActionTitles(f);
    for (auto _ : state) {
        auto column = f.Column();
        quorv::settings::BuildActions(f.page, column);
        column->layout(900, 10000);
        benchmark::DoNotOptimize(column.get());
    }
    state.counters["actions"] = static_cast<double>(f.Config()["actions"].size());
}
BENCHMARK(BM_ActionsPageWithDefaultActions)->Unit(benchmark::kMillisecond);

// The reference: one plain card (a padded container around the action's name) per action.
void BM_PlainCardsOfTheActionCount(benchmark::State& state) {
    PageFixture f("/actions");
    UseActionTitles(f);
    const auto& actions = f.Config()["actions"];
    for (auto _ : state) {
        auto column = f.Column();
        for (const auto& action : actions) {
            auto card = lumo::Container::create(f.page.Label(action["name"].get<std::string>(), 16));
            card->setPadding(12);
            column->addChild(card);
        }
        column->layout(900, 10000);
        benchmark::DoNotOptimize(column.get());
    }
    state.counters["actions"] = static_cast<double>(actions.size());
}
BENCHMARK(BM_PlainCardsOfTheActionCount)->Unit(benchmark::kMillisecond);

}  // namespace
