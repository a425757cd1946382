// Checksums and the engine hash map against their standard counterparts:
// CalcCRC against zlib crc32, murmurhash against std::hash<std::string_view>,
// CHashMap against std::unordered_map for int and text keys.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Files/Base/CHashMap.h"
#include "Files/Support/Support_Hash.h"

namespace {

constexpr int kKeys = 4096;

std::vector<char> RandomBytes(size_t count)
{
    std::mt19937 random(7);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Variable-like names of 4 to 20 characters.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::mt19937 random(11);
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i) {
            std::string name = "v" + std::to_string(i) + "_";
            const size_t length = 4 + random() % 17;
            while (name.size() < length)
                name += static_cast<char>('a' + random() % 26);
            out.push_back(name);
        }
        return out;
    }();
    return names;
}

// The same texts at other addresses, so text lookups compare contents.
const std::vector<std::string>& NameCopies()
{
    static const std::vector<std::string> copies(Names().begin(), Names().end());
    return copies;
}

const std::vector<int>& IntKeys()
{
    static const std::vector<int> keys = [] {
        std::mt19937 random(5);
        std::vector<int> out;
        for (int i = 0; i < kKeys; ++i)
            out.push_back(static_cast<int>(random()));
        return out;
    }();
    return keys;
}

void BM_CalcCRC(benchmark::State& state)
{
    const std::vector<char> data = RandomBytes(static_cast<size_t>(state.range(0)));
    InitFastCRC();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCRC(data.data(), static_cast<int>(data.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalcCRC)->Arg(16)->Arg(4096);

void BM_ZlibCrc32(benchmark::State& state)
{
    const std::vector<char> data = RandomBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZlibCrc32)->Arg(16)->Arg(4096);

void BM_Murmurhash(benchmark::State& state)
{
    const auto& names = Names();
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(murmurhash(name.data(), static_cast<uint32_t>(name.size()), 0));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Murmurhash);

void BM_StdHashStringView(benchmark::State& state)
{
    const auto& names = Names();
    const std::hash<std::string_view> hash;
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(hash(std::string_view(name)));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdHashStringView);

void BM_CHashMapIntInsert(benchmark::State& state)
{
    for (auto _ : state) {
        CHashMap<int, int, 3> map;
        for (int key : IntKeys())
            map.Insert(key, key);
        benchmark::DoNotOptimize(map.m_elements);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_CHashMapIntInsert);

void BM_UnorderedMapIntInsert(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_map<int, int> map;
        for (int key : IntKeys())
            map[key] = key;
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapIntInsert);

void BM_CHashMapIntFind(benchmark::State& state)
{
    CHashMap<int, int, 3> map;
    for (int key : IntKeys())
        map.Insert(key, key);
    for (auto _ : state) {
        for (int key : IntKeys())
            benchmark::DoNotOptimize(map.FindCheckKey(key));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_CHashMapIntFind);

void BM_UnorderedMapIntFind(benchmark::State& state)
{
    std::unordered_map<int, int> map;
    for (int key : IntKeys())
        map[key] = key;
    for (auto _ : state) {
        for (int key : IntKeys())
            benchmark::DoNotOptimize(map.find(key));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapIntFind);

void BM_CHashMapTextInsert(benchmark::State& state)
{
    for (auto _ : state) {
        CHashMap<const char*, int, 3> map;
        int value = 0;
        for (const std::string& name : Names())
            map.Insert(name.c_str(), value++);
        benchmark::DoNotOptimize(map.m_elements);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_CHashMapTextInsert);

void BM_UnorderedMapTextInsert(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_map<std::string_view, int> map;
        int value = 0;
        for (const std::string& name : Names())
            map[name] = value++;
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapTextInsert);

// Lookup by a copy of the text: hash plus content comparison.
void BM_CHashMapTextFindCheckKey(benchmark::State& state)
{
    CHashMap<const char*, int, 3> map;
    int value = 0;
    for (const std::string& name : Names())
        map.Insert(name.c_str(), value++);
    for (auto _ : state) {
        for (const std::string& name : NameCopies())
            benchmark::DoNotOptimize(map.FindCheckKey(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_CHashMapTextFindCheckKey);

// Lookup on the hash alone, as the built-in variable table does.
void BM_CHashMapTextFind(benchmark::State& state)
{
    CHashMap<const char*, int, 3> map;
    int value = 0;
    for (const std::string& name : Names())
        map.Insert(name.c_str(), value++);
    for (auto _ : state) {
        for (const std::string& name : NameCopies())
            benchmark::DoNotOptimize(map.Find(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_CHashMapTextFind);

void BM_UnorderedMapTextFind(benchmark::State& state)
{
    std::unordered_map<std::string_view, int> map;
    int value = 0;
    for (const std::string& name : Names())
        map[name] = value++;
    for (auto _ : state) {
        for (const std::string& name : NameCopies())
            benchmark::DoNotOptimize(map.find(std::string_view(name.c_str())));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapTextFind);

}  // namespace

BENCHMARK_MAIN();
