// Chunk walk over a 100 MB game data file, scanning every payload, against a
// plain memchr pass over the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Files/Room/Wad.h"
#include "IosWriter.h"

namespace {

constexpr uint32_t FILE_BYTES = 100u << 20;

// Passed-over chunks of chunkBytes each, filling about 100 MB.
const std::vector<uint8_t>& GameFile(uint32_t chunkBytes) {
    static std::vector<uint8_t> file;
    static uint32_t madeFor = 0;
    if (madeFor != chunkBytes) {
        iosbuild::IosWriter writer;
        for (uint32_t written = 0; written < FILE_BYTES; written += chunkBytes + 8) {
            writer.BeginChunk("DAFL");
            writer.Zeros(chunkBytes);
            writer.EndChunk();
        }
        file = writer.Finish();
        madeFor = chunkBytes;
    }
    return file;
}

void BM_ChunkWalk(benchmark::State& state) {
    const auto& file = GameFile(static_cast<uint32_t>(state.range(0)));
    const WadView view{file.data(), file.size()};
    for (auto _ : state) {
        uint64_t offset = 0;
        WadChunk chunk;
        size_t found = 0;
        while (Wad_NextChunk(view, offset, chunk) == WadStep::Chunk)
            found += std::memchr(chunk.payload, 1, chunk.length) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ChunkWalk)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ChunkHeadersOnly(benchmark::State& state) {
    const auto& file = GameFile(static_cast<uint32_t>(state.range(0)));
    const WadView view{file.data(), file.size()};
    for (auto _ : state) {
        uint64_t offset = 0;
        WadChunk chunk;
        size_t chunks = 0;
        while (Wad_NextChunk(view, offset, chunk) == WadStep::Chunk) ++chunks;
        benchmark::DoNotOptimize(chunks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ChunkHeadersOnly)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_MemchrBaseline(benchmark::State& state) {
    const auto& file = GameFile(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(file.data() + 8, 1, file.size() - 8));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemchrBaseline)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_MemcpyBaseline(benchmark::State& state) {
    const auto& file = GameFile(static_cast<uint32_t>(state.range(0)));
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
