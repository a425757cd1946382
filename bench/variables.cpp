// Variable reads by target against a direct member read of self: a member
// of an instance named by its id (1000 instances in the id map), of a
// struct value and of the global object. Every benchmark reads kLoop times
// per iteration, so times compare directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/Instance_Class.h"

namespace {

constexpr int kLoop = 1000;
constexpr int kInstances = 1000;
constexpr int kFirstId = 100000;
constexpr int kReadId = kFirstId + 517;

struct World {
    std::vector<std::unique_ptr<CInstance>> instances;
    ZubObjectBase* object = nullptr;
    int hp = -1;

    World() {
        hp = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "hp");
        ZubRValue value = 3.0;
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(std::make_unique<CInstance>(kFirstId + i));
            Fill(instances.back().get(), &value);
        }
        object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
        Fill(object, &value);
        Fill(Code_Variable_CreateGlobal(0), &value);
    }

    // A few members so that reads probe a real table.
    static void Fill(ZubObjectBase* target, RValue* value) {
        for (const char* name : {"a", "b", "c", "d", "e", "hp", "mp"}) {
            const int slot = Code_Variable_FindAlloc_Slot_From_Name(nullptr, name);
            Variable_SetValue_Direct(target, slot, ARRAY_INDEX_NO_INDEX, value);
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_DirectMemberRead(benchmark::State& state) {
    World& world = TheWorld();
    CInstance* self = world.instances[kReadId - kFirstId].get();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kLoop; ++i) {
            benchmark::DoNotOptimize(self);
            sum += self->GetZubVarRef(world.hp).val;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

template <typename Target>
void ReadLoop(benchmark::State& state, const Target& target) {
    const int hp = TheWorld().hp;
    ZubRValue out;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kLoop; ++i) {
            ZubKez_Variable_GetValue(target, hp, ARRAY_INDEX_NO_INDEX, &out);
            sum += out.val;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void BM_GetValueByInstanceId(benchmark::State& state) { ReadLoop(state, kReadId); }

void BM_GetValueByStructValue(benchmark::State& state) {
    ZubRValue target;
    target.pObj = TheWorld().object;
    target.kind = VALUE_OBJECT;
    ReadLoop(state, static_cast<const RValue&>(target));
}

void BM_GetValueGlobal(benchmark::State& state) { ReadLoop(state, static_cast<int>(TARGET_GLOBAL)); }

BENCHMARK(BM_DirectMemberRead);
BENCHMARK(BM_GetValueByInstanceId);
BENCHMARK(BM_GetValueByStructValue);
BENCHMARK(BM_GetValueGlobal);

}  // namespace

BENCHMARK_MAIN();
