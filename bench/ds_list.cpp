// ds_list and ds_stack against std::vector holding the same 16-byte values:
// list append, find (by value) and index; stack push then pop, as the
// game's play stack and bullet pools use it, directly and through the fast
// entry point of compiled code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Data_Structures_Stack.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Stack.h"

namespace {

RValue Number(double value) {
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

// ---------------------------------------------------------------- list append

void BM_DsListAdd(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CDS_List list;
        for (int i = 0; i < count; ++i) {
            const RValue value = Number(i);
            list.Add(&value);
        }
        benchmark::DoNotOptimize(list.GetValue(count - 1));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorPushBack(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<RValue> vector;
        for (int i = 0; i < count; ++i) vector.push_back(Number(i));
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// ---------------------------------------------------------------- list find

// Looks up every 16th value in a list of 0 .. count - 1.
void BM_DsListFind(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    CDS_List list;
    for (int i = 0; i < count; ++i) {
        const RValue value = Number(i);
        list.Add(&value);
    }
    for (auto _ : state)
        for (int i = 0; i < count; i += 16) {
            const RValue wanted = Number(i);
            benchmark::DoNotOptimize(list.Find(&wanted));
        }
    state.SetItemsProcessed(state.iterations() * (count / 16));
}

void BM_VectorFind(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<RValue> vector;
    for (int i = 0; i < count; ++i) vector.push_back(Number(i));
    for (auto _ : state)
        for (int i = 0; i < count; i += 16) {
            const double wanted = i;
            const auto found = std::find_if(vector.begin(), vector.end(),
                                            [wanted](const RValue& v) { return v.val == wanted; });
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * (count / 16));
}

// ---------------------------------------------------------------- list index

void BM_DsListIndex(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    CDS_List list;
    for (int i = 0; i < count; ++i) {
        const RValue value = Number(i);
        list.Add(&value);
    }
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < count; ++i) sum += list.GetValue(i)->val;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorIndex(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<RValue> vector;
    for (int i = 0; i < count; ++i) vector.push_back(Number(i));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < count; ++i) sum += vector[static_cast<size_t>(i)].val;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// ---------------------------------------------------------------- stack push and pop

// Pushes count values, then pops them all, on one long-lived stack.
void BM_DsStackPushPop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    CDS_Stack stack;
    RValue popped = Number(0);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const RValue value = Number(i);
            stack.Push(&value);
        }
        while (stack.Pop(&popped)) benchmark::DoNotOptimize(popped.val);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same through ZubKez_ds_stack_push and the ds_stack_pop built-in.
void BM_DsStackFastEntryPushPop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    ZubRValue handle;
    ZubKez_ds_stack_create(handle);
    ZubRValue value(0);
    ZubRValue* pushArgs[] = {&handle, &value};
    RValue popped = Number(0);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            value.val = i;
            ZubKez_ds_stack_push(2, pushArgs);
        }
        for (int i = 0; i < count; ++i) {
            F_DsStackPop(popped, nullptr, nullptr, 1, &handle);
            benchmark::DoNotOptimize(popped.val);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    F_DsStackDestroy(popped, nullptr, nullptr, 1, &handle);
}

void BM_VectorPushPop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<RValue> vector;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) vector.push_back(Number(i));
        while (!vector.empty()) {
            benchmark::DoNotOptimize(vector.back().val);
            vector.pop_back();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_DsListAdd)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VectorPushBack)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsListFind)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VectorFind)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsListIndex)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VectorIndex)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsStackPushPop)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsStackFastEntryPushPop)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VectorPushPop)->Arg(100)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
