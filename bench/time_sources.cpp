// Ticking and checking 1000 time sources a frame, against a flat vector of
// plain timers doing the same counting.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Time.h"

namespace {

constexpr int kSources = 1000;
constexpr int64_t kFrameMicros = 16667;
int g_calls = 0;

void Noop(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ++g_calls;
    result.val = 0;
    result.kind = VALUE_REAL;
}

void BM_TimeSourceTree(benchmark::State& state) {
    FINALIZE_Code_Function();
    Function_Add("bench_noop", Noop, -1, false);
    int index = -1;
    Code_Function_Find("bench_noop", &index);
    RValue callback{};
    callback.val = index;
    callback.kind = VALUE_REAL;
    INITIALIZE_Time_Main();
    for (int i = 0; i < kSources; ++i) {
        TimeSourceConfig config;
        config.period = 0.05 + 0.001 * (i % 100);
        config.callback = &callback;
        config.repetitions = -1;
        TimeSource_Start(TimeSource_Create(1, config));
    }
    for (auto _ : state) {
        g_pGameTimeSource->Tick(kFrameMicros);
        g_pGameTimeSource->TickChildren();
        g_pGameTimeSource->CheckChildren();
    }
    benchmark::DoNotOptimize(g_calls);
    FINALIZE_Time_Main();
    FINALIZE_Code_Function();
}
BENCHMARK(BM_TimeSourceTree);

struct FlatTimer {
    int64_t elapsed;
    int64_t period;
    void (*callback)(RValue&, CInstance*, CInstance*, int, RValue*);
};

void BM_FlatTimerVector(benchmark::State& state) {
    std::vector<FlatTimer> timers;
    for (int i = 0; i < kSources; ++i)
        timers.push_back({0, static_cast<int64_t>((0.05 + 0.001 * (i % 100)) * 1000000.0), Noop});
    for (auto _ : state) {
        for (FlatTimer& timer : timers) timer.elapsed += kFrameMicros;
        for (FlatTimer& timer : timers) {
            if (timer.elapsed < timer.period) continue;
            timer.elapsed %= timer.period;
            RValue result{};
            timer.callback(result, nullptr, nullptr, 0, nullptr);
        }
    }
    benchmark::DoNotOptimize(g_calls);
}
BENCHMARK(BM_FlatTimerVector);

}  // namespace

BENCHMARK_MAIN();
