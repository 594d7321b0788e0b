#pragma once
// Runs a call once per benchmark iteration and, on the side, times single calls: the median and the
// 99.9th percentile in nanoseconds go to the benchmark's counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace quorv {

template <typename Call>
void RunTimedCalls(benchmark::State& state, Call&& call) {
    std::vector<double> samples;
    samples.reserve(1 << 20);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto result = call(i++);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
        }
    }
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["median_ns"] = samples[samples.size() / 2];
        state.counters["p999_ns"] = samples[std::min(samples.size() - 1, samples.size() * 999 / 1000)];
    }
}

}  // namespace quorv
