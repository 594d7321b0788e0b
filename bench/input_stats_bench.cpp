// The hook-side cost of recording a cursor move (one posted task) and the cost of a full snapshot.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "input/stats/input_stats_service.h"

namespace {

std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() / "quorv-stats-bench";
}

void BM_RecordMouseMove(benchmark::State& state) {
    quorv::InputStatsService service({quorv::SystemClock().get(), &BenchFolder, nullptr});
    service.Start();
    std::int32_t x = 0;
    for (auto _ : state) {
        service.RecordMouseMove({x++ & 1023, 0});
    }
    service.Stop();
    std::filesystem::remove_all(BenchFolder());
}
BENCHMARK(BM_RecordMouseMove);

void BM_BuildSnapshot(benchmark::State& state) {
    quorv::InputStatsState store;
    store.loaded = true;
    store.EnsureToday();
    for (int i = 0; i < 80; ++i)
        store.document["days"][quorv::TodayKey()]["keys"]["K" + std::to_string(i)] = i;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.BuildSnapshot());
    }
}
BENCHMARK(BM_BuildSnapshot);

}  // namespace
