// Pooled MemoryManager::Alloc/Free against glibc malloc/free, for small
// sizes, on one thread and on four threads contending for the same pools.
// "Pair" frees each block at once; "Batch" keeps 64 blocks live, then frees
// them all, as a frame's worth of short-lived objects does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Platform/MemoryManager.h"

namespace {

constexpr int kBatch = 64;

struct Pooled {
    static void* Alloc(size_t size) { return MemoryManager::Alloc(size, "bench/memory", 1, false); }
    static void Free(void* p) { MemoryManager::Free(p, false); }
};

struct Glibc {
    static void* Alloc(size_t size) { return malloc(size); }
    static void Free(void* p) { free(p); }
};

template <class Allocator>
void BM_Pair(benchmark::State& state) {
    const auto size = size_t(state.range(0));
    for (auto _ : state) {
        void* p = Allocator::Alloc(size);
        benchmark::DoNotOptimize(p);
        Allocator::Free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Allocator>
void BM_Batch(benchmark::State& state) {
    const auto size = size_t(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks) {
            p = Allocator::Alloc(size);
            benchmark::DoNotOptimize(p);
        }
        for (void* p : blocks) Allocator::Free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

#define MEMORY_BENCHMARK(name)                                   \
    BENCHMARK(name)->Arg(8)->Arg(64)->Arg(512)->UseRealTime();   \
    BENCHMARK(name)->Arg(8)->Arg(64)->Arg(512)->Threads(4)->UseRealTime()

MEMORY_BENCHMARK(BM_Pair<Pooled>);
MEMORY_BENCHMARK(BM_Pair<Glibc>);
MEMORY_BENCHMARK(BM_Batch<Pooled>);
MEMORY_BENCHMARK(BM_Batch<Glibc>);

}  // namespace

int main(int argc, char** argv) {
    MemoryManager::Init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
