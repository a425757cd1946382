// Per-frame scratch text: NurseryAlloc with one reset per frame against
// malloc and free of each block.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_String.h"

namespace {

constexpr int kBlocksPerFrame = 256;

void BM_NurseryAlloc(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < kBlocksPerFrame; ++i) {
            void* block = NurseryAlloc(size);
            std::memset(block, 'x', size);
            benchmark::DoNotOptimize(block);
        }
        NurseryReset();
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerFrame);
}

void BM_Malloc(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    void* blocks[kBlocksPerFrame];
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = std::malloc(size);
            std::memset(block, 'x', size);
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks) std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerFrame);
}

}  // namespace

BENCHMARK(BM_NurseryAlloc)->Arg(16)->Arg(64)->Arg(512);
BENCHMARK(BM_Malloc)->Arg(16)->Arg(64)->Arg(512);

BENCHMARK_MAIN();
