// Dispatching an object event with Perform_Event (gate, handler lookup by
// hash probe, dispatch context) against a direct call of the same compiled
// handler through a function pointer. Every benchmark makes kLoop calls per
// iteration, so times compare directly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Kez.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

constexpr int kLoop = 1000;
constexpr const char* kHandlerName = "kez_Object_obj_bench_Step_0";

int g_steps = 0;

__attribute__((noinline)) void StepHandler(CInstance*, CInstance*) { ++g_steps; }

const kez::Registration g_stepRegistration{kHandlerName, reinterpret_cast<void (*)()>(&StepHandler), nullptr};

int CodeIndex(const SLLVMVars& vars) {
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i)
        if (std::strcmp(vars.pCompiledFunctions[i].name, kHandlerName) == 0) return static_cast<int>(i);
    std::abort();
}

// A room holding one instance of a type with a Step handler among others.
CInstance* BenchInstance() {
    static CInstance* instance = [] {
        static SLLVMVars vars;
        InitLLVM(&vars);
        if (!Code_Link_Join(&vars)) std::abort();
        Object_Init();
        const int index = Object_Add();
        CObjectHox* type = Object_Data(index);
        for (int number = 0; number < 16; ++number) {
            auto* event = new CEvent();
            event->m_owner = index;
            event->m_code = new CCode(CodeIndex(vars), false);
            type->m_eventsMap->Insert(EventKey(number == 0 ? EVENT_STEP : EVENT_OTHER, number), event);
        }
        static CRoom room;
        Run_Room = &room;
        CInstance* made = CInstance::Alloc(0.0f, 0.0f, 100001, index, true);
        made->i_flags |= INSTANCE_CREATED;
        room.m_Active.Append(made);
        return made;
    }();
    return instance;
}

void BM_DirectFunctionPointerCall(benchmark::State& state) {
    CInstance* instance = BenchInstance();
    void (*volatile handler)(CInstance*, CInstance*) = &StepHandler;
    for (auto _ : state)
        for (int i = 0; i < kLoop; ++i) handler(instance, instance);
    benchmark::DoNotOptimize(g_steps);
}
BENCHMARK(BM_DirectFunctionPointerCall);

void BM_PerformEvent(benchmark::State& state) {
    CInstance* instance = BenchInstance();
    for (auto _ : state)
        for (int i = 0; i < kLoop; ++i) Perform_Event(instance, instance, EVENT_STEP, 0);
    benchmark::DoNotOptimize(g_steps);
}
BENCHMARK(BM_PerformEvent);

void BM_PerformEventWithoutHandler(benchmark::State& state) {
    CInstance* instance = BenchInstance();
    for (auto _ : state)
        for (int i = 0; i < kLoop; ++i) Perform_Event(instance, instance, EVENT_DRAW, 0);
    benchmark::DoNotOptimize(g_steps);
}
BENCHMARK(BM_PerformEventWithoutHandler);

}  // namespace

BENCHMARK_MAIN();
