// What pacing an idle 60 FPS frame costs the processor: a frame waited out by
// WaitForVBlank and by the main loop's precise sleep, against a loop that
// sleeps to each frame's deadline with clock_nanosleep (the least any
// sleeping pacer can cost). The counter "core" is processor time over wall
// time: 0.05 is 5% of one core.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>

#include "Files/Run/Run_Main.h"
#include "Platform/Platform_View.h"
#include "Platform/Timing.h"

namespace {

constexpr int64_t kFrameNanos = 16666667;

int64_t Nanos(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Runs the frames and reports the share of a core they kept busy.
template <typename Frame>
void PacedFrames(benchmark::State& state, Frame frame) {
    const int64_t cpuStart = Nanos(CLOCK_THREAD_CPUTIME_ID);
    const int64_t wallStart = Nanos(CLOCK_MONOTONIC);
    for (auto _ : state) frame();
    const double wall = double(Nanos(CLOCK_MONOTONIC) - wallStart);
    state.counters["core"] = wall > 0.0 ? double(Nanos(CLOCK_THREAD_CPUTIME_ID) - cpuStart) / wall : 0.0;
}

void BM_WaitForVBlank60(benchmark::State& state) {
    g_DisplayRefresh = 60.0f;
    SetupDisplayLink();
    WaitForVBlank(1);
    PacedFrames(state, [] { WaitForVBlank(1); });
}
BENCHMARK(BM_WaitForVBlank60)->Iterations(120)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PreciseSleep60(benchmark::State& state) {
    PacedFrames(state, [] { Timing_Sleep(kFrameNanos / 1000, true); });
}
BENCHMARK(BM_PreciseSleep60)->Iterations(120)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NanosleepDeadline60(benchmark::State& state) {
    int64_t deadline = Nanos(CLOCK_MONOTONIC);
    PacedFrames(state, [&deadline] {
        deadline += kFrameNanos;
        const timespec at{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    });
}
BENCHMARK(BM_NanosleepDeadline60)->Iterations(120)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
