// Unpaced frames (timing method 2) of an empty room, against a loop that only
// ticks the time sources the way a frame does.
#include <benchmark/benchmark.h>

#include "Files/Function/Function_Time.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Timing.h"

namespace {

void BM_MainLoopProcess(benchmark::State& state) {
    INITIALIZE_Time_Main();
    g_FrameTimingMethod = 2;
    g_GameTimer.m_fixedStep = false;
    New_Room = ROOM_NO_CHANGE;
    Run_Running = true;
    MainLoop_Init();
    for (auto _ : state) benchmark::DoNotOptimize(MainLoop_Process());
    state.SetItemsProcessed(state.iterations());
    Run_Running = false;
    FINALIZE_Time_Main();
}
BENCHMARK(BM_MainLoopProcess);

void BM_TimeSourceTickOnly(benchmark::State& state) {
    INITIALIZE_Time_Main();
    int64_t last = Timing_Time();
    for (auto _ : state) {
        const int64_t now = Timing_Time();
        g_pGlobalTimeSource->Tick(now - last);
        g_pSDTimeSourceParent->Tick(now - last);
        last = now;
        HandleTimeSources();
    }
    state.SetItemsProcessed(state.iterations());
    FINALIZE_Time_Main();
}
BENCHMARK(BM_TimeSourceTickOnly);

}  // namespace

BENCHMARK_MAIN();
