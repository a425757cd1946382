// 10,000 instances put on depth-named dynamic layers and taken off again
// each frame, and element lookup by id, against std::unordered_map<int,
// Element*> insert/erase/find over the same ids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"

namespace {

constexpr int kCount = 10000;
constexpr int kDepths = 16;

std::vector<std::unique_ptr<CInstance>> MakeInstances() {
    std::vector<std::unique_ptr<CInstance>> instances;
    for (int i = 0; i < kCount; ++i) {
        instances.push_back(std::make_unique<CInstance>(1000000 + i));
        instances.back()->i_depth = static_cast<float>((i % kDepths) * 10);
    }
    return instances;
}

std::vector<int> ShuffledIndices() {
    std::vector<int> order(kCount);
    for (int i = 0; i < kCount; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    return order;
}

void BM_LayersAddRemoveInstances(benchmark::State& state) {
    CLayerManager::Init();
    CRoom room;
    auto instances = MakeInstances();
    for (auto _ : state) {
        for (auto& instance : instances) CLayerManager::AddInstance(&room, instance.get());
        for (auto& instance : instances) CLayerManager::RemoveInstance(&room, instance.get());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LayersAddRemoveInstances);

void BM_MapInsertErase(benchmark::State& state) {
    std::vector<CLayerInstanceElement> elements(kCount);
    std::unordered_map<int, CLayerElementBase*> map;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) map.emplace(1000000 + i, &elements[i]);
        for (int i = 0; i < kCount; ++i) map.erase(1000000 + i);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MapInsertErase);

void BM_LayersElementFromID(benchmark::State& state) {
    CLayerManager::Init();
    CRoom room;
    auto instances = MakeInstances();
    for (auto& instance : instances) CLayerManager::AddInstance(&room, instance.get());
    std::vector<int> ids;
    for (auto& instance : instances)
        ids.push_back(CLayerManager::GetLayerIDForInstance(&room, instance->i_id) >= 0
                          ? (*room.m_LayerInstanceElementLookup.Find(instance->i_id))->m_id
                          : -1);
    const std::vector<int> order = ShuffledIndices();
    for (auto _ : state)
        for (int i : order) benchmark::DoNotOptimize(CLayerManager::GetElementFromID(&room, ids[i]));
    state.SetItemsProcessed(state.iterations() * kCount);
    for (auto& instance : instances) CLayerManager::RemoveInstance(&room, instance.get());
}
BENCHMARK(BM_LayersElementFromID);

void BM_MapFind(benchmark::State& state) {
    std::vector<CLayerInstanceElement> elements(kCount);
    std::unordered_map<int, CLayerElementBase*> map;
    for (int i = 0; i < kCount; ++i) map.emplace(i, &elements[i]);
    const std::vector<int> order = ShuffledIndices();
    for (auto _ : state)
        for (int i : order) benchmark::DoNotOptimize(map.find(i));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MapFind);

}  // namespace
BENCHMARK_MAIN();
