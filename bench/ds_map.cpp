// ds_map against std::unordered_map: filling a map and finding every key,
// with string keys and number keys, at 100, 1k and 10k entries. A ds_map
// keeps the bucket count it was made with (256 by default), so large maps
// walk long chains by design.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Data_Structures_Map.h"
#include "Files/Support/DS_Map.h"

namespace {

// Key names of 6 to 20 characters.
std::vector<std::string> Names(int count) {
    std::mt19937 random(11);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = "key" + std::to_string(i) + "_";
        const size_t length = 6 + random() % 15;
        while (name.size() < length) name += static_cast<char>('a' + random() % 26);
        names.push_back(name);
    }
    return names;
}

std::vector<double> Numbers(int count) {
    std::mt19937 random(5);
    std::vector<double> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(static_cast<double>(random() % 1000000) + i * 1e6);
    return numbers;
}

// The same keys as script values (separate string records, so lookups
// compare texts).
std::vector<ZubRValue> StringValues(const std::vector<std::string>& names) {
    std::vector<ZubRValue> values(names.size());
    for (size_t i = 0; i < names.size(); ++i) ZubCreateString(&values[i], names[i].c_str());
    return values;
}

std::vector<ZubRValue> NumberValues(const std::vector<double>& numbers) {
    return std::vector<ZubRValue>(numbers.begin(), numbers.end());
}

void FillMap(CDS_Map& map, const std::vector<ZubRValue>& keys) {
    const ZubRValue value(1.0);
    for (const ZubRValue& key : keys) map.Add(&key, &value);
}

// ---------------------------------------------------------------- add

void BM_DsMapAddString(benchmark::State& state) {
    const std::vector<ZubRValue> keys = StringValues(Names(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        CDS_Map map;
        FillMap(map, keys);
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapAddString(benchmark::State& state) {
    const std::vector<std::string> keys = Names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, double> map;
        for (const std::string& key : keys) map.emplace(key, 1.0);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DsMapAddNumber(benchmark::State& state) {
    const std::vector<ZubRValue> keys = NumberValues(Numbers(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        CDS_Map map;
        FillMap(map, keys);
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapAddNumber(benchmark::State& state) {
    const std::vector<double> keys = Numbers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<double, double> map;
        for (double key : keys) map.emplace(key, 1.0);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------- find

void FindAll(benchmark::State& state, const std::vector<ZubRValue>& keys, const std::vector<ZubRValue>& probes) {
    CDS_Map map;
    FillMap(map, keys);
    for (auto _ : state)
        for (const ZubRValue& key : probes) benchmark::DoNotOptimize(map.Find(&key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DsMapFindString(benchmark::State& state) {
    const std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
    FindAll(state, StringValues(names), StringValues(names));
}

void BM_StdMapFindString(benchmark::State& state) {
    const std::vector<std::string> keys = Names(static_cast<int>(state.range(0)));
    std::unordered_map<std::string, double> map;
    for (const std::string& key : keys) map.emplace(key, 1.0);
    const std::vector<std::string> probes = keys;
    for (auto _ : state)
        for (const std::string& key : probes) benchmark::DoNotOptimize(map.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DsMapFindNumber(benchmark::State& state) {
    const std::vector<double> numbers = Numbers(static_cast<int>(state.range(0)));
    FindAll(state, NumberValues(numbers), NumberValues(numbers));
}

void BM_StdMapFindNumber(benchmark::State& state) {
    const std::vector<double> keys = Numbers(static_cast<int>(state.range(0)));
    std::unordered_map<double, double> map;
    for (double key : keys) map.emplace(key, 1.0);
    for (auto _ : state)
        for (double key : keys) benchmark::DoNotOptimize(map.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ds_map_find_value as scripts call it: argument checks, the mutex and the
// copy of the result.
void BM_DsMapFindValueBuiltin(benchmark::State& state) {
    const std::vector<ZubRValue> keys = StringValues(Names(static_cast<int>(state.range(0))));
    ZubRValue handle;
    F_DsMapCreate(handle, nullptr, nullptr, 0, nullptr);
    FillMap(*themaps.GetAs<CDS_Map>(handle.v32), keys);
    ZubRValue args[2] = {handle, ZubRValue()};
    ZubRValue result;
    for (auto _ : state) {
        for (const ZubRValue& key : keys) {
            args[1] = key;
            F_DsMapFindValue(result, nullptr, nullptr, 2, args);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    F_DsMapDestroy(result, nullptr, nullptr, 1, args);
}

}  // namespace

BENCHMARK(BM_DsMapAddString)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdMapAddString)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsMapAddNumber)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdMapAddNumber)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsMapFindString)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdMapFindString)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsMapFindNumber)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdMapFindNumber)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsMapFindValueBuiltin)->Arg(100)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
