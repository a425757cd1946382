// ds_grid region add and disk sum on a 256 x 256 grid against the same work
// as a plain nested loop over a vector of doubles.
#include <benchmark/benchmark.h>

#include <vector>

#include "Files/Code/ZubRValue.h"
#include "Files/Support/DS_Grid.h"

namespace {

constexpr int kSize = 256;

void BM_GridRegionAdd(benchmark::State& state) {
    CDS_Grid grid(kSize, kSize);
    const ZubRValue one(1);
    for (auto _ : state) grid.Region_Operation(GRID_OP_ADD, 0, 0, kSize - 1, kSize - 1, &one);
    benchmark::DoNotOptimize(grid.Cell(5, 5)->val);
}
BENCHMARK(BM_GridRegionAdd);

void BM_Loop_RegionAdd(benchmark::State& state) {
    std::vector<double> cells(kSize * kSize, 0.0);
    for (auto _ : state) {
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) cells[x + y * kSize] += 1.0;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Loop_RegionAdd);

void BM_GridDiskSum(benchmark::State& state) {
    CDS_Grid grid(kSize, kSize);
    const ZubRValue one(1);
    grid.Clear(&one);
    for (auto _ : state) {
        ZubRValue sum;
        grid.Get_Disk_Sum(&sum, kSize / 2, kSize / 2, kSize / 2);
        benchmark::DoNotOptimize(sum.val);
    }
}
BENCHMARK(BM_GridDiskSum);

void BM_Loop_DiskSum(benchmark::State& state) {
    std::vector<double> cells(kSize * kSize, 1.0);
    const double centre = kSize / 2;
    const double r2 = centre * centre;
    for (auto _ : state) {
        double sum = 0.0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                const double dx = x - centre;
                const double dy = y - centre;
                if (dx * dx + dy * dy <= r2) sum += cells[x + y * kSize];
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Loop_DiskSum);

}  // namespace

BENCHMARK_MAIN();
