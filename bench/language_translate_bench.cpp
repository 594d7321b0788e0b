// A text lookup in the active table of the built-in languages, for a key the table has (the reference)
// and for a key no table has (what the gesture overlay asks for a shape without a name of its own):
// the miss looks in the built-in table of the same language before the caller's text is used.

#include <benchmark/benchmark.h>

#include <string>

#include "app/config/temp_folder.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "bench/quiet_log.h"

namespace {

using quorv::LanguageManager;
using quorv::testing::TempFolder;

// A manager loaded with the program's resources, English active.
struct TranslateBenchLanguages {
    TranslateBenchLanguages() {
        quorv_bench::SilenceLog();
        resources.Load();
        languages.Load(folder.path());
        languages.ApplyLanguage(quorv::kFallbackLanguageCode);
    }
    TempFolder folder;
    quorv::ResourceManager resources;
    LanguageManager languages{resources};
};

void TranslateBenchLoop(benchmark::State& state, const std::string& key) {
    TranslateBenchLanguages bench;
    std::string text;
    for (auto _ : state) {
        text = bench.languages.Translate(key, "fallback");
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["found"] = text != "fallback" ? 1 : 0;
}

// The reference: a key the active table has.
void BM_TranslatePresentKeyReference(benchmark::State& state) {
    TranslateBenchLoop(state, "settings.common.close");
}
BENCHMARK(BM_TranslatePresentKeyReference)->Unit(benchmark::kMicrosecond);

void BM_TranslateMissingKey(benchmark::State& state) {
    TranslateBenchLoop(state, "gesture.circle");
}
BENCHMARK(BM_TranslateMissingKey)->Unit(benchmark::kMicrosecond);

}  // namespace
