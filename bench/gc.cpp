// The collector: the pause of a routine step against its 100 µs budget, and
// a full pass over a binary tree of 100k structs against Lua 5.4's collector
// (incremental and generational) on the same tree of tables.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <algorithm>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_GC.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/Timing.h"

namespace {

constexpr int kTreeSize = 100000;
constexpr int kGarbagePerStep = 1000;

RValue ObjectValue(ZubObjectBase* object) {
    RValue v{};
    v.pObj = object;
    v.kind = VALUE_OBJECT;
    return v;
}

ZubObjectBase* NewStruct() { return ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE); }

// The global object and the always-live container, as the loader makes them.
void StartCollector() {
    static bool started = false;
    if (started) return;
    started = true;
    Timing_Init();
    g_NewObjGCgen = 4;
    g_pGlobal = NewStruct();
    g_pGCObjectContainer = new GCObjectContainer();
    g_GCGens[4].AddContainerRoot(g_pGlobal);
    g_pGlobal->Add("always_live", static_cast<ZubObjectBase*>(g_pGCObjectContainer), 0);
    g_NewObjGCgen = 0;
    StartGCThread();
}

// A binary tree of structs {value, left, right} stored in the global member.
void BuildTree(const char* member, int size) {
    const int value = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "value");
    const int left = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "left");
    const int right = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "right");
    std::vector<ZubObjectBase*> nodes(static_cast<size_t>(size));
    for (int i = size - 1; i >= 0; --i) {
        ZubObjectBase* node = NewStruct();
        node->Add(value, static_cast<double>(i), 7);
        if (2 * i + 1 < size) node->Add(left, nodes[static_cast<size_t>(2 * i + 1)], 7);
        if (2 * i + 2 < size) node->Add(right, nodes[static_cast<size_t>(2 * i + 2)], 7);
        nodes[static_cast<size_t>(i)] = node;
    }
    g_pGlobal->Add(member, ObjectValue(nodes[0]), 7);
}

void DropTree(const char* member) {
    RValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    g_pGlobal->Add(member, undefined, 7);
    DoFullGC();
}

// The barrier on every counted copy of an object into a struct member, for
// a store that adds no root (both in generation 0), against a plain copy.
void BM_WriteBarrier_Store(benchmark::State& state) {
    StartCollector();
    ZubObjectBase* container = NewStruct();
    ZubObjectBase* child = NewStruct();
    const RValue value = ObjectValue(child);
    RValue* member = container->InternalGetZubVar(Code_Variable_FindAlloc_Slot_From_Name(nullptr, "member"));
    PushContextStack(container);
    for (auto _ : state) {
        COPY_RValue(member, &value);
        benchmark::DoNotOptimize(member);
    }
    PopContextStack(1);
}
BENCHMARK(BM_WriteBarrier_Store);

void BM_WriteBarrier_PlainCopy(benchmark::State& state) {
    StartCollector();
    const RValue value = ObjectValue(NewStruct());
    RValue member{};
    for (auto _ : state) {
        member = value;
        benchmark::DoNotOptimize(member);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteBarrier_PlainCopy);

void BM_RoutineStep(benchmark::State& state) {
    StartCollector();
    BuildTree("tree", kTreeSize);
    DoFullGC();
    int64_t worst = 0;
    int64_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kGarbagePerStep; ++i) NewStruct();
        state.ResumeTiming();
        const int64_t start = Timing_Time();
        DoGenerationalGC(-1);
        const int64_t pause = Timing_Time() - start;
        worst = std::max(worst, pause);
        total += pause;
    }
    const double mean = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.counters["mean_pause_over_budget"] = mean / static_cast<double>(g_GC_opt_targetframeexectime);
    state.counters["worst_pause_over_budget"] =
        static_cast<double>(worst) / static_cast<double>(g_GC_opt_targetframeexectime);
    DropTree("tree");
}
BENCHMARK(BM_RoutineStep)->Unit(benchmark::kMicrosecond);

void BM_FullPass_Runner(benchmark::State& state) {
    StartCollector();
    BuildTree("tree", kTreeSize);
    for (auto _ : state) DoFullGC();
    DropTree("tree");
}
BENCHMARK(BM_FullPass_Runner)->Unit(benchmark::kMillisecond);

void BuildLuaTree(lua_State* L, int size) {
    std::vector<int> refs(static_cast<size_t>(size));
    for (int i = size - 1; i >= 0; --i) {
        lua_createtable(L, 0, 3);
        lua_pushnumber(L, i);
        lua_setfield(L, -2, "value");
        if (2 * i + 1 < size) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, refs[static_cast<size_t>(2 * i + 1)]);
            lua_setfield(L, -2, "left");
        }
        if (2 * i + 2 < size) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, refs[static_cast<size_t>(2 * i + 2)]);
            lua_setfield(L, -2, "right");
        }
        refs[static_cast<size_t>(i)] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, refs[0]);
    lua_setglobal(L, "tree");
    for (const int ref : refs) luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void LuaFullPass(benchmark::State& state, bool generational) {
    lua_State* L = luaL_newstate();
    if (generational)
        lua_gc(L, LUA_GCGEN, 0, 0);
    else
        lua_gc(L, LUA_GCINC, 0, 0, 0);
    BuildLuaTree(L, kTreeSize);
    lua_gc(L, LUA_GCCOLLECT);
    for (auto _ : state) lua_gc(L, LUA_GCCOLLECT);
    lua_close(L);
}

void BM_FullPass_LuaIncremental(benchmark::State& state) { LuaFullPass(state, false); }
BENCHMARK(BM_FullPass_LuaIncremental)->Unit(benchmark::kMillisecond);

void BM_FullPass_LuaGenerational(benchmark::State& state) { LuaFullPass(state, true); }
BENCHMARK(BM_FullPass_LuaGenerational)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
