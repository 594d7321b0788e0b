// The language list's load at start-up, against a bare parse of the same built-in list (about 379 KB).
// A data folder whose file holds the built-in bytes (every first start writes them) is read and parsed
// once and needs no completion; an edited file is parsed once and its completion from the built-in list
// is left until the message loop runs (LanguageMerge::Later); with LanguageMerge::Now the built-in list
// is parsed a second time and merged in.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "app/config/temp_folder.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "bench/quiet_log.h"

namespace {

using quorv::LanguageManager;
using quorv::LanguageMerge;
using quorv::testing::TempFolder;

// The program's resources, unpacked once for every benchmark here.
const quorv::ResourceManager& Resources() {
    static quorv::ResourceManager resources;
    resources.Load();  // only the first call unpacks
    return resources;
}

// A data folder with the built-in list, or with one text of its English table changed.
struct LanguageLoadBenchFolder {
    explicit LanguageLoadBenchFolder(bool edited) {
        LanguageManager first(Resources());
        first.Load(folder.path());
        if (edited) {
            nlohmann::json list = first.LanguageList();
            list[1]["settings"]["common"]["close"] = "Shut";
            TempFolder::WriteFile(folder / quorv::kLanguageFileName, list.dump(4));
        }
    }
    TempFolder folder;
};

void BM_LanguageLoad(benchmark::State& state) {
    quorv_bench::SilenceLog();
    const bool edited = state.range(0) != 0;
    const LanguageMerge merge = state.range(1) != 0 ? LanguageMerge::Now : LanguageMerge::Later;
    LanguageLoadBenchFolder data(edited);
    for (auto _ : state) {
        LanguageManager languages(Resources());
        languages.Load(data.folder.path(), merge);
        benchmark::DoNotOptimize(languages.ActiveTableSnapshot().get());
    }
}
// {file holds the built-in bytes = 0 / edited = 1} x {completion later = 0 / now = 1}
BENCHMARK(BM_LanguageLoad)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The reference: the built-in list parsed once from memory.
void BM_LanguageBareParseReference(benchmark::State& state) {
    const auto entry = Resources().Get(quorv::kBuiltinLanguageResource);
    for (auto _ : state) {
        nlohmann::json list = nlohmann::json::parse(entry->text());
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["bytes"] = static_cast<double>(entry->text().size());
}
BENCHMARK(BM_LanguageBareParseReference)->Unit(benchmark::kMillisecond);

}  // namespace
