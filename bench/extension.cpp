// One call of a native 4-number function: through the extension call path
// (DLL_Call with script values), through libffi with a prepared call
// interface, and directly. The benchmark program exports the function and
// serves as the library.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <ffi.h>

#include "Files/Code/ZubRValue.h"
#include "Files/Extension/Extension_DLL.h"

extern "C" __attribute__((noinline)) double bench_add4(double a, double b, double c, double d) {
    return a + b + c + d;
}

namespace {

void BM_DLL_Call(benchmark::State& state) {
    void* self = dlopen(nullptr, RTLD_LAZY);
    const int32_t numbers[4] = {};
    const int index = DLL_Define(self, "bench", "bench_add4", DLL_CALL_CDECL, 4, numbers, false);
    RValue args[4]{};
    for (int i = 0; i < 4; ++i) args[i].val = i + 1;
    ZubRValue result;
    for (auto _ : state) {
        DLL_Call(nullptr, nullptr, index, 4, args, result);
        benchmark::DoNotOptimize(result.val);
    }
}
BENCHMARK(BM_DLL_Call);

void BM_ffi_call(benchmark::State& state) {
    ffi_cif cif;
    ffi_type* types[4] = {&ffi_type_double, &ffi_type_double, &ffi_type_double, &ffi_type_double};
    ffi_prep_cif(&cif, FFI_DEFAULT_ABI, 4, &ffi_type_double, types);
    double values[4] = {1, 2, 3, 4};
    void* pointers[4] = {&values[0], &values[1], &values[2], &values[3]};
    double result = 0;
    for (auto _ : state) {
        ffi_call(&cif, FFI_FN(bench_add4), &result, pointers);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ffi_call);

void BM_DirectCall(benchmark::State& state) {
    double (*volatile function)(double, double, double, double) = bench_add4;
    for (auto _ : state) benchmark::DoNotOptimize(function(1, 2, 3, 4));
}
BENCHMARK(BM_DirectCall);

}  // namespace

BENCHMARK_MAIN();
