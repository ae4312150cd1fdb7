// A subject and its baseline timed in turn in every iteration, so that their ratio holds while the machine drifts.
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace benchkit {

inline double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reports the subject's time as the benchmark's (manual) time, the baseline's as baseline_ms and their ratio.
// `untimed` runs after both in each iteration (closing what the subject opened). Register with UseManualTime();
// Repetitions() then gives the median of the ratio too.
inline void paired(benchmark::State &state, const std::function<void()> &subject, const std::function<void()> &baseline,
                   const std::function<void()> &untimed = {})
{
    double subjecttotal = 0;
    double baselinetotal = 0;
    for (auto _ : state) {
        const double a = seconds(subject);
        const double b = seconds(baseline);
        if (untimed)
            untimed();
        state.SetIterationTime(a);
        subjecttotal += a;
        baselinetotal += b;
    }
    state.counters["subject_ms"] = benchmark::Counter(subjecttotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["baseline_ms"] = benchmark::Counter(baselinetotal * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselinetotal > 0 ? subjecttotal / baselinetotal : 0;
}

} // namespace benchkit
