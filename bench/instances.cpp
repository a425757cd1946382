// Instances against plain containers: a with-loop over an object type of
// 10k instances against iterating a std::vector of them, CInstance::Find
// over 50k ids against std::unordered_map, and creating and destroying
// instances (bullets) against a plain record in std::unordered_map.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Files/Code/VM_Exec.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kLoopInstances = 10000;
constexpr int kIds = 50000;
constexpr int kBurst = 1000;
constexpr int kFirstId = 100000;

CInstance* Spawn(int type, int id) {
    CInstance* instance = CInstance::Alloc(static_cast<float>(id & 1023), 0.0f, id, type, true);
    instance->SetID(id, true);
    instance->i_flags |= INSTANCE_CREATED;
    return instance;
}

// kLoopInstances instances of one type, made once.
struct Swarm {
    int type = Object_Add();
    std::vector<CInstance*> instances;

    Swarm() {
        for (int i = 0; i < kLoopInstances; ++i) instances.push_back(Spawn(type, kFirstId + i));
    }
};

Swarm& TheSwarm() {
    static Swarm swarm;
    return swarm;
}

void BM_WithLoopOverObject(benchmark::State& state) {
    const Swarm& swarm = TheSwarm();
    CInstance* caller = swarm.instances.front();
    for (auto _ : state) {
        CInstance* self = caller;
        CInstance* other = nullptr;
        SWithIterator it;
        float sum = 0.0f;
        if (ZubKez_NewWithIteratorEx(&it, &self, &other, swarm.type) > 0) {
            do sum += self->i_x;
            while (ZubKez_WithIteratorNext(&it, &self));
        }
        ZubKez_DeleteWithIterator(&it, &self, &other);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoopInstances);
}
BENCHMARK(BM_WithLoopOverObject);

void BM_VectorLoop(benchmark::State& state) {
    const Swarm& swarm = TheSwarm();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const CInstance* instance : swarm.instances) sum += instance->i_x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoopInstances);
}
BENCHMARK(BM_VectorLoop);

// kIds ids in the id map (the swarm's among them) and the same in a
// std::unordered_map, looked up in a shuffled order.
struct Ids {
    std::unordered_map<int, CInstance*> map;
    std::vector<int> order;

    Ids() {
        const Swarm& swarm = TheSwarm();
        for (int i = 0; i < kIds; ++i) {
            const int id = kFirstId + i;
            map[id] = i < kLoopInstances ? swarm.instances[static_cast<size_t>(i)] : Spawn(-1, id);
            order.push_back(id);
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(42));
    }
};

Ids& TheIds() {
    static Ids ids;
    return ids;
}

void BM_FindInIdMap(benchmark::State& state) {
    const Ids& ids = TheIds();
    for (auto _ : state)
        for (int id : ids.order) benchmark::DoNotOptimize(CInstance::Find(id));
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_FindInIdMap);

void BM_FindInUnorderedMap(benchmark::State& state) {
    const Ids& ids = TheIds();
    for (auto _ : state)
        for (int id : ids.order) benchmark::DoNotOptimize(ids.map.find(id)->second);
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_FindInUnorderedMap);

// A burst of bullets created, then destroyed oldest first.
void BM_CreateDestroyInstances(benchmark::State& state) {
    static const int type = Object_Add();
    std::vector<CInstance*> bullets(kBurst);
    int nextId = 1000000;
    for (auto _ : state) {
        for (CInstance*& bullet : bullets) bullet = Spawn(type, nextId++);
        for (CInstance* bullet : bullets) delete bullet;
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_CreateDestroyInstances);

// The baseline: a record of the same size made with new and kept in a
// std::unordered_map by id.
struct PlainRecord {
    char bytes[sizeof(CInstance)];
};

void BM_CreateDestroyPlainRecords(benchmark::State& state) {
    std::unordered_map<int, PlainRecord*> byId;
    std::vector<std::pair<int, PlainRecord*>> bullets(kBurst);
    int nextId = 1000000;
    for (auto _ : state) {
        for (auto& bullet : bullets) {
            bullet = {nextId, new PlainRecord{}};
            byId[nextId++] = bullet.second;
        }
        for (auto& bullet : bullets) {
            byId.erase(bullet.first);
            delete bullet.second;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_CreateDestroyPlainRecords);

}  // namespace

// The pools are on, as in the engine after start-up.
int main(int argc, char** argv) {
    MemoryManager::Init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
