// The full load of a ~50 MB game data file (old-layout code converted in
// place, function chains patched through it) against a plain read() of the
// same file from disk with a zlib crc32 over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Run/Run_Wad.h"

namespace {

constexpr uint32_t VERSION = 14;
constexpr uint32_t ENTRIES = 48 * 1024;
constexpr uint32_t WORDS_PER_ENTRY = 256;  // 1 KB of code each
constexpr uint32_t FUNCTIONS = 1024;
constexpr uint32_t HEADER_PAYLOAD = 176;

void Put(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Set(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t BeginChunk(std::vector<uint8_t>& bytes, const char* tag) {
    uint32_t word;
    std::memcpy(&word, tag, sizeof word);
    Put(bytes, word);
    Put(bytes, 0);
    return bytes.size();
}

void EndChunk(std::vector<uint8_t>& bytes, size_t payload) {
    Set(bytes, payload - 4, static_cast<uint32_t>(bytes.size() - payload));
}

// Instructions alternate plain words and words with a 4-byte operand; each
// entry's operands are the places that refer to functions.
std::vector<size_t> WriteCode(std::vector<uint8_t>& bytes) {
    const size_t payload = BeginChunk(bytes, "CODE");
    Put(bytes, ENTRIES);
    const size_t table = bytes.size();
    bytes.resize(bytes.size() + 4 * ENTRIES);
    std::vector<size_t> operands;
    for (uint32_t e = 0; e < ENTRIES; ++e) {
        Set(bytes, table + 4 * e, static_cast<uint32_t>(bytes.size()));
        Put(bytes, 0);
        Put(bytes, 4 * WORDS_PER_ENTRY);
        for (uint32_t w = 0; w < WORDS_PER_ENTRY; w += 4) {
            Put(bytes, (e + w) % 32 << 24);
            Put(bytes, 1u << 30 | 9u << 24 | 2u << 16);
            operands.push_back(bytes.size());
            Put(bytes, 0);
            Put(bytes, 17u << 24);
        }
    }
    EndChunk(bytes, payload);
    return operands;
}

// Old-layout function entries, each chaining through every FUNCTIONS-th place.
void WriteFunctions(std::vector<uint8_t>& bytes, const std::vector<size_t>& places, uint32_t nameOffset) {
    const size_t payload = BeginChunk(bytes, "FUNC");
    for (uint32_t f = 0; f < FUNCTIONS; ++f) {
        uint32_t count = 0;
        for (size_t p = f; p < places.size(); p += FUNCTIONS, ++count)
            if (p + FUNCTIONS < places.size())
                Set(bytes, places[p], static_cast<uint32_t>(places[p + FUNCTIONS] - places[p]));
        Put(bytes, nameOffset);
        Put(bytes, count);
        Put(bytes, static_cast<uint32_t>(places[f]));
    }
    EndChunk(bytes, payload);
}

std::vector<uint8_t> MakeFile() {
    std::vector<uint8_t> bytes;
    BeginChunk(bytes, "FORM");
    const size_t header = BeginChunk(bytes, "GEN8");
    bytes.resize(header + HEADER_PAYLOAD);
    bytes[header + 1] = VERSION;
    EndChunk(bytes, header);
    const std::vector<size_t> places = WriteCode(bytes);
    const size_t strings = BeginChunk(bytes, "DAFL");
    const auto name = static_cast<uint32_t>(bytes.size());
    const char text[] = "bench_load_function";
    bytes.insert(bytes.end(), text, text + sizeof text);
    bytes.resize((bytes.size() + 3) / 4 * 4);
    EndChunk(bytes, strings);
    WriteFunctions(bytes, places, name);
    Set(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    return bytes;
}

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

const std::vector<uint8_t>& File() {
    static const std::vector<uint8_t> file = [] {
        Function_Add("bench_load_function", Nothing, 0, false);
        return MakeFile();
    }();
    return file;
}

const std::string& FileOnDisk() {
    static const std::string path = [] {
        std::string name = "/tmp/bench_load_game_" + std::to_string(getpid()) + ".ios";
        FILE* out = fopen(name.c_str(), "wb");
        fwrite(File().data(), 1, File().size(), out);
        fclose(out);
        return name;
    }();
    return path;
}

void BM_LoadGameData(benchmark::State& state) {
    std::vector<uint8_t> working(File().size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(working.data(), File().data(), working.size());
        state.ResumeTiming();
        if (!LoadGameData(working.data(), working.size())) state.SkipWithError("the file did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond);

void BM_ReadAndCrc32(benchmark::State& state) {
    std::vector<uint8_t> buffer(File().size());
    for (auto _ : state) {
        const int fd = open(FileOnDisk().c_str(), O_RDONLY);
        size_t got = 0;
        for (ssize_t n; got < buffer.size() && (n = read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
            got += static_cast<size_t>(n);
        close(fd);
        benchmark::DoNotOptimize(crc32(0, buffer.data(), static_cast<uInt>(got)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(BM_ReadAndCrc32)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(FileOnDisk().c_str());
    return 0;
}
