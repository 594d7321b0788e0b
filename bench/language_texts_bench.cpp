// The language editor with the built-in tables. A search keystroke recomputes the rows of the selected
// language (one walk of its three sections, a filter, a stable sort per section), against a bare walk that
// only collects the same texts. The page build with its lazily built text list, against building every
// line of the list at once.

#include <benchmark/benchmark.h>

#include <memory>

#include "lumo/core/multi_child_widget.h"
#include "settings/pages/language_page.h"
#include "settings/pages/language_texts.h"
#include "tests/settings/framework/page_fixture.h"

namespace {

using quorv::settings::test::PageFixture;

void LanguageBenchPage(PageFixture& f, const std::string& search) {
    f.WithLanguages();
    f.page.draft->languages = f.page.language;
    f.page.draft->texts["language_search"] = search;
}

void BM_LanguageRowsForASearch(benchmark::State& state) {
    PageFixture f("/language");
    LanguageBenchPage(f, state.range(0) == 0 ? "" : "theme");
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto result = quorv::settings::LanguageRows(f.page, 1);
        rows = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LanguageRowsForASearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void LanguageBenchWalk(const nlohmann::json& node, std::vector<const std::string*>& out) {
    if (node.is_object())
        for (const auto& member : node)
            LanguageBenchWalk(member, out);
    else if (node.is_string())
        out.push_back(node.get_ptr<const std::string*>());
}

// The reference: the texts of the same three sections collected, nothing else.
void BM_LanguageBareWalkReference(benchmark::State& state) {
    PageFixture f("/language");
    LanguageBenchPage(f, "");
    const nlohmann::json& table = f.page.draft->languages[1];
    for (auto _ : state) {
        std::vector<const std::string*> texts;
        for (const char* section : {"menu", "settings", "actions"})
            LanguageBenchWalk(table[section], texts);
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_LanguageBareWalkReference)->Unit(benchmark::kMicrosecond);

void BM_LanguagePageBuildAndLayout(benchmark::State& state) {
    PageFixture f("/language");
    LanguageBenchPage(f, "");
    for (auto _ : state) {
        auto column = f.Column();
        quorv::settings::BuildLanguage(f.page, column);
        column->layout(1100, 900);
        benchmark::DoNotOptimize(column.get());
    }
}
BENCHMARK(BM_LanguagePageBuildAndLayout)->Unit(benchmark::kMillisecond);

// The reference: every line of the text list built and laid out in one column.
void BM_LanguageEveryLineBuiltReference(benchmark::State& state) {
    PageFixture f("/language");
    LanguageBenchPage(f, "");
    const auto page = std::make_shared<quorv::settings::Page>(f.page);
    const auto rows = quorv::settings::LanguageRows(f.page, 1);
    for (auto _ : state) {
        auto column = f.Column();
        for (const auto& row : rows)
            column->addChild(quorv::settings::LanguageItem(page, 1, row));
        column->layout(800, 100000);
        benchmark::DoNotOptimize(column.get());
    }
    state.counters["lines"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_LanguageEveryLineBuiltReference)->Unit(benchmark::kMillisecond);

}  // namespace
