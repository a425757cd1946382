// Reading the built-in `x` of an instance through the built-in table
// against reading the instance's field directly. Both read kLoop times per
// iteration.
#include <benchmark/benchmark.h>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

constexpr int kLoop = 1000;

struct Table {
    CInstance instance{100001};
    int x = -1;

    Table() {
        INITIALIZE_Variable_BuiltIn();
        InitLocalVariables();
        InitGlobalVariables();
        x = Variable_BuiltIn_Find("x");
        instance.i_x = 3.0f;
    }
};

Table& Shared() {
    static Table table;
    return table;
}

void BM_DirectField(benchmark::State& state) {
    CInstance* instance = &Shared().instance;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kLoop; ++i) {
            benchmark::DoNotOptimize(instance);
            sum += instance->i_x;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DirectField);

void BM_BuiltInDirect(benchmark::State& state) {
    Table& table = Shared();
    RValue out{};
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kLoop; ++i) {
            Variable_GetBuiltIn_Direct(&table.instance, table.x, ARRAY_INDEX_NO_INDEX, &out);
            sum += out.val;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BuiltInDirect);

}  // namespace

BENCHMARK_MAIN();
