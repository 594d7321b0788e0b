// What a mouse event pays to learn the hooks' settings: the typed values cached per published
// snapshot, beside the reference of the JSON lookups through the store for the same three values.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/resources/resource_manager.h"
#include "bench/quiet_log.h"
#include "input/hooks/hook_settings.h"

namespace {

// A store holding the shipped defaults (not written anywhere).
quorv::ConfigManager& Store() {
    static quorv::ConfigManager* config = [] {
        quorv_bench::SilenceLog();
        quorv::ResourceManager resources;
        resources.Load();
        const auto view = resources.Get("default_config.json");
        auto* store = new quorv::ConfigManager();
        store->Set("", nlohmann::json::parse(view ? std::string(view->text()) : std::string("{}")));
        return store;
    }();
    return *config;
}

// The reference: the lookups a mouse event made through the store.
void BM_StoreLookups(benchmark::State& state) {
    quorv::ConfigManager& config = Store();
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.GetBool("gesture", "enabled", true));
        benchmark::DoNotOptimize(config.GetInt("gesture", "start_distance", 10));
        benchmark::DoNotOptimize(config.GetBool("selection_toolbar", "enabled", false));
    }
}
BENCHMARK(BM_StoreLookups);

void BM_CachedSettings(benchmark::State& state) {
    quorv::ConfigManager& config = Store();
    quorv::HookSettingsCache cache;
    for (auto _ : state) {
        const quorv::HookSettings& settings = cache.Current(config);
        benchmark::DoNotOptimize(settings.gestureEnabled);
        benchmark::DoNotOptimize(settings.gestureStartDistance);
        benchmark::DoNotOptimize(settings.selectionToolbarEnabled);
    }
}
BENCHMARK(BM_CachedSettings);

}  // namespace
