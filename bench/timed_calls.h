#pragma once
// Runs a call once per benchmark iteration and, on the side, times single calls: the median and the
// 99.9th percentile in nanoseconds go to the benchmark's counters. Also the calling thread's CPU clock, for
// benchmarks that time several frames in turn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <vector>

namespace quorv {

// Milliseconds of CPU time the calling thread has used.
inline double ThreadCpuMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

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
